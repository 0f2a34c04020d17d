#!/usr/bin/env bash
# The game for web browsers and phones (WebAssembly), as a static site in build-web/site/.
#   tools/web.sh          install what is missing, build the libraries once (cached in
#                         build-web/), build the game, write the site
#   tools/web.sh --test   the same, then the browser test (tests/web/) in headless Chromium
#   tools/web.sh --bench  the same, then the browser figures of bench/README.md
# Serve the site with any static server: python3 -m http.server -d build-web/site 8000
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
web="$root/build-web"
site="$web/site"
mode="${1:-}"
jobs="${WEB_JOBS:-$(nproc)}"
export WEB_JOBS="$jobs"

# ---- packages: the native build (the sound synthesiser), Emscripten, Chromium, sources ----
bash "$root/tools/setup.sh"
need=(emscripten dpkg-dev python3-fonttools fonts-wqy-microhei chromium vorbis-tools rsync)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm may come from elsewhere than Debian (whose npm would conflict with them)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# apt-get source needs deb-src entries of the same suites as the binary ones
src_list=/etc/apt/sources.list.d/dichroma-src.sources
have_src=0
grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/ && have_src=1
if [ ${#missing[@]} -gt 0 ] || [ $have_src -eq 0 ]; then
  if [ $have_src -eq 0 ]; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$src_list" >/dev/null
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee /etc/apt/sources.list.d/dichroma-src.list >/dev/null
    fi
  fi
  echo "web: installing ${missing[*]:-source lists}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Emscripten's JS optimiser needs Debian's acorn module
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

# ---- the sounds are made by the native build's synthesiser (into build/content/sounds) ----
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f "$root/build/build.ninja" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
cmake --build "$root/build" -j "$jobs" --target sounds >/dev/null

# ---- libraries, once ----
bash "$root/tools/web/deps.sh" "$web"

# ---- the game ----
if [ ! -f "$web/game/build.ninja" ]; then
  emcmake cmake -S "$root/tools/web" -B "$web/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DDICHROMA_WEB_PREFIX="$web/prefix" -DDICHROMA_WERROR=ON >"$web/game-configure.log" 2>&1 \
    || { tail -30 "$web/game-configure.log"; exit 1; }
fi
cmake --build "$web/game" -j "$jobs"

# ---- the site ----
rm -rf "$site.new"
mkdir -p "$site.new"
/usr/bin/python3 "$root/tools/web/font_subset.py" /usr/share/fonts/truetype/wqy/wqy-microhei.ttc \
  "$web/dichroma.ttf" "$root"
# The sounds go as Ogg Vorbis (a tenth of the WAV size; the game reads either), encoded
# once per changed WAV; the catalogue's references follow.
# (the authored content from the source tree, the sounds from the native build folder)
rsync -a --delete --exclude '*.md' --exclude '/sounds/' "$root/content/" "$web/content/"
rsync -a --delete "$root/build/content/sounds/" "$web/content/sounds/"
find "$web/content/sounds" -name '*.wav' | while read -r wav; do
  ogg="${wav%.wav}.ogg"
  cache="$web/ogg/${wav#"$web/content/"}"
  if [ ! -f "$cache.ogg" ] || ! cmp -s "$wav" "$cache.wav"; then
    mkdir -p "$(dirname "$cache")"
    oggenc -Q -q 4 -o "$cache.ogg" "$wav"
    cp "$wav" "$cache.wav"
  fi
  cp "$cache.ogg" "$ogg"
  rm "$wav"
done
find "$web/content" -name '*.json' -exec sed -i -E 's#(sounds/[^"]*)\.wav"#\1.ogg"#g' {} +
# content and font in one package, fetched by content.js before the game starts
python3 /usr/share/emscripten/tools/file_packager.py "$site.new/content.data" \
  --preload "$web/content@/content" "$web/dichroma.ttf@/font/dichroma.ttf" \
  --js-output="$site.new/content.js" 2>&1 | { grep -v 'Remember to build' || true; } >&2
cp "$web/game/dichroma.js" "$web/game/dichroma.wasm" "$site.new/"
cp "$root/tools/web/shell/index.html" "$root/tools/web/shell/web.js" \
  "$root/tools/web/shell/manifest.webmanifest" "$site.new/"
python3 "$root/tools/web/icon.py" 192 "$site.new/icon-192.png"
python3 "$root/tools/web/icon.py" 512 "$site.new/icon-512.png"
files="$(cd "$site.new" && ls | sort | sed 's/.*/"&"/' | paste -sd, -)"
version="$(cd "$site.new" && cat $(ls | sort) | sha256sum | cut -c1-12)"
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|\"./\",$files|" "$root/tools/web/shell/sw.js" >"$site.new/sw.js"
rm -rf "$site"
mv "$site.new" "$site"
size="$(du -cb "$site"/* | tail -1 | cut -f1)"
gz=0
for f in "$site"/*; do gz=$((gz + $(gzip -9c "$f" | wc -c))); done
echo "web: site in $site: $((size / 1024)) KiB, $((gz / 1024)) KiB gzipped (version $version)"

case "$mode" in
  --test) bash "$root/tests/web/run.sh" "$site" ;;
  --bench) bash "$root/tests/web/run.sh" "$site" --bench ;;
  "") ;;
  *) echo "usage: tools/web.sh [--test|--bench]" >&2; exit 2 ;;
esac
