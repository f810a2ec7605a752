#!/usr/bin/env bash
# The Correspondence Test window opened from the conversion window's Tools
# menu, as whole processes under Xvfb, against its floor, bench/menu_floor.cpp
# (a main window whose menu entry builds a window of four tabs holding, tab
# by tab, as many controls of each kind, tables among them, by plain Qt, and
# the rows and items the window shows as it opens; its counts are kept in one
# table, kTabs).
# bench/menu_window.cpp starts the program, waits until it is ready (brannex:
# its window mapped and the in-use marker claimed), opens the menu, and times
# from the entry's key to the window mapped. Floor and program run in turn
# RUNS times each, each run a new process; the medians are compared. Exits 1
# when a run fails or the ratio misses its target.
# Usage: bench/corrtest_window.sh BUILD_DIR [RUNS]   (a benchmark build, see scripts/bench.sh)
# BRANNEX=PATH times another build of the program against the same floor.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
build=${1:?usage: bench/corrtest_window.sh BUILD_DIR [RUNS]}
runs=${2:-15}
target=1.3

xsession_start_app=false
source scripts/xsession.sh
[[ -n "${BRANNEX:-}" ]] && cp "$BRANNEX" "$appdir/brannex"

# Milliseconds from the entry's key to the window mapped.
opened() {
    local out
    out=$("$build/bin/menu_window" --menu t --entry t "$@" 2>"$appdir/window.err") || {
        echo "corrtest window: $* did not open it:" >&2
        cat "$appdir/window.err" >&2
        return 1
    }
    sed -n 's/^window_ms=//p' <<<"$out"
}

program_ms=()
floor_ms=()
for _ in $(seq "$runs"); do
    floor_ms+=("$(opened --main 'Menu Floor' --name 'Correspondence Test Floor' -- \
        "$build/bin/menu_floor")")
    program_ms+=("$(opened --main 'Gillham / Altitude Conversions' --name 'Correspondence Test' \
        --lock "$appdir/MSGRYDAT.vbx.lock" -- "$appdir/brannex")")
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
awk -v fig="$(median "${program_ms[@]}")" -v floor="$(median "${floor_ms[@]}")" \
    -v target="$target" -v runs="$runs" 'BEGIN {
    ratio = fig / floor
    printf "  %-26s %9.1f ms   floor %-22s %9.1f ms   ratio %5.2f   target <= %4.2f   %s\n",
           "CorrTestWindowFromMenu", fig, "(menu_floor)", floor, ratio, target,
           ratio <= target ? "ok" : "MISS"
    printf "    medians of %d openings each, a new process each, in turn; menu entry to mapped\n",
           runs
    exit ratio <= target ? 0 : 1
}'
