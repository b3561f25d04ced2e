#!/usr/bin/env bash
# Re-bakes what the game ships baked beside its assets, after changing a model, its clips, a level's
# ground or its agents: tools/bake_assets.sh [reach|navigation|all] (default all).
#   reach       each model's clip reach boxes (assets/models/**/<name>.reach)
#   navigation  each walking level's navigation mesh (assets/navmesh/), by playing the levels
# Builds the release game first; the tests PoseReachBaked and ShippedNavMeshes fail while a file is stale.
set -euo pipefail
cd "$(dirname "$0")/.."
what="${1:-all}"
case "$what" in reach|navigation|all) ;; *) echo "usage: tools/bake_assets.sh [reach|navigation|all]" >&2; exit 2 ;; esac
scripts/build.sh release sightline >/dev/null
bin=build/release/app/sightline
if [[ "$what" != navigation ]]; then "$bin" --headless --bake-pose-reach; fi
if [[ "$what" != reach ]]; then
  data="$(mktemp -d)"
  trap 'rm -rf "$data"' EXIT
  "$bin" --headless --autoplay --bake-navigation --data-dir "$data"
fi
