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
oneshot_target=1.5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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

now() { date +%s%N; }
# Seconds a command takes; its stdout and stderr kept in $work/$1.out, .err.
seconds() {
    local name=$1 in=$2 start status=0
    shift 2
    # The last run's output goes first: truncating it in the timed run would
    # add the file system's work of freeing it to the command's time.
    rm -f "$work/$name.out" "$work/$name.err"
    start=$(now)
    "$@" <"$in" >"$work/$name.out" 2>"$work/$name.err" || status=$?
    [[ $status -le 1 ]] || { echo "batch: '$*' failed:" >&2; cat "$work/$name.err" >&2; return 1; }
    awk -v ns=$(($(now) - start)) 'BEGIN {printf "%.6f\n", ns / 1e9}'
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# Both outputs of tool and floor, byte for byte.
same() {
    local what=$1
    cmp -s "$work/tool.out" "$work/floor.out" && cmp -s "$work/tool.err" "$work/floor.err" && return 0
    echo "batch: $what: the floor's output differs from the tool's:" >&2
    diff <(cat "$work/tool.out" "$work/tool.err") <(cat "$work/floor.out" "$work/floor.err") | head -n 6 >&2
    return 1
}
report() { # name, tool seconds, floor seconds, target, note
    awk -v name="$1" -v t="$2" -v f="$3" -v target="$4" -v note="$5" 'BEGIN {
        ratio = t / f
        printf "  %-26s %9.3f s    floor %-22s %9.3f s    ratio %5.2f   target <= %4.2f   %s\n",
               name, t, "(batch_floor)", f, ratio, target, ratio <= target ? "ok" : "MISS"
        printf "    %s\n", note
        exit ratio <= target ? 0 : 1
    }'
}

status=0
for mode in alt squawk code; do
    tool=()
    floor=()
    identical="stdout and stderr identical in every run"
    for _ in $(seq "$runs"); do
        tool+=("$(seconds tool "$work/$mode.in" "$work/gillham" "$mode" - --dir "$work")")
        floor+=("$(seconds floor "$work/$mode.in" "$build/bin/batch_floor" "$mode" "$work" -)")
        same "$mode -" || { status=1; identical="THE FLOOR'S OUTPUT DIFFERS"; }
    done
    refused=$(wc -l <"$work/tool.err")
    report "Batch_$mode" "$(median "${tool[@]}")" "$(median "${floor[@]}")" "$batch_target" \
        "$lines lines ($refused refused), medians of $runs runs each, in turn; $identical" ||
        status=1
done

tool=()
floor=()
identical="output identical in every run"
for _ in $(seq "$oneshot_runs"); do
    tool+=("$(seconds tool /dev/null "$work/gillham" alt 23000 --dir "$work")")
    floor+=("$(seconds floor /dev/null "$build/bin/batch_floor" alt "$work" 23000)")
    same "alt 23000" || { status=1; identical="THE FLOOR'S OUTPUT DIFFERS"; }
done
report "OneShot_alt_23000" "$(median "${tool[@]}")" "$(median "${floor[@]}")" "$oneshot_target" \
    "medians of $oneshot_runs runs each, in turn; $identical" || status=1
exit $status
