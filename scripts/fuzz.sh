#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset, clang 14) and runs each for a while over seeds from
# assets/ and tests/: scripts/fuzz.sh [seconds per target, default 60] [target ...]
# FUZZ_JOBS targets run at once (default 2). The corpus grows in build/fuzz/corpus/<target>; a crash is
# kept in build/fuzz/crashes/<target>/ (turn it into a fixture in tests/). Exits 1 when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"; shift || true
jobs="${FUZZ_JOBS:-2}"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(script_fuzz scene_fuzz game_data_fuzz preferences_fuzz wav_fuzz ogg_fuzz services_settings_fuzz remote_values_fuzz
  cross_promo_fuzz)

scripts/deps.sh fuzz
scripts/build.sh fuzz fuzz_all >/dev/null
out=build/fuzz
bin=$out/fuzz

seed() {  # seed TARGET FILE...
  local dir=$out/corpus/$1; shift
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp -n "$f" "$dir/seed_$(basename "$(dirname "$f")")_$(basename "$f")"; done
  return 0
}
seed script_fuzz tests/app/scripts/*.json tests/app/fixtures/fuzz/*.json
seed scene_fuzz assets/levels/*.json assets/prefabs/*.json assets/prefabs/*/*.json tests/app/levels/*.json \
  tests/app/autoplay_levels/*.json tests/app/unwinnable_levels/*.json
seed game_data_fuzz assets/GameData.json
mkdir -p $out/corpus/preferences_fuzz
printf '%s' '{"ints": {"Coins": 300, "LevelsUnlocked": 3}, "floats": {"Music": 0.5}, "strings": {"Name": "a"}}' \
  > $out/corpus/preferences_fuzz/seed_typical.json
seed services_settings_fuzz assets/settings/services.json
mkdir -p $out/corpus/remote_values_fuzz $out/corpus/cross_promo_fuzz
for v in true 30 -5 4294967326 0.5 ten; do printf '%s' "$v" > "$out/corpus/remote_values_fuzz/seed_$v"; done
printf '%s' '{"iconAdsdata": [{"package": "games.a", "ImageLink": "https://x/desert_recon.png", "id": "a"}],
 "InterstatialAdsdata": [{"package": "games.b c", "ImageLink": "https://x/harbour_watch.png", "id": "b"}]}' \
  > $out/corpus/cross_promo_fuzz/seed_two.json
seed wav_fuzz assets/sounds/*.wav
seed ogg_fuzz tests/engine/audio/data/*.ogg

run() {  # run TARGET
  local t=$1 log=$out/logs/$1.log
  mkdir -p $out/logs $out/crashes/$t
  # Inputs up to 64 KB; an input that runs over 10 s is a hang and counts as a crash.
  "$bin/$t" "$out/corpus/$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/crashes/$t/" >"$log" 2>&1 || true
  local execs cov crashes
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || echo "?")
  crashes=$(find "$out/crashes/$t" -type f | wc -l)
  printf '%-18s %10s execs  %-22s %s crash file(s)\n' "$t" "${execs:-?}" "${cov:-?}" "$crashes"
}

pids=()
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
done
wait
total=$(find $out/crashes -type f 2>/dev/null | wc -l)
[ "$total" -eq 0 ] || { echo "crashes kept under $out/crashes"; exit 1; }
