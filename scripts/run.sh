#!/usr/bin/env bash
# Installs what is missing, builds, creates the chart database on first use
# and starts the conversion window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh build -DBUILD_TESTING=OFF
appdir=build/bin
[[ -e "$appdir/MSGRYDAT.vbx" ]] || "$appdir/gillham" init --dir "$appdir"
exec "$appdir/brannex" "$@"
