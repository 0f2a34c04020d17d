#!/usr/bin/env bash
# Set up, build and run the whole test suite headless.
#   tools/test.sh              release build with warnings as errors, all tests
#   tools/test.sh --sanitize   the same under AddressSanitizer + UndefinedBehaviorSanitizer
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDICHROMA_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build="$root/build-asan"
  flags=(-DCMAKE_BUILD_TYPE=Debug -DDICHROMA_SANITIZE=ON -DDICHROMA_BENCH=OFF -DDICHROMA_WERROR=ON)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
bash "$root/tools/setup.sh"
# sources in the style of .clang-format (tools/format.sh formats them)
bash "$root/tools/format.sh" --check
jobs="$(nproc)"
cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
