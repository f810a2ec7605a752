#!/usr/bin/env bash
# Batch conversions against their floor: `gillham alt -`, `squawk -` and
# `code -` as whole processes (start-up and key derivation included) on LINES
# generated lines, each beside bench/bare_batch_loop.cpp (read a line, index a
# table, write a precomputed line) on the same lines. Prints each figure, the
# floor, the ratio of their times and both targets; exits 1 when one misses.
#
# A tool too slow to finish LINES lines within BATCH_TIME_BUDGET seconds (60
# unless set) runs, with its floor, on as many lines as a timed sample of
# 20000 says fit in the budget; the line count used is printed beside each
# figure.
# Usage: bench/batch_throughput.sh BUILD_DIR [LINES]   (LINES 1000000 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/batch_throughput.sh BUILD_DIR [LINES]}
lines=${2:-1000000}
budget=${BATCH_TIME_BUDGET:-60}
target_rate=1000000
target_ratio=3
sample=20000
runs=3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tool finds its database beside its own file.
cp "$build/bin/gillham" "$work/"
"$work/gillham" init --dir "$work" >/dev/null
"$work/gillham" chart --format csv --dir "$work" >"$work/chart.csv"

# Every chart value the lookups show (up to 126700 ft), in a scrambled order
# that repeats to LINES lines: altitudes, squawks, codes.
awk -F, -v n="$lines" -v dir="$work" 'BEGIN {k = 0} NR > 1 && $1 <= 126700 {
    alt[k] = $1; code[k] = $2; squawk[k] = $14; k++
} END {
    for (i = 0; i < n; i++) {
        j = (i * 7919) % k
        print alt[j] > (dir "/alt.in"); print squawk[j] > (dir "/squawk.in"); print code[j] > (dir "/code.in")
    }
}' "$work/chart.csv"

now() { date +%s%N; }
# Seconds a command takes, its input and output files given.
seconds() {
    local in=$1 out=$2
    shift 2
    local start
    start=$(now)
    "$@" <"$in" >"$out" 2>"$work/stderr" || { echo "batch: '$*' failed:" >&2; cat "$work/stderr" >&2; return 1; }
    awk -v ns=$(($(now) - start)) 'BEGIN {printf "%.6f\n", ns / 1e9}'
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

status=0
for mode in alt squawk code; do
    head -n "$sample" "$work/$mode.in" >"$work/sample.in"
    probe=$(seconds "$work/sample.in" "$work/tool.out" "$work/gillham" "$mode" - --dir "$work")
    count=$(awk -v probe="$probe" -v budget="$budget" -v n="$lines" -v s="$sample" 'BEGIN {
        fit = int(budget / probe * s); print (fit >= n) ? n : (fit > s ? fit : s) }')
    head -n "$count" "$work/$mode.in" >"$work/run.in"
    reps=$runs
    [[ $count -lt $lines ]] && reps=1
    tool=()
    loop=()
    for _ in $(seq "$reps"); do
        tool+=("$(seconds "$work/run.in" "$work/tool.out" "$work/gillham" "$mode" - --dir "$work")")
        loop+=("$(seconds "$work/run.in" "$work/loop.out" "$build/bin/bare_batch_loop" "$mode" "$work/chart.csv")")
    done
    # The floor writes what the tool writes for these lines, or the two do not compare.
    cmp -s "$work/tool.out" "$work/loop.out" || { echo "batch: $mode: the floor's output differs from the tool's" >&2; status=1; }
    awk -v mode="$mode" -v t="$(median "${tool[@]}")" -v f="$(median "${loop[@]}")" -v n="$count" \
        -v all="$lines" -v rate_target="$target_rate" -v ratio_target="$target_ratio" -v reps="$reps" 'BEGIN {
        rate = n / t; ratio = t / f
        ok = rate >= rate_target && ratio <= ratio_target
        printf "  %-26s %9.3f s    floor %-22s %9.3f s    ratio %5.1f   target <= %4.2f   %s\n",
               "Batch_" mode, t, "(bare C loop)", f, ratio, ratio_target, ok ? "ok" : "MISS"
        printf "    %d lines%s, median of %d; %.0f lines/s, target >= %.0f lines/s\n", n,
               n < all ? sprintf(" (of %d asked: the tool would take about %.0f s)", all, all / rate) : "",
               reps, rate, rate_target
        exit ok ? 0 : 1
    }' || status=1
done
exit $status
