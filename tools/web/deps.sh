#!/usr/bin/env bash
# Builds the game's libraries for WebAssembly from Debian's source packages, at the
# versions the native build links (the installed -dev packages), into build-web/prefix.
# Each library is built once: a stamp file per library keeps the result.
#   tools/web/deps.sh BUILD_WEB_DIR
set -euo pipefail
web="$1"
src="$web/src"
prefix="$web/prefix"
mkdir -p "$src" "$web/deps" "$prefix/lib" "$prefix/include"
jobs="${WEB_JOBS:-$(nproc)}"

# source package, binary package whose version pins it
packages=(
  "libsdl2 libsdl2-dev"
  "libsdl2-image libsdl2-image-dev"
  "libsdl2-ttf libsdl2-ttf-dev"
  "libsdl2-mixer libsdl2-mixer-dev"
  "freetype libfreetype-dev"
  "libogg libogg-dev"
  "libvorbis libvorbis-dev"
  "box2d libbox2d-dev"
)

unpack() {  # name -> $src/name
  local name="$1" pin="$2" version
  [ -f "$src/$name/.unpacked" ] && return 0
  version="$(dpkg-query -W -f='${Version}' "$pin")"
  echo "web deps: fetching source $name $version"
  (cd "$src" && apt-get source --download-only -qq "$name=$version" >/dev/null)
  rm -rf "$src/$name"
  # the packages' signing keys are not installed: apt checked the files' hashes already
  (cd "$src" && dpkg-source -q -x "${name}_${version#*:}.dsc" "$name" >/dev/null 2>&1) \
    || { echo "web deps: cannot unpack $name"; exit 1; }
  touch "$src/$name/.unpacked"
}

cm() {  # name [cmake args...]: configure, build and install one library
  local name="$1"; shift
  [ -f "$prefix/.built-$name" ] && return 0
  echo "web deps: building $name"
  local b="$web/deps/$name"
  rm -rf "$b"
  # configure checks run their test programs in Node, which must not fetch() the .wasm
  emcmake cmake -S "$src/$name" -B "$b" -G Ninja -Wno-dev \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" "$@" >"$b.log" 2>&1 \
    || { tail -30 "$b.log"; exit 1; }
  cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  cmake --install "$b" >>"$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  touch "$prefix/.built-$name"
}

for p in "${packages[@]}"; do unpack $p; done

cm libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
cm libvorbis
cm freetype -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
cm libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cm box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
sdl=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")
# stb_image decodes PNG, nanosvg SVG, miniz writes PNG: all inside SDL_image's source
cm libsdl2-image "${sdl[@]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF
cm libsdl2-ttf "${sdl[@]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
cm libsdl2-mixer "${sdl[@]}" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_VORBIS=VORBISFILE \
  -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
  -Dvorbisfile_LINK_LIBRARIES="$prefix/lib/libvorbis.a;$prefix/lib/libogg.a"

# nlohmann-json is header-only: the installed headers are the native build's own
if [ ! -f "$prefix/include/nlohmann/json.hpp" ]; then
  cp -r /usr/include/nlohmann "$prefix/include/"
fi
