#!/usr/bin/env bash
# `gillham modes -` (text output) as a whole process on one million Mode S
# messages made from a seed, beside bench/modes_floor.cpp (hex read, CRC-24,
# field decoded, the same lines and refusals written) on the same input. Tool
# and floor run in turn RUNS times and their medians are compared. Fails when
# the floor's stdout or stderr differs from the tool's by a byte after any
# run, or the ratio misses its target.
# Usage: bench/modes_batch.sh BUILD_DIR   (a build with gillham, modes_floor and bench_input in bin/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/modes_batch.sh BUILD_DIR}
count=1000000
runs=${RUNS:-5}
target=1.6

source bench/lib.sh
bench_workdir

# A million messages made from a fixed seed (bench/benchinputs.h): squitters
# and replies of thousands of aircraft, random altitudes, identities and
# formats, about one in a hundred refused.
"$build/bin/bench_input" modes $count 1090 >"$work/input"

status=0
bench_in_turn "$runs" "$work/input" "$build/bin/gillham" modes - -- "$build/bin/modes_floor" ||
    status=1
refused=$(wc -l <"$work/tool.err")
bench_line Modes_text "$tool_median" s "(modes_floor)" "$floor_median" $target || status=1
bench_note "$(awk -v n=$count -v t="$tool_median" -v runs="$runs" -v refused="$refused" \
    -v identical="$identical" 'BEGIN {
    printf "%d messages (%d refused; %.0f a second), medians of %d runs each, in turn; %s",
           n, refused, n / t, runs, identical
}')"
exit $status
