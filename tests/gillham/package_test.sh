#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks what it declares
# and holds (lintian --pedantic clean, no override), its desktop entry and
# metadata; then installs it with apt-get into a throwaway root and runs the
# installed programs there as two ordinary users and root: each one's chart
# lands in their own per-user directory, nothing is written under /usr, the
# windows ask for DejaVu Sans by name, and remove and purge leave the root as
# it was.
#
# The root is not made by debootstrap: CI runs as root but usually without a
# network. It is built from this machine's own installed files instead: the
# libraries the programs and their Qt plugins load, the two font packages the
# package depends on, the font configuration, and a copy of dpkg's database,
# so apt-get finds the package's dependencies installed and installs just the
# package, through dpkg --root. The programs then run in it through chroot,
# where they lie in /usr/bin as on a real installation.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
[[ $(id -u) -eq 0 ]] || { echo "needs root, to install into a throwaway root and chroot there"; exit 77; }
# A sanitized build is never shipped: its programs lack the hardening the
# package is checked for and need /proc, which the root does not have.
if grep -q '^BRANNEX_SANITIZE:[A-Z]*=..*' "$build_dir/CMakeCache.txt"; then
    echo "a sanitized build is not packaged"
    exit 77
fi
command -v lintian >/dev/null || { echo "lintian is missing (scripts/install-deps.sh test)" >&2; exit 1; }
work=$(mktemp -d)
brannex_pid=
cleanup() {
    [[ -n $brannex_pid ]] && kill "$brannex_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*" >&2; exit 1; }
id=com.veskaro.Brannex
chroot=$(command -v chroot) || fail "chroot is missing"

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/brannex_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsqlcipher0 libqt6widgets6 libqt6svg6 libqt6serialport6 fonts-liberation \
              fonts-dejavu-core; do
    [[ "$depends" == *"$needed"* ]] || fail "package does not depend on $needed: $depends"
done
dpkg-deb -f "$deb" Description | sed -n 2p | grep -q . || fail "package has no extended description"

# What the package holds: everything under /usr, nothing under /opt, no override.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
grep -v '^\./usr/' <<<"$contents" | grep -vx '\./' && fail "package holds files outside /usr"
grep -q 'lintian/overrides' <<<"$contents" && fail "package carries a lintian override"
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
share=$unpacked/usr/share
for file in usr/bin/brannex usr/bin/gillham usr/share/brannex/rptGreyCode.rpt \
            usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/$id.svg \
            usr/share/icons/hicolor/48x48/apps/$id.png \
            usr/share/icons/hicolor/256x256/apps/$id.png \
            usr/share/man/man1/brannex.1.gz usr/share/man/man1/gillham.1.gz \
            usr/share/bash-completion/completions/gillham \
            usr/share/doc/brannex/copyright usr/share/doc/brannex/changelog.gz \
            usr/share/doc/brannex/examples/correspondence-test.json \
            usr/share/doc/brannex/README.md.gz; do
    [[ -e "$unpacked/$file" ]] || fail "package lacks $file"
done
grep -qx 'Exec=/usr/bin/brannex' "$share/applications/$id.desktop" ||
    fail "the desktop entry does not start /usr/bin/brannex"
grep -qx "Icon=$id" "$share/applications/$id.desktop" || fail "the desktop entry's icon is not $id"
grep -q "<id>$id</id>" "$share/metainfo/$id.metainfo.xml" || fail "the AppStream id is not $id"
grep -q '<project_license>MIT</project_license>' "$share/metainfo/$id.metainfo.xml" ||
    fail "the AppStream metadata does not say MIT"
# The package's description and the AppStream metadata name each tool, not
# the conversions alone.
description=$(dpkg-deb -f "$deb" Description | tr -s ' \n' ' ')
metainfo=$(tr -s ' \n' ' ' <"$share/metainfo/$id.metainfo.xml")
for tool in "Mode S" "serial altitude encoders" "ARINC 429" "encoder harness" \
            "correspondence test"; do
    [[ $description == *"$tool"* ]] || fail "the package's description does not name $tool"
    [[ $metainfo == *"$tool"* ]] || fail "the AppStream metadata does not name $tool"
