#!/usr/bin/env bash
# Peak memory of the desktop program through a typical use, against its floor:
# brannex starts under Xvfb on a throwaway application directory with a full
# chart, converts once in each mode, and opens the About box, the help dialog
# and the line check. Its peak resident set (VmHWM) is then set beside that of
# an empty Qt Widgets window (bench/empty_window.cpp) shown under the same
# display, median of three, and the ratio printed against the target. Exits 1
# when the ratio misses. The same empty window opening the chart (its key
# derivation and encryption library) is printed beside it for context.
# Usage: bench/peak_memory.sh BUILD_DIR   (a benchmark build, see scripts/bench.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/peak_memory.sh BUILD_DIR}
target_ratio=1.5

source scripts/xsession.sh

windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
wait_for_windows() {
    for _ in $(seq 50); do [[ $(windows) -ge $1 ]] && return; sleep 0.1; done
    echo "peak_memory: window $1 did not open" >&2
    return 1
}

typed 23049                  # Altitude To Code
keys Tab space
keys alt+s Return            # Squawk to Altitude
typed 5020
keys Tab space
keys alt+s Down Return       # Code to Altitude: A1, A4, C2
typed 1
keys Tab Tab
typed 1
keys Tab Tab Tab Tab Tab
typed 1
keys Tab Tab Tab Tab space
keys alt+h d                 # About box
wait_for_windows 2
keys alt+h a                 # help dialog
wait_for_windows 3
keys alt+t l                 # line check
wait_for_windows 4
sleep 1

peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$app_pid/status")
floor_kb=()
for _ in 1 2 3; do
    read -r _ hwm < <("$build/bin/startup_map" --name 'Empty Window' --hold 1000 -- \
        "$build/bin/brannex_empty_window" 2>/dev/null)
    floor_kb+=("${hwm#hwm_kb=}")
done
floor=$(printf '%s\n' "${floor_kb[@]}" | sort -n | sed -n 2p)
# For context, not a target: the empty window that also opens the chart.
chart_kb=()
for _ in 1 2 3; do
    read -r _ hwm < <("$build/bin/startup_map" --name 'Empty Window' --hold 1000 -- \
        "$build/bin/brannex_empty_window_chart" --chart "$appdir" 2>/dev/null)
    chart_kb+=("${hwm#hwm_kb=}")
done
chart=$(printf '%s\n' "${chart_kb[@]}" | sort -n | sed -n 2p)
awk -v kb="$peak_kb" -v floor="$floor" -v chart="$chart" -v target="$target_ratio" 'BEGIN {
    ratio = kb / floor
    printf "  %-26s %9.1f MB   floor %-22s %9.1f MB   ratio %5.2f   target <= %4.2f   %s\n",
           "PeakMemoryBrannex", kb / 1024, "(empty Qt window)", floor / 1024, ratio, target,
           ratio <= target ? "ok" : "MISS"
    printf "    context: the empty window that also opens the chart, %.1f MB (%.2f of the floor)\n",
           chart / 1024, chart / floor
    exit ratio <= target ? 0 : 1
}'
