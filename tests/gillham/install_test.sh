#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs
# there. The prefix is not the one the build was configured with, so this is a
# copied folder, not an installed copy: the tool sets up its application
# directory beside itself, and finds the report in share/brannex.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
id=com.veskaro.Brannex
for file in bin/brannex bin/gillham share/brannex/rptGreyCode.rpt share/applications/$id.desktop \
            share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
            share/icons/hicolor/256x256/apps/$id.png share/metainfo/$id.metainfo.xml \
            share/man/man1/brannex.1.gz share/man/man1/gillham.1.gz \
            share/bash-completion/completions/gillham \
            share/doc/brannex/examples/correspondence-test.json share/doc/brannex/README.md.gz; do
    [[ -e "$prefix/$file" ]] || { echo "missing after install: $file" >&2; exit 1; }
done
"$prefix/bin/gillham" --version | grep -q '^gillham 1.0.0$'
"$prefix/bin/brannex" --version | grep -q '^brannex 1.0.0$'
# The desktop entry and the rest stay under the prefix, naming the program there.
grep -qx "Exec=$prefix/bin/brannex" "$prefix/share/applications/$id.desktop"
[[ ! -e "$prefix/usr" ]]
[[ ! -e "$prefix/bin/rptGreyCode.rpt" ]]
"$prefix/bin/gillham" init >/dev/null
[[ -e "$prefix/bin/MSGRYDAT.vbx" ]]
"$prefix/bin/gillham" alt 23049 | grep -q 'squawk 5020'
"$prefix/bin/gillham" check >/dev/null
"$prefix/bin/gillham" report --pdf "$prefix/chart.pdf" >/dev/null 2>&1
head -c 5 "$prefix/chart.pdf" | grep -q '%PDF-'
# The installed example test description starts a test as it is.
"$prefix/bin/gillham" test start "$prefix/share/doc/brannex/examples/correspondence-test.json" |
    grep -q '^test 1 started$'
# The desktop program comes up and keeps running until it is stopped.
rc=0
# A brannex that does not end on the stop is killed after 20 s more, and said so.
QT_QPA_PLATFORM=offscreen timeout -k 20 3 "$prefix/bin/brannex" >/dev/null 2>&1 || rc=$?
[[ $rc -ne 137 ]] || { echo "brannex did not end when stopped" >&2; exit 1; }
[[ $rc -eq 124 ]] || { echo "brannex ended on its own with $rc" >&2; exit 1; }
echo "installed programs run"
