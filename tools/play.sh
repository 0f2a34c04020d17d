#!/usr/bin/env bash
# Set up, build and start the game in a window. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDICHROMA_BENCH=OFF >/dev/null
cmake --build "$root/build" --target dichroma
exec "$root/build/dichroma" "$@"
