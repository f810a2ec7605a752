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

brannex_ms=()
empty_ms=()
for _ in $(seq "$runs"); do
    read -r map _ < <("$build/bin/startup_map" --name 'Empty Window' --hold 100 -- \
        "$build/bin/brannex_empty_window" 2>/dev/null)
    empty_ms+=("${map#map_ms=}")
    read -r map _ < <("$build/bin/startup_map" --name 'Gillham / Altitude Conversions' --hold 100 -- \
        "$appdir/brannex" 2>/dev/null)
    brannex_ms+=("${map#map_ms=}")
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
