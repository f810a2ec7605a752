#!/usr/bin/env bash
# Instructions per conversion request and per walk of the whole chart,
# counted by callgrind inside the request alone (chart set-up and key
# derivation excluded). Usage: bench/request_instructions.sh BUILD_DIR
set -euo pipefail
build=${1:-build-bench}
bench="$build/bin/brannex_bench"
count() { # benchmark name, function whose calls are counted
    local out log
    out=$(mktemp -d)
    log="$out/run.txt"
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
        --toggle-collect="$2" "$bench" --benchmark_filter="^$1/" --benchmark_repetitions=1 \
        --benchmark_min_time=0.2 --benchmark_color=false >"$log" 2>/dev/null
    local iterations total
    iterations=$(grep -E "^$1/" "$log" | awk '{print $NF}' | tail -1)
    total=$(grep -E '^summary:' "$out/cg" | awk '{print $2}')
    printf '  %-34s %9d instructions per call (%s calls)\n' "$1" \
        $((total / iterations)) "$iterations"
    rm -rf "$out"
}
count RequestAltitudeToCode 'conversion::RunConversionRequest*'
count RequestSquawkToAltitude 'conversion::RunConversionRequest*'
count RequestCodeToAltitude 'conversion::RunConversionRequest*'
