#!/usr/bin/env bash
# Batch conversions against their floor, as whole processes (start-up and key
# derivation included): `gillham alt -`, `squawk -` and `code -` on LINES
# random lines each, beside bench/batch_floor.cpp on the same lines, and the
# one-shot `gillham alt 23000` beside the floor answering the same value
# (open, key, one SELECT). About one line in a hundred is refused (letters,
# out of range, 8 or 9 in a squawk, wrong lengths, no such row), and values
# come with fractions, signs, blanks, comments and CRs. Tool and
# floor run in turn RUNS times (ONESHOT_RUNS for the one-shot); the medians
# are compared. Fails when, in any run, the floor's stdout or stderr differs
# from the tool's by a byte, or a ratio misses its target.
# Usage: bench/batch_throughput.sh BUILD_DIR [LINES]   (LINES 1000000 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/batch_throughput.sh BUILD_DIR [LINES]}
lines=${2:-1000000}
runs=${RUNS:-5}
oneshot_runs=${ONESHOT_RUNS:-15}
batch_target=1.5
oneshot_target=1.2

source bench/lib.sh
bench_workdir
# The tool finds its database beside its own file.
cp "$build/bin/gillham" "$work/"
"$work/gillham" init --dir "$work" >/dev/null
"$work/gillham" chart --format csv --dir "$work" >"$work/chart.csv"

# The values are the chart's own, as typed: altitudes whole or with
# fractions, signs and blanks, off the 100-ft steps, a CR before the
# newline; squawks and codes of rows up to 126700 ft (the lookups show no
# higher row). About one line in a hundred is refused, of every kind: not a
# number, beyond the chart, 8 or 9 in a squawk, wrong lengths, no such squawk
# or code. A few lines are blank or only a comment. Made from a fixed seed,
# so every run has the same lines.
awk -F, -v n="$lines" -v dir="$work" 'NR > 1 && $1 <= 126700 {
    code[rows] = $2; squawk[rows] = $14; rows++; known[$14]; knownCode[$2]
} END {
    srand(20231)
    split("x|12a|--5|1e3|+|.|23 000|five|0x10|1,000", words, "|")
    for (i = 0; i < n; i++) {
        r = rand(); k = int(rand() * 10) + 1; j = int(rand() * rows)
        v = int(rand() * 127700) - 1000
        # Altitudes
        if (r < 0.004) a = words[k]
        else if (r < 0.007) a = (rand() < 0.5 ? -1100 - int(rand() * 9000) : 126800 + int(rand() * 9e5))
        else if (r < 0.01) a = (rand() < 0.5 ? "-" : "") int(rand() * 9e9) "0"
        else if (r < 0.012) a = (rand() < 0.5 ? "" : "# a comment")
        else if (r < 0.15) a = v "." int(rand() * 100)
        else if (r < 0.20) a = " " v
        else if (r < 0.25) a = v "  # read"
        else if (r < 0.28) a = "+" v
        else if (r < 0.45) a = int(v / 100) * 100
        else if (r < 0.47) a = v "\r"
        else a = v
        # Squawks: four octal digits.
        s = squawk[j]
        if (r < 0.002) s = substr(s, 1, 3)
        else if (r < 0.004) s = s int(rand() * 8)
        else if (r < 0.006) s = substr(s, 1, 2) (rand() < 0.5 ? "8" : "9") substr(s, 4)
        else if (r < 0.007) s = words[k]
        else if (r < 0.01) { do s = sprintf("%o%o%o%o", rand() * 8, rand() * 8, rand() * 8, rand() * 8); while (s in known) }
        else if (r < 0.012) s = (rand() < 0.5 ? "" : "  # none")
        else if (r < 0.1) s = " " s " "
        # Codes: eleven 0/1 digits, in the order D2 D4 A1 ... C4.
        c = code[j]
        if (r < 0.002) c = substr(c, 1, 10)
        else if (r < 0.004) c = c "0"
        else if (r < 0.006) c = substr(c, 1, 5) "2" substr(c, 7)
        else if (r < 0.007) c = words[k]
        else if (r < 0.01) { do { c = ""; for (b = 0; b < 11; b++) c = c (rand() < 0.5 ? "0" : "1") } while (c in knownCode) }
        else if (r < 0.012) c = ""
        else if (r < 0.1) c = c "\r"
        print a > (dir "/alt.in"); print s > (dir "/squawk.in"); print c > (dir "/code.in")
    }
}' "$work/chart.csv"

status=0
for mode in alt squawk code; do
    bench_in_turn "$runs" "$work/$mode.in" "$work/gillham" "$mode" - --dir "$work" \
        -- "$build/bin/batch_floor" "$mode" "$work" - || status=1
    refused=$(wc -l <"$work/tool.err")
    bench_line "Batch_$mode" "$tool_median" s "(batch_floor)" "$floor_median" "$batch_target" ||
        status=1
    bench_note "$lines lines ($refused refused), medians of $runs runs each, in turn; $identical"
done

bench_in_turn "$oneshot_runs" /dev/null "$work/gillham" alt 23000 --dir "$work" \
    -- "$build/bin/batch_floor" alt "$work" 23000 || status=1
bench_line OneShot_alt_23000 "$tool_median" s "(batch_floor)" "$floor_median" "$oneshot_target" ||
    status=1
bench_note "medians of $oneshot_runs runs each, in turn; $identical"
exit $status
