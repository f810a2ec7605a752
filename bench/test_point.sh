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

source bench/lib.sh
bench_workdir
# The tool finds its database beside its own file.
cp "${GILLHAM:-$build/bin/gillham}" "$work/gillham"
"$work/gillham" init --dir "$work" >/dev/null
"$work/gillham" test start packaging/examples/correspondence-test.json --dir "$work" >/dev/null

tool=()
floor=()
for _ in $(seq "$runs"); do
    tool+=("$(bench_seconds tool /dev/null "$work/gillham" test point 1 set=5000 altimeter=5030 \
        reading=5000 --dir "$work")")
    # A refused point (exit 1) is no answer here: the tool says nothing on stderr
    # when it records one.
    if [[ -s "$work/tool.err" ]]; then
        echo "test point: the point was not recorded:" >&2
        cat "$work/tool.err" >&2
        exit 1
    fi
    floor+=("$(bench_seconds floor /dev/null "$build/bin/commit_floor" "$work")")
done
ms() { awk -v s="$1" 'BEGIN {printf "%.3f\n", s * 1000}'; }
status=0
bench_line TestPointFeet "$(ms "$(bench_median "${tool[@]}")")" ms "(commit_floor)" \
    "$(ms "$(bench_median "${floor[@]}")")" "$target" || status=1
bench_note "medians of $runs runs each, whole processes, in turn"
exit $status