done
grep -qx 'License: Expat' "$share/doc/brannex/copyright" || fail "the copyright file states no licence"
for size in 48 256; do
    file "$share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "PNG image data, $size x $size" ||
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
    [[ $(completions "$unpacked/usr/bin/gillham" li) == linecheck ]] || fail "completion of 'li': $(completions "$unpacked/usr/bin/gillham" li)"
    [[ $(completions "$unpacked/usr/bin/gillham" chart --format "") == "csv tsv json" ]] || fail "no --format completion"
    [[ $(completions "$unpacked/usr/bin/gillham" alt --js) == --json ]] || fail "no option completion"
fi

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$share/applications/$id.desktop"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >/dev/null ||
        fail "$(appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml")"
fi
# No error and no warning, pedantic tags included; lintian itself exits 0.
# Of the notes, none on hardening, stray sections, keywords or /opt.
report=$(lintian --pedantic --info --allow-root "$deb" 2>&1) || fail "lintian failed: $report"
findings=$(grep -E '^(E|W): ' <<<"$report" || true)
[[ -z $findings ]] || fail "lintian: $findings"
findings=$(grep -E ' (hardening-[a-z-]*|binary-has-unneeded-section|desktop-entry-lacks-[a-z-]*|dir-or-file-in-opt) ' \
           <<<"$report" || true)
[[ -z $findings ]] || fail "lintian: $findings"

# The throwaway root, from this machine's installed files. Merged /usr, as on
# Debian 12: /bin, /lib and /lib64 are links into /usr.
root=$work/root
mkdir -p "$root"/usr/{bin,lib,lib64,sbin} "$root"/{etc,tmp,home}
for dir in bin lib lib64 sbin; do ln -s "usr/$dir" "$root/$dir"; done
chmod 755 "$work" "$root"
chmod 1777 "$root/tmp"
copy_in() { # each file to the same place in the root, by its directory's real path
    local file dir
    for file in "$@"; do
        dir=$(realpath "$(dirname "$file")")
        mkdir -p "$root$dir"
        cp -L "$file" "$root$dir/"
    done
}
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
loaded=("$unpacked/usr/bin/brannex" "$unpacked/usr/bin/gillham" "$plugins/platforms/libqoffscreen.so"
        "$plugins/imageformats/libqsvg.so" "$plugins/iconengines/libqsvgicon.so")
mapfile -t libraries < <(for object in "${loaded[@]}"; do ldd "$object" | grep -o '/[^ ]*'; done | sort -u)
copy_in "${libraries[@]}" "${loaded[@]:2}"
cp /etc/passwd /etc/group "$root/etc/"
cp -r /etc/fonts "$root/etc/"
# As on a minimal Debian, the generic sans-serif face is a monospace one, so
# a window that asks for no face by name is drawn in it.
cat >"$root/etc/fonts/conf.d/52-minimal-sans.conf" <<'FONTCONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias><family>sans-serif</family><prefer><family>Liberation Mono</family></prefer></alias>
</fontconfig>
FONTCONF
mkdir -p "$root/usr/share"
cp -r /usr/share/fontconfig "$root/usr/share/"
for package in fonts-liberation fonts-dejavu-core; do
    while read -r file; do
        [[ -f $file && ! -L $file ]] && copy_in "$file"
    done < <(dpkg -L "$package")
