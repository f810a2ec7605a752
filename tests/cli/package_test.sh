#!/usr/bin/env bash
# Builds the Debian package from the build tree, checks what it declares and
# holds, and runs the programs from its unpacked files.
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/brannex_*_amd64.deb 2>/dev/null || ls "$work"/out/brannex_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsqlcipher0 libqt6widgets6 libqt6svg6 libqt6serialport6 fonts-liberation; do
    [[ "$depends" == *"$needed"* ]] || { echo "package does not depend on $needed: $depends" >&2; exit 1; }
done
dpkg-deb -x "$deb" "$work/root"
app="$work/root/opt/brannex/bin"
for file in brannex gillham rptGreyCode.rpt; do
    [[ -e "$app/$file" ]] || { echo "package lacks bin/$file" >&2; exit 1; }
done
[[ -e "$work/root/opt/brannex/share/applications/brannex.desktop" ]]
"$app/gillham" init >/dev/null
"$app/gillham" squawk 0620 | grep -q '^altitude 0 ft'
echo "package builds, declares its libraries and runs unpacked"
