#!/usr/bin/env bash
# Builds the benchmarks in release mode and prints each figure against its
# target: the Google Benchmark figures, then the desktop program's peak
# memory over a session. Exits 1 when any figure is over its target. Extra
# arguments go to Google Benchmark (e.g. --benchmark_filter=Request).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh dev
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DBRANNEX_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench --parallel --target brannex_bench brannex gillham
status=0
QT_QPA_PLATFORM=offscreen build-bench/bin/brannex_bench "$@" || status=1
bench/peak_memory.sh build-bench || status=1
bench/batch_throughput.sh build-bench || status=1
if command -v valgrind >/dev/null; then bench/request_instructions.sh build-bench; fi
exit $status
