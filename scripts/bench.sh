#!/usr/bin/env bash
# Runs the benchmarks against the protocol's floor on the virtual mouse and prints the table
# (also written as JSON to build-bench/bench.json), then the tray application's figures under a
# private Xvfb (first paint, idle CPU and wake-ups over a minute, resident memory before and after
# 120 status reports and page switches).
#   scripts/bench.sh            three runs of every case (one of a case over 20 s), 1 ms per report
#   scripts/bench.sh --smoke    one run of every case, a short tray round
# Extra arguments go to tq58n_bench (--transfer-us US, --busy-us US, --case PART, --no-tray ...).
set -euo pipefail
cd "$(dirname "$0")/.."
iterations=3
tray=(--tray-idle-s 60 --tray-rounds 120)
args=()
for arg in "$@"; do
  case "$arg" in
    --smoke) iterations=1 tray=(--tray-idle-s 3 --tray-rounds 6) ;;
    *) args+=("$arg") ;;
  esac
done

scripts/install-deps.sh
# Without the tests: the benchmarks need tq58nctl and the tray application.
scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DTQ58N_BUILD_TESTS=OFF \
  -DTQ58N_BUILD_GUI=ON -DTQ58N_BUILD_BENCH=ON

echo "== tq58nctl and tq58n against the protocol's floor and the tray's goals"
build-bench/bench/tq58n_bench --iterations "$iterations" --transfer-us 1000 "${tray[@]}" \
  --json build-bench/bench.json "${args[@]}"