done
# dpkg's database: every host package installed, each with its file list;
# no triggers, whose programs the root does not hold.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log/apt" \
         "$root/var/lib/apt/lists/partial" "$root/var/cache/apt/archives/partial" \
         "$root"/etc/apt/{apt.conf.d,preferences.d,sources.list.d}
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
cp /var/lib/dpkg/info/*.list "$root/var/lib/dpkg/info/"
touch "$root/var/lib/dpkg/available" "$root/etc/apt/sources.list"
cp "$deb" "$work/"
apt_in_root() {
    (cd "$work" && env DEBIAN_FRONTEND=noninteractive apt-get -q -y \
        -o Dir="$root" -o Dir::Etc="$root/etc/apt" -o Dir::State::status="$root/var/lib/dpkg/status" \
        -o DPkg::Options::=--root="$root" -o DPkg::Options::=--log=/dev/null \
        -o APT::Sandbox::User=root -o Debug::NoLocking=1 "$@")
}
# What the root holds outside what apt and dpkg keep for themselves and the
# users' own homes and scratch space.
root_files() {
    (cd "$root" && find . \( -path ./var -o -path './home/*' -o -path './tmp/*' \) -prune -o -print |
        sort)
}
root_files >"$work/before"
apt_in_root install "./$(basename "$deb")" >"$work/apt.log" 2>&1 || fail "apt-get install: $(cat "$work/apt.log")"
[[ -x $root/usr/bin/gillham && -e $root/usr/share/brannex/rptGreyCode.rpt ]] ||
    fail "apt-get installed no programs: $(cat "$work/apt.log")"
[[ ! -e $root/opt ]] || fail "the package made /opt"
usr_state() { (cd "$root/usr" && find . -printf '%p %s %T@ %m %U\n' | sort); }
usr_state >"$work/usr-installed"

# Root first: a chart root made beside the programs would shadow every user's.
# Then two ordinary users, nobody and an unnamed uid, each in their own home.
declare -A user_ids=([root]=0:0 [first]=nobody:nogroup [second]=4242:4242)
declare -A owner=([root]=0 [first]=nobody [second]=4242)
in_root() { # NAME COMMAND...: as that user, in the root, with HOME /home/NAME
    local name=$1
    shift
    env -i HOME="/home/$name" PATH=/usr/bin QT_QPA_PLATFORM=offscreen ${xdg:+XDG_DATA_HOME=$xdg} \
        "$chroot" --userspec="${user_ids[$name]}" "$root" "$@"
}
for name in root first second; do
    mkdir -p "$root/home/$name"
    chown "${owner[$name]}" "$root/home/$name"
done
xdg=/home/root/data
out=$(in_root root /usr/bin/gillham init) || fail "gillham init as root: $out"
[[ $out == "created /home/root/data/brannex/MSGRYDAT.vbx with 1281 chart rows" ]] ||
    fail "root's chart did not go to its \$XDG_DATA_HOME: $out"
# The programs stay the program's own files in a root with no /proc: root,
# who may write them, gets no PDF written over one.
out=$(in_root root /usr/bin/gillham report --pdf /usr/bin/brannex 2>&1) &&
    fail "gillham report --pdf wrote over /usr/bin/brannex: $out"
[[ $out == *"/usr/bin/brannex is the program brannex; choose another file" ]] ||
    fail "gillham report --pdf onto /usr/bin/brannex: $out"
xdg=
for name in first second; do
    out=$(in_root "$name" /usr/bin/gillham init 2>&1) || fail "gillham init as $name: $out"
    [[ $out == "created /home/$name/.local/share/brannex/MSGRYDAT.vbx with 1281 chart rows" ]] ||
        fail "gillham init as $name: $out"
    out=$(in_root "$name" /usr/bin/gillham alt 23000 2>&1) || fail "gillham alt as $name: $out"
    [[ $out == *"squawk 5020" ]] || fail "gillham alt 23000 as $name: $out"
    # The installed report definition, from /usr/share/brannex.
    out=$(in_root "$name" /usr/bin/gillham report --pdf "/home/$name/chart.pdf" 2>&1) ||
        fail "gillham report as $name: $out"
    [[ $out == *"from /usr/share/brannex/rptGreyCode.rpt" ]] || fail "gillham report as $name: $out"
    # The installed example test description, as it is.
    out=$(in_root "$name" /usr/bin/gillham test start \
          /usr/share/doc/brannex/examples/correspondence-test.json 2>&1) ||
        fail "gillham test start of the installed example as $name: $out"
    [[ $out == "test 1 started"* ]] || fail "gillham test start of the installed example as $name: $out"
done
[[ $(stat -c %u "$root/home/second/.local/share/brannex/brannex.conf") -eq 4242 ]] ||
    fail "the second user's settings are not theirs"

# The window, on a user's first start, makes the chart in their per-user
# directory, and asks fontconfig for DejaVu Sans by name (a strong family
# first in a match pattern), not for a generic face.
rm -r "$root/home/second/.local/share/brannex"
env -i HOME=/home/second PATH=/usr/bin QT_QPA_PLATFORM=offscreen FC_DEBUG=1 \
    "$chroot" --userspec=4242:4242 "$root" /usr/bin/brannex >"$work/brannex.log" 2>&1 &
brannex_pid=$!
marker=
for ((i = 0; i < 1200; ++i)); do
    kill -0 "$brannex_pid" 2>/dev/null || fail "brannex ended: $(tail -5 "$work/brannex.log")"
    marker=$(in_root second /usr/bin/gillham marker 2>/dev/null || true)
    [[ $marker == "in-use marker: set" ]] && break
    sleep 0.1
done
[[ $marker == "in-use marker: set" ]] || fail "brannex opened no chart in the per-user directory within 120 s"
kill "$brannex_pid"
wait "$brannex_pid" 2>/dev/null || true
brannex_pid=
[[ -e $root/home/second/.local/share/brannex/MSGRYDAT.vbx ]] || fail "brannex made no per-user chart"
grep -q $'^\tfamily: "DejaVu Sans"(s) "' "$work/brannex.log" ||
    fail "brannex never asked for DejaVu Sans by name: $(grep -m3 $'^\tfamily:' "$work/brannex.log")"

# The report preview, as gillham shows it, asks for the same face.
env -i HOME=/home/first PATH=/usr/bin QT_QPA_PLATFORM=offscreen FC_DEBUG=1 \
    "$chroot" --userspec=nobody:nogroup "$root" /usr/bin/gillham report --preview \
    >"$work/preview.log" 2>&1 &
brannex_pid=$!
asked=false
for ((i = 0; i < 1200; ++i)); do
    grep -q $'^\tfamily: "DejaVu Sans"(s) "' "$work/preview.log" && { asked=true; break; }
    kill -0 "$brannex_pid" 2>/dev/null || break
    sleep 0.1
done
kill "$brannex_pid" 2>/dev/null || true
wait "$brannex_pid" 2>/dev/null || true
brannex_pid=
$asked || fail "the report preview never asked for DejaVu Sans by name: $(grep -m3 $'^\tfamily:' "$work/preview.log")"

usr_state >"$work/usr-after"
diff "$work/usr-installed" "$work/usr-after" >&2 || fail "the programs wrote under /usr"

# Remove takes away everything the package made and nothing else; purge
# then works. It is dpkg's: a package with no conffiles is forgotten on
# remove, and apt knows a local .deb only while it is installed.
apt_in_root remove brannex >"$work/apt.log" 2>&1 || fail "apt-get remove: $(cat "$work/apt.log")"
root_files >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "apt-get remove left or took files"
dpkg --root="$root" --log=/dev/null --purge brannex >"$work/dpkg.log" 2>&1 ||
    fail "dpkg --purge after remove: $(cat "$work/dpkg.log")"
status=$(dpkg --root="$root" -s brannex 2>/dev/null | grep '^Status:' || true)
[[ -z $status || $status == *not-installed* ]] || fail "brannex still known to dpkg after purge: $status"
echo "package builds and is lintian clean; installed, each user and root get their own chart," \
     "nothing is written under /usr, the window asks for DejaVu Sans," \
     "the installed example test description starts a test; remove and purge are clean"
