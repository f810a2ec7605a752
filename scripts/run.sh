#!/usr/bin/env bash
# Installs what is missing, builds, creates the chart database on first use
# and starts the conversion window. The build folder and type are the ones
# the README's packaging steps use, so either reuses the other's build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh build -DBUILD_TESTING=OFF
appdir=build/bin
[[ -e "$appdir/MSGRYDAT.vbx" ]] || "$appdir/gillham" init --dir "$appdir"
exec "$appdir/brannex" "$@"
