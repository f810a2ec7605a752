#!/usr/bin/env bash
# The command-line tool loads no widgets and no Qt Gui: neither Qt Widgets, Qt
# Print Support (and with it CUPS) nor Qt Gui (and with it EGL, OpenGL, X11 and
# fontconfig) is among the shared libraries gillham names, while brannex, which
# shows the windows and the report preview and writes the tool's PDFs, names
# them.
# Usage: needed_test.sh GILLHAM BRANNEX
set -euo pipefail
fail() { echo "$*" >&2; exit 1; }
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'; }

gillham=$(needed "$1")
brannex=$(needed "$2")
# The reading itself is checked on a program that has them.
grep -qx 'libQt6Widgets\.so\.6' <<<"$brannex" || fail "brannex names no Qt Widgets: $brannex"
grep -qx 'libQt6Gui\.so\.6' <<<"$brannex" || fail "brannex names no Qt Gui: $brannex"
grep -qx 'libQt6Core\.so\.6' <<<"$gillham" || fail "gillham names no Qt Core: $gillham"
if widgets=$(grep -E '^libQt6(Widgets|PrintSupport|Gui)\.' <<<"$gillham"); then
    fail "gillham names $(tr '\n' ' ' <<<"$widgets")"
fi
