#!/usr/bin/env bash
# Runs the benchmarks against the protocol's floor on the virtual mouse and prints the table
# (also written as JSON to build-bench/bench.json).
#   scripts/bench.sh            three runs of every case, 1 ms per feature report
#   scripts/bench.sh --smoke    one run of every case
# Extra arguments go to tq58n_bench (--transfer-us US, --busy-us US, --case PART ...).
set -euo pipefail
cd "$(dirname "$0")/.."
iterations=3
args=()
for arg in "$@"; do
  case "$arg" in
    --smoke) iterations=1 ;;
    *) args+=("$arg") ;;
  esac
done

scripts/install-deps.sh
# Without the tray application and the tests: the benchmarks need tq58nctl alone.
scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DTQ58N_BUILD_TESTS=OFF \
  -DTQ58N_BUILD_GUI=OFF -DTQ58N_BUILD_BENCH=ON

echo "== tq58nctl against the protocol's floor"
build-bench/bench/tq58n_bench --iterations "$iterations" --transfer-us 1000 \
  --json build-bench/bench.json "${args[@]}"

# The tray application's figures (first paint, idle CPU and wake-ups, resident memory) are
# measured here once tq58n runs headless on the virtual mouse; until then they are left out.
tray_figures() {
  echo
  echo "== Tray application: not measured yet (needs tq58n on the virtual mouse under Xvfb)"
}
tray_figures
