#!/usr/bin/env bash
# The whole gillham process on one million Mode S messages from standard
# input, text and JSON output, start-up included. Beside each time it prints
# the rate and the ratio to a floor taken in the same run: one pass of wc -l
# over the same input. Exits 1 when a rate is under one million a second.
# Usage: bench/modes_batch.sh BUILD_DIR   (a build with gillham in bin/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/modes_batch.sh BUILD_DIR}
gillham=$build/bin/gillham
count=1000000
target_rate=1000000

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
cp "$work/twelve" "$work/input"
while [[ $(wc -l <"$work/input") -lt $count ]]; do
    cat "$work/input" "$work/input" >"$work/doubled" && mv "$work/doubled" "$work/input"
done
head -n $count "$work/input" >"$work/doubled" && mv "$work/doubled" "$work/input"

seconds() { # the best of three runs of "$@" < input, in seconds
    local best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s.%N)
        "$@" <"$work/input" >"$work/out"
        end=$(date +%s.%N)
        best=$(awk -v s="$start" -v e="$end" -v b="$best" \
            'BEGIN { t = e - s; if (b == "" || t < b + 0) printf "%.4f", t; else print b }')
    done
    echo "$best"
}

floor=$(seconds wc -l)
status=0
for format in text json; do
    flags=()
    [[ $format == json ]] && flags=(--json)
    t=$(seconds "$gillham" modes "${flags[@]}" -)
    lines=$(wc -l <"$work/out")
    if [[ $lines -ne $count ]]; then
        echo "modes_batch: $format gave $lines lines for $count messages" >&2
        status=1
    fi
    rate=$(awk -v n=$count -v t="$t" 'BEGIN { printf "%d", n / t }')
    ratio=$(awk -v t="$t" -v f="$floor" 'BEGIN { printf "%.1f", t / f }')
    verdict=ok
    [[ $rate -lt $target_rate ]] && verdict=UNDER && status=1
    printf '  gillham modes - (%s), %d messages   %7.3f s   %9d messages/s   %6.1f x floor   target >= %d/s   %s\n' \
        "$format" $count "$t" "$rate" "$ratio" $target_rate $verdict
done
printf '  floor: wc -l over the same input     %7.3f s\n' "$floor"
exit $status
