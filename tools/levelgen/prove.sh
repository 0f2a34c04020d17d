#!/bin/sh
# Proves generated modules with the solver: each module's own cues are checked at every
# speed (SOLVE_CHECK); where they fail, the solver searches a solution and stores it.
#
#   tools/levelgen/prove.sh [build dir] MODULE...      e.g. prove.sh build Maps/L_1_a
# Exits non-zero when a module has no solution (then change its recipe or pattern).
set -u
b=$1
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
status=0
for m in "$@"; do
  name=${m#Maps/}
  file=$(ls "$root"/content/maps/*/"$name".tmj)
  cues=$(python3 -c "
import json,sys
m=json.load(open(sys.argv[1]))
print(','.join('%g:%s' % (o['x']/100, o['name']) for l in m['layers'] if l['name']=='solution' for o in l['objects']))
" "$file")
  if SOLVE_TRY="$cues" SOLVE_CHECK=1 "$b/solve" "$m" > "$tmp/$name.json" 2> "$tmp/$name.err"; then
    echo "$m: its own cues pass"
  elif "$b/solve" "$m" > "$tmp/$name.json" 2> "$tmp/$name.err"; then
    python3 "$root/tools/solve/store.py" "$tmp/$name.json" > /dev/null
    echo "$m: solved"
  else
    echo "$m: NO SOLUTION"; tail -3 "$tmp/$name.err"
    status=1
  fi
done
rm -rf "$tmp"
exit $status
