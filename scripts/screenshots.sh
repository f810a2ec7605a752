#!/usr/bin/env bash
# Starts the conversion window under Xvfb on a throwaway application
# directory, converts once in each mode and saves a PNG of the window each
# time, then of the About box, the help dialog, the line check, the Mode S
# altitude window and its help page, the report preview, the report's first
# page, the serial encoder window and the correspondence test's pages, into screenshots/
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build, as scripts/run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh screenshots

build=${1:-build}
if [[ -f "$build/CMakeCache.txt" ]]; then
    cmake --build "$build" --parallel --target brannex gillham >/dev/null
else
    scripts/build.sh "$build" -DBUILD_TESTING=OFF
fi

out=screenshots
mkdir -p "$out"
source scripts/xsession.sh

shot() {
    sleep 0.5
    /usr/bin/import -window "$1" "$out/$2.png"
    echo "$out/$2.png"
}
# The window the last menu entry opened: the one visible window that is new.
newest_window() {
    local known=$1 id
    for _ in $(seq 50); do
        for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
            [[ " $known " == *" $id "* ]] || { echo "$id"; return; }
        done
        sleep 0.1
    done
    echo "no new window appeared" >&2
    return 1
}

# Altitude To Code, the start-up mode: 23049 ft, Tab to the button, press it.
typed 23049
keys Tab space
shot "$main" 1-altitude-to-code

# Mode Select opens on its first enabled entry, "Squawk to Altitude".
keys alt+s Return
typed 5020
keys Tab space
shot "$main" 2-squawk-to-altitude

# Now "Altitude To Code" is first; "Code to Altitude" is one down. Set A1,
# A4 and C2, Tab on to the button and press it.
keys alt+s Down Return
typed 1
keys Tab Tab
typed 1
keys Tab Tab Tab Tab Tab
typed 1
keys Tab Tab Tab Tab space
shot "$main" 3-code-to-altitude

known=$(xdotool search --onlyvisible --pid "$app_pid" | tr '\n' ' ')
keys alt+h d
about=$(newest_window "$known")
shot "$about" 4-about-box

known="$known $about"
keys alt+h a
help=$(newest_window "$known")
shot "$help" 5-help-dialog

known="$known $help"
keys alt+t l
linecheck=$(newest_window "$known")
shot "$linecheck" 6-line-check

# Mode S Altitude opens on 38000 ft and the published airborne-position
# squitter 8D40621D58C382D690C8AC2863A7.
known="$known $linecheck"
keys alt+t a
modes=$(newest_window "$known")
shot "$modes" 9-mode-s-altitude

# Its Help button opens the page on the Mode S forms.
known="$known $modes"
xdotool windowfocus --sync "$modes"
xdotool key --delay 80 alt+h
modeshelp=$(newest_window "$known")
shot "$modeshelp" 10-mode-s-help

# The preview's menu entry stays disabled; the tool opens the same window.
"$appdir/gillham" report --preview --dir "$appdir" 2>/dev/null &
preview_pid=$!
preview=$(xdotool search --sync --onlyvisible --pid "$preview_pid" | head -n 1)
shot "$preview" 7-report-preview
kill "$preview_pid" 2>/dev/null || true

# The report's first page as printed.
QT_QPA_PLATFORM=offscreen "$appdir/gillham" report --pdf "$appdir/chart.pdf" --dir "$appdir" >/dev/null 2>&1
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$appdir/chart.pdf" "$out/8-report-page-1"
echo "$out/8-report-page-1.png"

# The Serial Encoder window on one end of a pair of joined pseudo-terminals,
# the tool sending as a garmin encoder on the other; the parallel side typed
# in disagrees.
socat pty,raw,echo=0,link="$appdir/ttyEncoder" pty,raw,echo=0,link="$appdir/ttyBench" 2>/dev/null &
socat_pid=$!
for _ in $(seq 50); do [[ -e "$appdir/ttyBench" ]] && break; sleep 0.1; done
"$appdir/gillham" serial send "$appdir/ttyEncoder" --format garmin --altitude 5250 --rate 2 \
    --dir "$appdir" >/dev/null 2>&1 &
sender_pid=$!
known=$(xdotool search --onlyvisible --pid "$app_pid" | tr '\n' ' ')
keys alt+t e
serial=$(newest_window "$known")
in_serial() {
    xdotool windowfocus --sync "$serial"
    "$@"
}
in_serial xdotool key alt+p ctrl+a
in_serial xdotool type --delay 20 "$appdir/ttyBench"
in_serial xdotool key alt+o
sleep 2
in_serial xdotool key alt+s
in_serial xdotool type --delay 40 4210
shot "$serial" 11-serial-encoder
# Its Simulate tab, which sends as an encoder would.
in_serial xdotool key alt+i
shot "$serial" 12-serial-simulate
kill "$sender_pid" "$socat_pid" 2>/dev/null || true

# The Correspondence Test: a plan filled in from the keyboard with its
# proposed points, then the test started and one reading typed, 126 ft out.
known=$(xdotool search --onlyvisible --pid "$app_pid" | tr '\n' ' ')
keys alt+t t
corrtest=$(newest_window "$known")
in_corrtest() {
    xdotool windowfocus --sync "$corrtest"
    "$@"
}
fill() {
    in_corrtest xdotool key --delay 40 "$1"
    shift
    local field
    for field in "$@"; do
        in_corrtest xdotool type --delay 20 "$field"
        in_corrtest xdotool key Tab
    done
}
fill alt+g N172AB "Cessna 172S" 172S8123
fill alt+t Garmin "GTX 327" T-4471
fill alt+n ACK A-30 E-1022
fill alt+a United 5934PD ALT-77
fill alt+i "Barfield DPS-1000" PS-310 2099-06-30
fill alt+r "IFR 6000" TS-0815 2099-03-31
in_corrtest xdotool key alt+x ctrl+a
in_corrtest xdotool type --delay 20 12000
fill alt+c "J. Rivera"
fill alt+f "IA 3345678"
in_corrtest xdotool key alt+k
in_corrtest xdotool type --delay 40 "repair"
fill alt+o "Skyline Avionics" K2VR123X "Instrument Class I"
in_corrtest xdotool key alt+p
shot "$corrtest" 13-correspondence-test-plan
in_corrtest xdotool key alt+s
sleep 0.5
in_corrtest xdotool key alt+p ctrl+Home alt+a
in_corrtest xdotool type --delay 20 -- -26
in_corrtest xdotool key alt+e
in_corrtest xdotool type --delay 20 100
shot "$corrtest" 14-correspondence-test-points
# The static system and altimeter steps of the same test: the scale error's
# planned steps with their pressures and tolerances.
in_corrtest xdotool key alt+4
sleep 0.3
in_corrtest xdotool key alt+o Down
sleep 0.3
shot "$corrtest" 16-static-system-and-altimeter

# The ARINC 429 Word window opens on 23000 ft as a label 203 word.
known=$(xdotool search --onlyvisible --pid "$app_pid" | tr '\n' ' ')
keys alt+t w
a429=$(newest_window "$known")
shot "$a429" 15-arinc-429-word
