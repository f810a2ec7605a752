#!/usr/bin/env bash
# Installs what is missing, builds, creates the chart database on first use
# and starts the conversion window. The build folder and type are the ones
# the README's packaging steps use, so either reuses the other's build.
set -euo pipefail
cd "$(dirname "$0")/.."
# The window needs a display; without one Qt aborts, and only after the
# install and the build. A platform named in QT_QPA_PLATFORM needs none.
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
    echo "run.sh: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), and the" \
         "window needs one. Run this in a desktop session, or give it a virtual display:" >&2
    echo "  xvfb-run scripts/run.sh      (xvfb-run is in the xvfb package:" \
         "scripts/install-deps.sh test installs it)" >&2
    exit 1
fi
scripts/install-deps.sh run
scripts/build.sh build -DBUILD_TESTING=OFF
appdir=build/bin
[[ -e "$appdir/MSGRYDAT.vbx" ]] || "$appdir/gillham" init --dir "$appdir"
exec "$appdir/brannex" "$@"
