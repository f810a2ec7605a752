#!/usr/bin/env bash
# Start to window mapped, as whole processes under Xvfb: brannex on a full
# chart beside its floor, an empty Qt Widgets window (bench/empty_window.cpp),
# started in turn RUNS times each. bench/startup_map.cpp starts each program,
# waits for its window's MapNotify, reads its peak resident set and closes it
# as a window manager would. Prints both medians, the ratio and the target;
# exits 1 when the ratio misses.
# Usage: bench/startup.sh BUILD_DIR [RUNS]   (a benchmark build, see scripts/bench.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/startup.sh BUILD_DIR [RUNS]}
runs=${2:-15}
target_ratio=1.5

xsession_start_app=false
source scripts/xsession.sh

# Milliseconds from the start of a program to its window titled $1 mapped.
map_ms() {
    local title=$1 out
    shift
    out=$("$build/bin/startup_map" --name "$title" --hold 100 -- "$@" 2>"$appdir/startup.err") || {
        echo "startup: $* did not show its window:" >&2
        cat "$appdir/startup.err" >&2
        return 1
    }
    out=${out%% *}
    echo "${out#map_ms=}"
}

brannex_ms=()
empty_ms=()
for _ in $(seq "$runs"); do
    empty_ms+=("$(map_ms 'Empty Window' "$build/bin/brannex_empty_window")")
    brannex_ms+=("$(map_ms 'Gillham / Altitude Conversions' "$appdir/brannex")")
done
# Every run closed its window: the marker it claimed was given back.
marker=$("$appdir/gillham" marker --dir "$appdir" 2>/dev/null)
[[ "$marker" == *free* ]] || { echo "startup: the marker was left set: $marker" >&2; exit 1; }

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
awk -v fig="$(median "${brannex_ms[@]}")" -v floor="$(median "${empty_ms[@]}")" \
    -v target="$target_ratio" -v runs="$runs" 'BEGIN {
    ratio = fig / floor
    printf "  %-26s %9.1f ms   floor %-22s %9.1f ms   ratio %5.2f   target <= %4.2f   %s\n",
           "StartToMapBrannex", fig, "(empty Qt window)", floor, ratio, target,
           ratio <= target ? "ok" : "MISS"
    printf "    medians of %d runs each, whole processes, alternating\n", runs
    exit ratio <= target ? 0 : 1
}'
