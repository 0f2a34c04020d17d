#!/usr/bin/env bash
# The game in a real window on a machine without a GPU: an X server in memory (Xvfb),
# the title screen for a while at each window size, then a clean quit (SIGTERM, which
# SDL turns into a quit event).
# Prints, per size: the renderer the game chose, peak resident memory (VmHWM, from
# /usr/bin/time -v) and the cores the title screen keeps busy (CPU seconds over wall
# seconds, after a warm-up so that start-up is not counted).
#
#   bash bench/window_bench.sh [PROGRAM] [SECONDS] [-- GAME OPTIONS...]
#
# PROGRAM defaults to build/dichroma, SECONDS to 10. Needs Xvfb (Debian: xvfb) and
# /usr/bin/time (Debian: time). Extra game options (e.g. --renderer accelerated) follow --.
set -euo pipefail

prog=${1:-build/dichroma}
secs=${2:-10}
shift $(($# < 2 ? $# : 2))
[[ ${1:-} == -- ]] && shift
extra=("$@")
warmup=3

command -v Xvfb >/dev/null || { echo "window_bench: Xvfb is missing (apt-get install xvfb)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "window_bench: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
[[ -x $prog ]] || { echo "window_bench: no program at '$prog' (build first)" >&2; exit 1; }

scratch=$(mktemp -d)
xpid=
cleanup() {
  [[ -n $xpid ]] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# A screen large enough for the 1080p window; Xvfb names a free display itself.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xpid=$!
for _ in $(seq 50); do [[ -s $scratch/display ]] && break; sleep 0.1; done
[[ -s $scratch/display ]] || { echo "window_bench: Xvfb did not start:" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
display=:$(cat "$scratch/display")

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

printf '%-9s %-10s %12s %12s\n' size renderer "peak MiB" "title cores"
for size in 1280x720 1920x1080; do
  data="$scratch/data-$size"
  mkdir -p "$data"
  DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    /usr/bin/time -v -o "$scratch/time-$size" \
    "$prog" --size "$size" --data-dir "$data" --log-stdout "${extra[@]}" >"$scratch/out-$size" 2>&1 &
  tpid=$!
  # the game is the child of time
  gpid=
  for _ in $(seq 50); do
    gpid=$(pgrep -P "$tpid" || true)
    [[ -n $gpid ]] && break
    sleep 0.1
  done
  [[ -n $gpid ]] || { echo "window_bench: the game did not start" >&2; cat "$scratch/out-$size" >&2; exit 1; }
  sleep "$warmup"
  c0=$(cpu_ticks "$gpid")
  t0=$(date +%s.%N)
  sleep "$secs"
  c1=$(cpu_ticks "$gpid")
  t1=$(date +%s.%N)
  kill -TERM "$gpid"
  wait "$tpid" || true
  peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$scratch/time-$size")
  renderer=$(grep -o 'Renderer: [a-z0-9]*' "$scratch/out-$size" | head -1 | cut -d' ' -f2 || true)
  awk -v size="$size" -v r="${renderer:-?}" -v kb="$peak_kb" -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" \
    -v hz="$ticks" 'BEGIN { printf "%-9s %-10s %12.1f %12.2f\n", size, r, kb / 1024, (c1 - c0) / hz / (t1 - t0) }'
done
