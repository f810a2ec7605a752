#!/usr/bin/env bash
# `gillham a429 -` (text output) as a whole process on one million ARINC 429
# words made from a seed, beside bench/a429_floor.cpp (chart keyed and read,
# hex read, parity, fields and BNR feet, the chart row, the same lines
# written) on the same input. Tool and floor run in turn RUNS times and
# their medians are compared. Fails when, after any run, the floor's stdout
# or stderr differs from the tool's by a byte, the tool makes fewer than a
# million words a second, or the ratio misses its target.
# Usage: bench/a429_batch.sh BUILD_DIR   (a build with gillham, a429_floor and bench_input in bin/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/a429_batch.sh BUILD_DIR}
count=1000000
runs=${RUNS:-5}
target=2.0
rate=1000000

source bench/lib.sh
bench_workdir
# The tool finds its database beside its own file.
cp "$build/bin/gillham" "$work/"
"$work/gillham" init --dir "$work" >/dev/null

# A million words made from a fixed seed (bench/benchinputs.h): labels 203
# and 204, every SDI, altitudes on and off the chart's 100-ft steps and
# beyond it, about one in a hundred refused (parity, label, SSM).
"$build/bin/bench_input" a429 $count 429 >"$work/input"

status=0
bench_in_turn "$runs" "$work/input" "$work/gillham" a429 - -- "$build/bin/a429_floor" "$work" ||
    status=1
refused=$(wc -l <"$work/tool.err")
fast=$(awk -v n=$count -v t="$tool_median" -v rate=$rate 'BEGIN {print (n / t >= rate) ? 1 : 0}')
bench_line A429_text "$tool_median" s "(a429_floor)" "$floor_median" $target "$fast" || status=1
bench_note "$(awk -v n=$count -v t="$tool_median" -v runs="$runs" -v rate=$rate \
    -v refused="$refused" -v identical="$identical" 'BEGIN {
    printf "%d words (%d refused; %.0f a second, at least %d), medians of %d runs each, in turn; %s",
           n, refused, n / t, rate, runs, identical
}')"
exit $status
