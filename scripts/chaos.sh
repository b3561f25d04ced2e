#!/usr/bin/env bash
# The services' chaos run: scripts/chaos.sh N [FIRST] runs N seeded launches (default 10000) with random
# fills, failures, latencies, call-back threads and orders, and prints any seed that breaks an invariant
# (replay one with SIGHTLINE_CHAOS_SEED=S). Builds the release tests first.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds="${1:-10000}"
first="${2:-1}"
scripts/build.sh release services_tests
start=$(date +%s)
SIGHTLINE_CHAOS_SEEDS="$seeds" SIGHTLINE_CHAOS_FIRST="$first" \
  build/release/tests/services/services_tests --gtest_filter='Chaos.*'
echo "chaos: $seeds seeds from $first in $(( $(date +%s) - start )) s"
