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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tool finds its database beside its own file.
cp "$build/bin/gillham" "$work/"
"$work/gillham" init --dir "$work" >/dev/null

# A million words made from a fixed seed (bench/benchinputs.h): labels 203
# and 204, every SDI, altitudes on and off the chart's 100-ft steps and
# beyond it, about one in a hundred refused (parity, label, SSM).
"$build/bin/bench_input" a429 $count 429 >"$work/input"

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
        echo "a429_batch: the floor's std$stream differs from the tool's" >&2
        diff "$work/tool.$stream" "$work/floor.$stream" | head -n 4 >&2
        return 1
    done
}

status=0
identical="stdout and stderr identical in every run"
for _ in $(seq "$runs"); do
    tool+=("$(seconds tool "$work/gillham" a429 -)")
    floor+=("$(seconds floor "$build/bin/a429_floor" "$work")")
    same || { status=1; identical="THE FLOOR'S OUTPUT DIFFERS"; }
done
refused=$(wc -l <"$work/tool.err")
awk -v t="$(median "${tool[@]}")" -v f="$(median "${floor[@]}")" -v target=$target \
    -v n=$count -v runs="$runs" -v rate=$rate -v refused="$refused" -v identical="$identical" 'BEGIN {
    ratio = t / f
    ok = ratio <= target && n / t >= rate
    printf "  %-26s %9.3f s    floor %-22s %9.3f s    ratio %5.2f   target <= %4.2f   %s\n",
           "A429_text", t, "(a429_floor)", f, ratio, target, ok ? "ok" : "MISS"
    printf "    %d words (%d refused; %.0f a second, at least %d), medians of %d runs each, in turn; %s\n",
           n, refused, n / t, rate, runs, identical
    exit ok ? 0 : 1
}' || status=1
exit $status
