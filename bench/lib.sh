# shellcheck shell=bash disable=SC2034  # sets tool_median, floor_median and identical for its caller
# The one rule of the whole-process figures, sourced by bench/*.sh: a work
# directory, the clock, the median, tool and floor run in turn with their
# stdout and stderr compared byte for byte after every run, and the line that
# sets a figure beside its floor, ratio and target.
#
#   source bench/lib.sh
#   bench_workdir                     # $work, removed when the script ends
#   bench_in_turn RUNS INPUT TOOL... -- FLOOR...  || status=1
#   bench_line NAME "$tool_median" s "(floor_name)" "$floor_median" TARGET || status=1
#   bench_note "N lines, medians of RUNS runs each, in turn; $identical"
#
# A script that times its runs another way (bench/startup.sh) still takes its
# medians from bench_median and prints them with bench_line.

# $work: a directory of the script's own, removed when it ends.
bench_workdir() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
}

# Seconds COMMAND takes with INPUT on its standard input, its stdout and
# stderr kept in $work/NAME.out and .err. Exit status 1 (a refused line) is
# an answer; any other failure is told and fails.
bench_seconds() {
    local name=$1 input=$2 start end status=0
    shift 2
    # The last run's output goes first: truncating it in the timed run would
    # add the file system's work of freeing it to the command's time.
    rm -f "$work/$name.out" "$work/$name.err"
    # The shell's own clock: a `date` started to read it would add its
    # start-up to every figure, and so flatter the ratio.
    start=${EPOCHREALTIME//[!0-9]/}
    "$@" <"$input" >"$work/$name.out" 2>"$work/$name.err" || status=$?
    end=${EPOCHREALTIME//[!0-9]/}
    if [[ $status -gt 1 ]]; then
        echo "bench: '$*' failed (status $status):" >&2
        cat "$work/$name.err" >&2
        return 1
    fi
    awk -v us=$((10#$end - 10#$start)) 'BEGIN {printf "%.6f\n", us / 1e6}'
}

# The median of the numbers given.
bench_median() {
    printf '%s\n' "$@" | sort -g |
        awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# Whether the floor's stdout and stderr equal the tool's, byte for byte; the
# first differing lines told on stderr when not.
bench_same() {
    local what=$1 stream
    for stream in out err; do
        cmp -s "$work/tool.$stream" "$work/floor.$stream" && continue
        echo "bench: $what: the floor's std$stream differs from the tool's:" >&2
        diff "$work/tool.$stream" "$work/floor.$stream" | head -n 6 >&2
        return 1
    done
}

# Tool and floor started in turn RUNS times on INPUT, the tool first:
#   bench_in_turn RUNS INPUT TOOL COMMAND... -- FLOOR COMMAND...
# Sets tool_median and floor_median (seconds) and identical (what the
# comparison of their outputs found), and fails when the outputs differed
# after any run. The last run's outputs stay in $work/tool.* and floor.*.
bench_in_turn() {
    local runs=$1 input=$2 run differs=0
    shift 2
    local -a tool_command=() floor_command=() tool=() floor=()
    while [[ $# -gt 0 && "$1" != "--" ]]; do
        tool_command+=("$1")
        shift
    done
    shift
    floor_command=("$@")
    for ((run = 0; run < runs; run++)); do
        tool+=("$(bench_seconds tool "$input" "${tool_command[@]}")")
        floor+=("$(bench_seconds floor "$input" "${floor_command[@]}")")
        bench_same "${tool_command[0]##*/} ${tool_command[*]:1}" || differs=1
    done
    tool_median=$(bench_median "${tool[@]}")
    floor_median=$(bench_median "${floor[@]}")
    if [[ $differs == 0 ]]; then
        identical="stdout and stderr identical in every run"
    else
        identical="THE FLOOR'S OUTPUT DIFFERS"
    fi
    return $differs
}

# One figure beside its floor: NAME VALUE UNIT FLOOR_NAME FLOOR_VALUE TARGET
# [MORE], in seconds (s), milliseconds (ms) or megabytes (MB). Fails when the
# ratio is above TARGET or MORE, a further condition, is 0.
bench_line() {
    awk -v name="$1" -v t="$2" -v unit="$3" -v floor="$4" -v f="$5" -v target="$6" \
        -v more="${7:-1}" 'BEGIN {
        ratio = t / f
        ok = ratio <= target && more != 0
        format = unit == "s" ? "%9.3f" : "%9.1f"
        printf "  %-26s " format " %-4s floor %-22s " format " %-4s ratio %5.2f   target <= %4.2f   %s\n",
               name, t, unit, floor, f, unit, ratio, target, ok ? "ok" : "MISS"
        exit ok ? 0 : 1
    }'
}

# The line under a figure that says what it was measured on.
bench_note() {
    printf '    %s\n' "$1"
}
