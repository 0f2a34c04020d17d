#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ and runs each on a copy of its seed corpus.
#   bash tools/fuzz.sh [RUNS]      RUNS inputs per target (default 1000000)
# Environment: FUZZ_JOBS parallel workers per target (default 6), FUZZ_TARGETS a
# space-separated subset (default all), FUZZ_MAX_LEN largest input (default 8192).
# Exits non-zero when any target finds a crash, leak, sanitizer report or timeout;
# the input is kept under build-fuzz/findings/<target>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-1000000}"
jobs="${FUZZ_JOBS:-6}"
max_len="${FUZZ_MAX_LEN:-8192}"
build="$root/build-fuzz"
targets=(${FUZZ_TARGETS:-player_data preferences template tiled_map catalogue_manifest input_script})

# clang 14 and its sanitizer and libFuzzer runtimes
need=()
command -v clang++-14 >/dev/null 2>&1 || need+=(clang-14)
dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed" || need+=(libclang-rt-14-dev)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
bash "$root/tools/setup.sh"

# The whole project with clang, instrumented for coverage and sanitizers (libraries only),
# then the fuzzers linked against its static libraries.
san="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDICHROMA_BENCH=OFF "-DCMAKE_CXX_FLAGS=$san" "-DCMAKE_C_FLAGS=$san" >/dev/null
cmake --build "$build" -j "$jobs" --target game engine
CC=clang-14 CXX=clang++-14 cmake -S "$root/fuzz" -B "$build/fuzzers" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DDICHROMA_BUILD_DIR=$build" >/dev/null
cmake --build "$build/fuzzers" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
summary=()
for t in "${targets[@]}"; do
  work="$(mktemp -d "${TMPDIR:-/tmp}/fuzz_${t}_XXXXXX")"
  findings="$build/findings/$t"
  rm -rf "$findings"
  mkdir -p "$work/corpus" "$findings"
  cp "$root/fuzz/corpus/$t/"* "$work/corpus/"
  per=$(( (runs + jobs - 1) / jobs ))
  dict="$root/fuzz/json.dict"
  [ "$t" = input_script ] && dict="$root/fuzz/input_script.dict"
  start=$(date +%s)
  # one process per worker, each with its share of the runs, all sharing the corpus
  pids=()
  for w in $(seq 1 "$jobs"); do
    (cd "$work" && "$build/fuzzers/${t}_fuzz" -runs="$per" -max_len="$max_len" -timeout=60 -rss_limit_mb=2048 \
        -dict="$dict" -artifact_prefix="$findings/" -print_final_stats=1 "$work/corpus" >"$work/log.$w" 2>&1) &
    pids+=($!)
  done
  failed=0
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  secs=$(( $(date +%s) - start ))
  done_runs=0
  for w in $(seq 1 "$jobs"); do
    n=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log.$w" | grep -o '[0-9]*$' || true)
    done_runs=$(( done_runs + ${n:-0} ))
  done
  if [ "$failed" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
    result="FOUND: $(ls "$findings" | tr '\n' ' ')"
    for w in $(seq 1 "$jobs"); do
      grep -q "ERROR\|FUZZ_CHECK\|runtime error" "$work/log.$w" && { sed -n '/ERROR\|FUZZ_CHECK\|runtime error/,+25p' "$work/log.$w" | head -40; break; }
    done
    status=1
  else
    result="nothing found"
    rm -rf "$findings"
  fi
  line="$(printf '%-20s runs %-9s time %5ss  %s' "$t" "$done_runs" "$secs" "$result")"
  echo "$line"
  summary+=("$line")
  rm -rf "$work"
done
echo "---- fuzz summary ----"
printf '%s\n' "${summary[@]}"
exit "$status"
