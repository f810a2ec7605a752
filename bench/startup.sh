#!/usr/bin/env bash
# Start to ready and idle memory, as whole processes under Xvfb: brannex on a
# full chart beside its floor, bench/startup_floor.cpp (a main window with a
# menu bar and a line edit that then opens, keys and reads the same chart),
# started in turn RUNS times each. Ready means the same for both: the window
# mapped and the in-use marker claimed, which a process shows by holding the
# open-file lock on byte 2 of MSGRYDAT.vbx.lock (brannex takes it as its load
# claims the marker, the floor once it has read the chart); bench/startup_ready.cpp
# polls for it. Idle memory is the resident set HOLD_MS after ready. Prints
# both medians, their ratios and targets; exits 1 when a ratio misses.
# Usage: bench/startup.sh BUILD_DIR [RUNS]   (a benchmark build, see scripts/bench.sh)
# BRANNEX=PATH times another build of the program against the same floor.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/startup.sh BUILD_DIR [RUNS]}
runs=${2:-15}
hold_ms=${HOLD_MS:-500}
time_target=1.3
memory_target=1.3

source bench/lib.sh
xsession_start_app=false
source scripts/xsession.sh
[[ -n "${BRANNEX:-}" ]] && cp "$BRANNEX" "$appdir/brannex"

# "ready_ms rss_kb" of one start of a program whose window is titled $1.
ready() {
    local title=$1 out
    shift
    out=$("$build/bin/startup_ready" --name "$title" --lock "$appdir/MSGRYDAT.vbx.lock" \
        --hold "$hold_ms" -- "$@" 2>"$appdir/startup.err") || {
        echo "startup: $* was not ready:" >&2
        cat "$appdir/startup.err" >&2
        return 1
    }
    awk '{sub("ready_ms=", "", $1); sub("rss_kb=", "", $3); print $1, $3}' <<<"$out"
}

brannex_ms=()
brannex_kb=()
floor_ms=()
floor_kb=()
for _ in $(seq "$runs"); do
    read -r ms kb < <(ready 'Start-up Floor' "$build/bin/startup_floor" "$appdir")
    floor_ms+=("$ms")
    floor_kb+=("$kb")
    read -r ms kb < <(ready 'Gillham / Altitude Conversions' "$appdir/brannex")
    brannex_ms+=("$ms")
    brannex_kb+=("$kb")
done
# Every run closed its window: the marker it claimed was given back.
marker=$("$appdir/gillham" marker --dir "$appdir" 2>/dev/null)
[[ "$marker" == *free* ]] || { echo "startup: the marker was left set: $marker" >&2; exit 1; }

status=0
bench_line StartToReadyBrannex "$(bench_median "${brannex_ms[@]}")" ms "(startup_floor)" \
    "$(bench_median "${floor_ms[@]}")" "$time_target" || status=1
bench_line IdleMemoryBrannex "$(bench_median "${brannex_kb[@]}" | awk '{print $1 / 1024}')" MB \
    "(startup_floor)" "$(bench_median "${floor_kb[@]}" | awk '{print $1 / 1024}')" \
    "$memory_target" || status=1
bench_note "medians of $runs starts each, whole processes, in turn; memory $hold_ms ms after ready"
exit $status
