#!/usr/bin/env bash
# `gillham modes -` (text output) as a whole process on one million Mode S
# messages, beside bench/modes_floor.cpp (hex read, CRC-24, field decoded,
# the same lines written) on the same input. Tool and floor run in turn RUNS
# times and their medians are compared. Fails when the floor's output differs
# from the tool's by a byte, or the ratio misses its target.
# Usage: bench/modes_batch.sh BUILD_DIR   (a build with gillham and modes_floor in bin/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/modes_batch.sh BUILD_DIR}
count=1000000
runs=${RUNS:-5}
target=1.6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Twelve messages of every decoded format, repeated to a million lines.
cat >"$work/twelve" <<'MESSAGES'
8D40621D58C382D690C8AC2863A7
8D40621D58C386435CC412692AD6
8D4840D6202CC371C32CE0576098
8D485020994409940838175B284F
*8DA05F219B06B6AF189400CBC33F;
272D8C80BCC3B0
23AC1838A76AA0
28BF2AAA75361D
A4A57838B807EA54A3B221EEF490
AAE4A8088143C834262FB65948FA
013D2400A1F233
8127B8387CFECBABD563DD4BCB1A
MESSAGES
awk -v n=$count '{m[NR] = $0} END {for (i = 0; i < n; i++) print m[i % NR + 1]}' "$work/twelve" >"$work/input"

seconds() { # "$@" < input > $work/$1.out, in seconds
    local name=$1 start
    shift
    start=$(date +%s%N)
    "$@" <"$work/input" >"$work/$name.out"
    awk -v ns=$(($(date +%s%N) - start)) 'BEGIN {printf "%.6f\n", ns / 1e9}'
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

tool=()
floor=()
for _ in $(seq "$runs"); do
    tool+=("$(seconds tool "$build/bin/gillham" modes -)")
    floor+=("$(seconds floor "$build/bin/modes_floor")")
done
status=0
cmp -s "$work/tool.out" "$work/floor.out" || {
    echo "modes_batch: the floor's output differs from the tool's" >&2
    diff "$work/tool.out" "$work/floor.out" | head -n 4 >&2
    status=1
}
awk -v t="$(median "${tool[@]}")" -v f="$(median "${floor[@]}")" -v target=$target \
    -v n=$count -v runs="$runs" 'BEGIN {
    ratio = t / f
    printf "  %-26s %9.3f s    floor %-22s %9.3f s    ratio %5.2f   target <= %4.2f   %s\n",
           "Modes_text", t, "(modes_floor)", f, ratio, target, ratio <= target ? "ok" : "MISS"
    printf "    %d messages (%.0f a second), medians of %d runs each, in turn; output identical\n",
           n, n / t, runs
    exit ratio <= target ? 0 : 1
}' || status=1
exit $status
