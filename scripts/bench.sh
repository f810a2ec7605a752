#!/usr/bin/env bash
# Builds the benchmarks in release mode and prints every figure beside its
# floor, measured in the same run, with their ratio and the target ratio; exits
# 1 when any ratio misses, or when a floor's output differs from its figure's.
# First the Google Benchmark figures of brannex_bench (each repeated 7 times,
# figures and floors interleaved, medians compared), then the whole processes,
# figure and floor started in turn: brannex's start to ready and idle memory
# (bench/startup.sh), `gillham modes -` (bench/modes_batch.sh), `gillham a429 -`
# (bench/a429_batch.sh), the batch and one-shot conversions of gillham
# (bench/batch_throughput.sh), `gillham test point` (bench/test_point.sh) and
# the Correspondence Test window opened from the menu
# (bench/corrtest_window.sh), each timed, compared and printed by bench/lib.sh.
#   scripts/bench.sh [BATCH_LINES] [-- Google Benchmark arguments...]
# BATCH_LINES (1000000 unless given) is each batch input's line count.
set -euo pipefail
cd "$(dirname "$0")/.."
lines=1000000
if [[ $# -gt 0 && "$1" != "--" ]]; then
    lines=$1
    shift
fi
[[ "${1:-}" == "--" ]] && shift
scripts/install-deps.sh dev
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DBRANNEX_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench --parallel --target brannex_bench brannex gillham \
      batch_floor modes_floor a429_floor bench_input startup_floor startup_ready \
      commit_floor menu_floor menu_window
status=0
QT_QPA_PLATFORM=offscreen build-bench/bin/brannex_bench \
    --benchmark_enable_random_interleaving=true "$@" || status=1
echo
echo "Whole processes, each against its floor measured in this run:"
bench/startup.sh build-bench || status=1
bench/modes_batch.sh build-bench || status=1
bench/a429_batch.sh build-bench || status=1
bench/batch_throughput.sh build-bench "$lines" || status=1
bench/test_point.sh build-bench || status=1
bench/corrtest_window.sh build-bench || status=1
exit $status
