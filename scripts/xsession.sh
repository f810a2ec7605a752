# Sourced by scripts that drive the desktop program under Xvfb. Sets up a
# throwaway application directory with a full chart beside copies of the
# programs, starts Xvfb and brannex, and gives keys/typed for driving the
# conversion window. Needs $build (a build with bin/brannex and bin/gillham).
# Sets: appdir, app_pid, main (the conversion window), DISPLAY; with
# xsession_start_app=false only appdir and DISPLAY.

appdir=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$appdir"
}
trap cleanup EXIT

# The program finds its database and report beside its own file.
cp "$build/bin/brannex" "$build/bin/gillham" "$appdir/"
cp "$build/bin/"*.rpt "$appdir/" 2>/dev/null || true
"$appdir/gillham" init --dir "$appdir" >/dev/null

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$appdir/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$appdir/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$appdir/display")"

# A script that starts the programs itself sets xsession_start_app=false.
if [[ "${xsession_start_app:-true}" == true ]]; then
    "$appdir/brannex" 2>/dev/null &
    app_pid=$!
    main=$(xdotool search --sync --onlyvisible --name '^Gillham / Altitude Conversions$' | head -n 1)
fi

# No window manager: give the window the keyboard before each key.
keys() {
    xdotool windowfocus --sync "$main"
    xdotool key --delay 80 "$@"
}
typed() {
    xdotool windowfocus --sync "$main"
    xdotool type --delay 40 "$1"
}
