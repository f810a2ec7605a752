#!/usr/bin/env bash
# `gillham test point` with a reading in feet against its floor, as whole
# processes: the tool records a point of an open test in the test records
# (unkeyed SQLite, WAL, synchronous=FULL, one commit), beside
# bench/commit_floor.c, one plain commit of a point row in WAL mode with
# synchronous=FULL through the SQLCipher C API on an unkeyed file of its own.
# Tool and floor run in turn RUNS times each; the medians are compared.
# Fails when a run fails or the ratio misses its target.
# Usage: bench/test_point.sh BUILD_DIR   (RUNS 21 unless given)
# GILLHAM=PATH times another build of the tool against the same floor.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
build=${1:?usage: bench/test_point.sh BUILD_DIR}
runs=${RUNS:-21}
target=2.0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tool finds its database beside its own file.
cp "${GILLHAM:-$build/bin/gillham}" "$work/gillham"
"$work/gillham" init --dir "$work" >/dev/null
"$work/gillham" test start packaging/examples/correspondence-test.json --dir "$work" >/dev/null

# Seconds a command takes, its output thrown away. The clock is the shell's
# own, read without starting a process, so only the command's start is timed.
seconds() {
    local start end status=0
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>"$work/err" || status=$?
    end=$EPOCHREALTIME
    [[ $status -eq 0 ]] || { echo "test point: '$*' failed:" >&2; cat "$work/err" >&2; return 1; }
    awk -v start="$start" -v end="$end" 'BEGIN {printf "%.6f\n", end - start}'
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

tool=()
floor=()
for _ in $(seq "$runs"); do
    tool+=("$(seconds "$work/gillham" test point 1 set=5000 altimeter=5030 reading=5000 --dir "$work")")
    floor+=("$(seconds "$build/bin/commit_floor" "$work")")
done
awk -v t="$(median "${tool[@]}")" -v f="$(median "${floor[@]}")" -v target="$target" \
    -v runs="$runs" 'BEGIN {
    ratio = t / f
    printf "  %-26s %9.1f ms   floor %-22s %9.1f ms   ratio %5.2f   target <= %4.2f   %s\n",
           "TestPointFeet", t * 1000, "(commit_floor)", f * 1000, ratio, target,
           ratio <= target ? "ok" : "MISS"
    printf "    medians of %d runs each, whole processes, in turn\n", runs
    exit ratio <= target ? 0 : 1
}'
