#!/usr/bin/env bash
# Pictures of the simulated ads: scripts/ad_screenshots.sh [OUTDIR] writes menu_banner.png (the menu with
# its banner), rewarded.png (FREE COINS' rewarded ad counting down), interstitial.png (the store's play
# button's interstitial, with the interstitial timer at 0), open_ad.png (the start-up app-open ad) and
# cross_promo.png (the cross-promotion panel counting down, standing in for an interstitial with no fill).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-ad-screenshots}"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
scripts/build.sh release sightline >/dev/null
bin=build/release/app/sightline
echo '{"steps": [{"at": 20, "do": "press", "name": "FreeCoins"}], "until": 40}' > "$tmp/free_coins.json"
echo '{"steps": [{"at": 20, "do": "press", "name": "Play"}, {"at": 21, "do": "press", "name": "LevelStore"},
       {"at": 22, "do": "press", "name": "StorePlay"}], "until": 40}' > "$tmp/store_play.json"
echo '{"remoteConfig": {"values": {"SDK_adTimerInter": 0}}}' > "$tmp/no_timer.json"
cat > "$tmp/cross_promo.json" <<'JSON'
{"remoteConfig": {"values": {"SDK_adTimerInter": 0, "SDKEnableCrossPromo": true,
  "SDK_CP_Data": "{\"InterstatialAdsdata\": [{\"package\": \"games.sightline.skyraid\", \"ImageLink\": \"https://cdn.example/desert_recon.png\", \"id\": \"desert\"}]}"}},
 "ads": {"interstitial": {"fill": false}}}
JSON
"$bin" --screenshot "$out/menu_banner.png" --scene SplashScene --at 22 --data-dir "$tmp/a"
"$bin" --screenshot "$out/rewarded.png" --scene SplashScene --script "$tmp/free_coins.json" --at 22.5 --data-dir "$tmp/b"
"$bin" --screenshot "$out/interstitial.png" --scene SplashScene --script "$tmp/store_play.json" \
  --services "$tmp/no_timer.json" --at 23.5 --data-dir "$tmp/c"
"$bin" --screenshot "$out/open_ad.png" --scene SplashScene --at 2 --data-dir "$tmp/d"
"$bin" --screenshot "$out/cross_promo.png" --scene SplashScene --script "$tmp/store_play.json" \
  --services "$tmp/cross_promo.json" --at 23.5 --data-dir "$tmp/e"
