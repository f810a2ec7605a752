#!/usr/bin/env bash
# Lines per second of each batch conversion (gillham alt|squawk|code -) on
# 1M lines of valid values, timed as a whole process: start-up and key
# derivation included. Exits 1 when a mode answers fewer than 1M lines/s.
# Usage: bench/batch_throughput.sh [BUILD_DIR] [LINES]
set -euo pipefail
build=${1:-build-bench}
lines=${2:-1000000}
gillham="$build/bin/gillham"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$gillham" init --dir "$work/app" >/dev/null
# Valid entries of each mode, taken from the chart itself, repeated to size.
"$gillham" chart --format csv --dir "$work/app" |
    awk -F, -v n="$lines" 'BEGIN { k = 0 } NR > 1 && $1 <= 126700 { alt[k] = $1; code[k] = $2; sq[k] = $14; k++ }
        END { for (i = 0; i < n; i++) { j = (i * 7919) % k
                  print alt[j] + (i % 99) - 49 > "'"$work"'/alt"; print sq[j] > "'"$work"'/squawk"
                  print code[j] > "'"$work"'/code" } }'
status=0
for mode in alt squawk code; do
    start=$(date +%s.%N)
    "$gillham" "$mode" - --dir "$work/app" <"$work/$mode" >"$work/out" 2>"$work/err" || true
    end=$(date +%s.%N)
    results=$(wc -l <"$work/out")
    [ "$results" -eq "$lines" ] || { echo "batch $mode: $results results for $lines lines" >&2; status=1; }
    awk -v m="$mode" -v s="$start" -v e="$end" -v n="$lines" 'BEGIN {
        rate = n / (e - s); ok = rate >= 1000000
        printf "  batch %-7s %8.3f s for %d lines  %10.0f lines/s   target >= 1000000   %s\n",
               m, e - s, n, rate, ok ? "ok" : "UNDER"; exit ok ? 0 : 1 }' || status=1
done
exit $status
