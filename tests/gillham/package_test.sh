#!/usr/bin/env bash
# Builds the Debian package from the build tree, checks what it declares and
# holds, validates its desktop entry, metadata and layout, and runs the
# programs from its unpacked files as an ordinary user, who gets the chart in
# the per-user directory, and as root, who keeps it beside the programs.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
brannex_pid=
cleanup() {
    [[ -n $brannex_pid ]] && kill "$brannex_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/brannex_*_amd64.deb 2>/dev/null || ls "$work"/out/brannex_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsqlcipher0 libqt6widgets6 libqt6svg6 libqt6serialport6 fonts-liberation; do
    [[ "$depends" == *"$needed"* ]] || fail "package does not depend on $needed: $depends"
done
dpkg-deb -f "$deb" Description | sed -n 2p | grep -q . || fail "package has no extended description"

chmod 755 "$work"
dpkg-deb -x "$deb" "$work/root"
root=$work/root
app=$root/opt/brannex/bin
share=$root/usr/share
for file in opt/brannex/bin/brannex opt/brannex/bin/gillham opt/brannex/bin/rptGreyCode.rpt \
            usr/share/applications/brannex.desktop usr/share/metainfo/brannex.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/brannex.svg \
            usr/share/icons/hicolor/48x48/apps/brannex.png \
            usr/share/icons/hicolor/256x256/apps/brannex.png \
            usr/share/man/man1/brannex.1.gz usr/share/man/man1/gillham.1.gz \
            usr/share/bash-completion/completions/gillham \
            usr/share/doc/brannex/copyright usr/share/doc/brannex/changelog.gz; do
    [[ -e "$root/$file" ]] || fail "package lacks $file"
done
[[ $(readlink "$root/usr/bin/gillham") == /opt/brannex/bin/gillham ]] || fail "no /usr/bin/gillham link"
grep -qx 'Exec=/opt/brannex/bin/brannex' "$share/applications/brannex.desktop" ||
    fail "the desktop entry does not start /opt/brannex/bin/brannex"
for size in 48 256; do
    file "$share/icons/hicolor/${size}x${size}/apps/brannex.png" | grep -q "PNG image data, $size x $size" ||
        fail "the ${size} px icon is not a ${size} x ${size} PNG"
done
zcat "$share/man/man1/gillham.1.gz" | grep -q '^\.SH SYNOPSIS' || fail "gillham(1) has no synopsis"
zcat "$share/man/man1/gillham.1.gz" | grep -q 'linecheck' || fail "gillham(1) lacks the commands"
zcat "$share/man/man1/brannex.1.gz" | grep -q 'local/share/brannex' || fail "brannex(1) lacks the per-user directory"

# The completion offers the commands, --format values and options.
completions() {
    bash -c 'source /usr/share/bash-completion/bash_completion 2>/dev/null || true
             source "$1"; shift
             COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
             _gillham; echo "${COMPREPLY[*]}"' _ "$share/bash-completion/completions/gillham" "$@"
}
if [[ -e /usr/share/bash-completion/bash_completion ]]; then
    [[ $(completions "$app/gillham" li) == linecheck ]] || fail "completion of 'li': $(completions "$app/gillham" li)"
    [[ $(completions "$app/gillham" chart --format "") == "csv tsv json" ]] || fail "no --format completion"
    [[ $(completions "$app/gillham" alt --js) == --json ]] || fail "no option completion"
fi

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$share/applications/brannex.desktop"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$share/metainfo/brannex.metainfo.xml" >/dev/null ||
        fail "$(appstreamcli validate --no-net "$share/metainfo/brannex.metainfo.xml")"
fi
if command -v lintian >/dev/null; then
    # Keeping the programs under /opt is the package's choice; nothing else may be an error.
    report=$(lintian --allow-root "$deb" 2>&1 || true)
    [[ $report == *"E: brannex: dir-or-file-in-opt"* ]] || fail "lintian did not check the package: $report"
    errors=$(grep '^E: ' <<<"$report" | grep -v ' dir-or-file-in-opt ' || true)
    [[ -z $errors ]] || fail "lintian: $errors"
fi

# An ordinary user, who may not write the program directory, gets the chart
# in the per-user directory. Root is run as nobody; anyone else as themself
# with the program directory made read-only.
home=$work/home
mkdir -p "$home/first" "$home/second" "$home/xdg"
as_user=(env)
if [[ $(id -u) -eq 0 ]]; then
    chown nobody "$home/first" "$home/second" "$home/xdg"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env)
else
    chmod a-w "$app"
fi
user() {
    local user_home=$1
    shift
    "${as_user[@]}" HOME="$user_home" XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen "$@"
}
per_user=$home/first/.local/share/brannex
out=$(user "$home/first" "$app/gillham" init)
[[ $out == "created $per_user/MSGRYDAT.vbx with 1281 chart rows" ]] || fail "gillham init as a user: $out"
user "$home/first" "$app/gillham" alt 23000 | grep -q 'squawk 5020' || fail "gillham alt 23000 as a user"
[[ ! -e $app/MSGRYDAT.vbx ]] || fail "the user's chart went into the program directory"
user "$home/xdg" env XDG_DATA_HOME="$home/xdg/data" "$app/gillham" init >/dev/null
[[ -e $home/xdg/data/brannex/MSGRYDAT.vbx ]] || fail "gillham init ignored XDG_DATA_HOME"

# The window, on its first start for a user, creates the chart there and opens it.
# Started directly, not through the shell function, so that $! is brannex
# itself (setpriv and env exec into it) and the kill below reaches it.
"${as_user[@]}" HOME="$home/second" XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen "$app/brannex" \
    >"$work/brannex.log" 2>&1 &
brannex_pid=$!
marker=
for ((i = 0; i < 1200; ++i)); do
    kill -0 "$brannex_pid" 2>/dev/null || fail "brannex ended: $(cat "$work/brannex.log")"
    marker=$(user "$home/second" "$app/gillham" marker 2>/dev/null || true)
    [[ $marker == "in-use marker: set" ]] && break
    sleep 0.1
done
[[ $marker == "in-use marker: set" ]] || fail "brannex did not open a chart in the per-user directory within 120 s"
[[ -e $home/second/.local/share/brannex/MSGRYDAT.vbx ]] || fail "brannex made no per-user chart"
kill "$brannex_pid"
wait "$brannex_pid" 2>/dev/null || true
brannex_pid=
[[ $(id -u) -eq 0 ]] || chmod u+w "$app"

# Root, or the owner, may write the program directory: the chart goes there as before.
if [[ $(id -u) -eq 0 ]]; then
    HOME="$home/root" "$app/gillham" init >/dev/null
    [[ -e $app/MSGRYDAT.vbx ]] || fail "root's chart is not beside the programs"
    HOME="$home/root" "$app/gillham" squawk 0620 | grep -q '^altitude 0 ft'
fi
echo "package builds, validates, and runs unpacked for an ordinary user and for root"
