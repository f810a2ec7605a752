#!/usr/bin/env bash
# `gillham a429 -` (text output) as a whole process on one million ARINC 429
# words, beside bench/a429_floor.cpp (chart keyed and read, hex read, parity,
# fields and BNR feet, the chart row, the same lines written) on the same
# input. Tool and floor run in turn RUNS times and their medians are
# compared. Fails when the floor's stdout or stderr differs from the tool's
# by a byte, the tool makes fewer than a million words a second, or the
# ratio misses its target.
# Usage: bench/a429_batch.sh BUILD_DIR   (a build with gillham and a429_floor in bin/)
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

# Label 203 words across the range (on and off the 100-ft steps, beyond the
# chart, every SDI), two 204 words, and four refused: two parity errors,
# label 206 and SSM 01. Repeated to a million lines.
cat >"$work/words" <<'WORDS'
0x600000C1
0x62CEC0C1
0xFFE0C2C1
0x6F7760C1
0x609C41C1
0x648443C1
0xFFE253C1
0xE2D049C1
0xE181F0C1
0x6F78F3C1
0xEFFFFBC1
0xF00000C1
0x650143C1
0xE007D2C1
0x7FDF30C1
0x6AD9C2C1
0x67DA0AC1
0x600009C1
0x7FFFF8C1
0x6C3371C1
0xE2CEC021
0xFFF06121
0x6445E0C1
0x00000000
0x60000061
0xA00000C1
WORDS
awk -v n=$count '{m[NR] = $0} END {for (i = 0; i < n; i++) print m[i % NR + 1]}' "$work/words" >"$work/input"

seconds() { # "$@" < input > $work/$1.out 2> $work/$1.err, in seconds; refusals exit 1
    local name=$1 start
    shift
    start=$(date +%s%N)
    "$@" <"$work/input" >"$work/$name.out" 2>"$work/$name.err" || [[ $? == 1 ]]
    awk -v ns=$(($(date +%s%N) - start)) 'BEGIN {printf "%.6f\n", ns / 1e9}'
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

tool=()
floor=()
for _ in $(seq "$runs"); do
    tool+=("$(seconds tool "$work/gillham" a429 -)")
    floor+=("$(seconds floor "$build/bin/a429_floor" "$work")")
done
status=0
for stream in out err; do
    cmp -s "$work/tool.$stream" "$work/floor.$stream" || {
        echo "a429_batch: the floor's std$stream differs from the tool's" >&2
        diff "$work/tool.$stream" "$work/floor.$stream" | head -n 4 >&2
        status=1
    }
done
awk -v t="$(median "${tool[@]}")" -v f="$(median "${floor[@]}")" -v target=$target \
    -v n=$count -v runs="$runs" -v rate=$rate 'BEGIN {
    ratio = t / f
    ok = ratio <= target && n / t >= rate
    printf "  %-26s %9.3f s    floor %-22s %9.3f s    ratio %5.2f   target <= %4.2f   %s\n",
           "A429_text", t, "(a429_floor)", f, ratio, target, ok ? "ok" : "MISS"
    printf "    %d words (%.0f a second, at least %d), medians of %d runs each, in turn; output identical\n",
           n, n / t, rate, runs
    exit ok ? 0 : 1
}' || status=1
exit $status
