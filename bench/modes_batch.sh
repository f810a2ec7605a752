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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A million messages made from a fixed seed (bench/benchinputs.h): squitters
# and replies of thousands of aircraft, random altitudes, identities and
# formats, about one in a hundred refused.
"$build/bin/bench_input" modes $count 1090 >"$work/input"

seconds() { # "$@" < input > $work/$1.out 2> $work/$1.err, in seconds; refusals exit 1
    local name=$1 start
    shift
    # The last run's output goes first: truncating it in the timed run would
    # add the file system's work of freeing it to the command's time.
    rm -f "$work/$name.out" "$work/$name.err"
    start=$(date +%s%N)
    "$@" <"$work/input" >"$work/$name.out" 2>"$work/$name.err" || [[ $? == 1 ]]
    awk -v ns=$(($(date +%s%N) - start)) 'BEGIN {printf "%.6f\n", ns / 1e9}'
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

tool=()
floor=()
# Both outputs of tool and floor, byte for byte, after every run.
same() {
    local stream
    for stream in out err; do
        cmp -s "$work/tool.$stream" "$work/floor.$stream" && continue
        echo "modes_batch: the floor's std$stream differs from the tool's" >&2
        diff "$work/tool.$stream" "$work/floor.$stream" | head -n 4 >&2
        return 1
    done
}

status=0
identical="stdout and stderr identical in every run"
for _ in $(seq "$runs"); do
    tool+=("$(seconds tool "$build/bin/gillham" modes -)")
    floor+=("$(seconds floor "$build/bin/modes_floor")")
    same || { status=1; identical="THE FLOOR'S OUTPUT DIFFERS"; }
done
refused=$(wc -l <"$work/tool.err")
awk -v t="$(median "${tool[@]}")" -v f="$(median "${floor[@]}")" -v target=$target \
    -v n=$count -v runs="$runs" -v refused="$refused" -v identical="$identical" 'BEGIN {
    ratio = t / f
    printf "  %-26s %9.3f s    floor %-22s %9.3f s    ratio %5.2f   target <= %4.2f   %s\n",
           "Modes_text", t, "(modes_floor)", f, ratio, target, ratio <= target ? "ok" : "MISS"
    printf "    %d messages (%d refused; %.0f a second), medians of %d runs each, in turn; %s\n",
           n, refused, n / t, runs, identical
    exit ratio <= target ? 0 : 1
}' || status=1
exit $status
