#!/usr/bin/env bash
# Builds the benchmarks in release mode and prints every figure beside its
# floor, measured in the same run, with their ratio and the target ratio:
# the Google Benchmark figures of brannex_bench against bench/bench_floors.cpp,
# then the whole-process figures: start to window mapped and peak memory of
# brannex against an empty Qt window, and the three batch conversions of
# gillham against a bare C loop. Exits 1 when any ratio misses its target.
#   scripts/bench.sh [BATCH_LINES] [-- Google Benchmark arguments...]
# BATCH_LINES (1000000 unless given) is the batch input's line count;
# BATCH_TIME_BUDGET (seconds, 60 unless set) caps a batch run that would take
# longer (see bench/batch_throughput.sh).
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
      brannex_empty_window brannex_empty_window_chart bare_batch_loop startup_map
status=0
QT_QPA_PLATFORM=offscreen build-bench/bin/brannex_bench "$@" || status=1
echo
echo "Whole processes, each against its floor measured in this run:"
bench/startup.sh build-bench || status=1
bench/peak_memory.sh build-bench || status=1
bench/modes_batch.sh build-bench || status=1
bench/batch_throughput.sh build-bench "$lines" || status=1
if command -v valgrind >/dev/null; then bench/request_instructions.sh build-bench; fi
exit $status
