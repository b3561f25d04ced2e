#!/usr/bin/env bash
# Soak: plays every authored level several times under the asan build and reports the memory each pass
# used: scripts/soak.sh [passes, default 3] [levels, default 0-5]
# Every pass is one autoplay run through the front end in the same data folder (progress carries over);
# a leak, an address error or a lost level fails the soak. Not part of ./test: it takes minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
passes="${1:-3}"
levels="${2:-0-5}"

scripts/build.sh asan sightline >/dev/null
binary=build/asan/app/sightline
data=$(mktemp -d /tmp/sightline_soak.XXXXXX)
trap 'rm -rf "$data"' EXIT
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

printf '%-5s %-8s %12s %10s\n' pass result "max RSS MB" "wall s"
failed=0
for pass in $(seq 1 "$passes"); do
  log="$data/pass$pass.log"
  start=$(date +%s.%N)
  set +e
  /usr/bin/time -f '%M' -o "$data/rss$pass" "$binary" --headless --autoplay --levels "$levels" \
    --data-dir "$data/store" >"$log" 2>&1
  code=$?
  set -e
  wall=$(echo "$(date +%s.%N) - $start" | bc)
  rss_kb=$(tail -1 "$data/rss$pass")
  result=ok
  if [ "$code" -ne 0 ]; then result="exit $code"; failed=1; fi
  printf '%-5s %-8s %12.1f %10.1f\n' "$pass" "$result" "$(echo "$rss_kb / 1024" | bc -l)" "$wall"
  if [ "$code" -ne 0 ]; then tail -30 "$log"; fi
done
exit "$failed"
