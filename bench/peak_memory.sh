#!/usr/bin/env bash
# Peak memory of the desktop program through a typical use: brannex starts
# under Xvfb on a throwaway application directory with a full chart,
# converts once in each mode, and opens the About box, the help dialog and
# the line check. Its peak resident set (VmHWM) is then printed against the
# target. Exits 1 when it is over.
# Usage: bench/peak_memory.sh BUILD_DIR   (a build with brannex and gillham in bin/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/peak_memory.sh BUILD_DIR}
target_mb=80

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
awk -v kb="$peak_kb" -v target="$target_mb" 'BEGIN {
    mb = kb / 1024
    printf "  %-34s peak   %9.1f MB   target < %7.1f MB   %s\n", "PeakMemoryBrannex", mb, target,
           mb < target ? "ok" : "OVER"
    exit mb < target ? 0 : 1
}'
