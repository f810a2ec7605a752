#!/usr/bin/env bash
# scripts/run.sh without a display ends at once, saying what to do, before it
# installs or builds anything; with a display (X, Wayland) or a Qt platform of
# its own it goes on to install, build and start the window. It runs from a
# copy whose install, build and programs only leave a mark.
# Usage: run_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

mkdir -p "$work/tree/scripts" "$work/tree/build/bin"
cp "$source_dir/scripts/run.sh" "$work/tree/scripts/"
for step in scripts/install-deps.sh scripts/build.sh build/bin/gillham build/bin/brannex; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/steps"\n' "$step" "$work" >"$work/tree/$step"
    chmod 755 "$work/tree/$step"
done

# environment | expected exit code | what stderr holds | the steps run
cases=(
    "|1|xvfb-run scripts/run.sh|"
    "DISPLAY=|1|neither DISPLAY nor WAYLAND_DISPLAY is set|"
    "DISPLAY=:99|0||scripts/install-deps.sh run;scripts/build.sh build -DBUILD_TESTING=OFF;build/bin/gillham init --dir build/bin;build/bin/brannex "
    "WAYLAND_DISPLAY=wayland-0|0||scripts/install-deps.sh run;scripts/build.sh build -DBUILD_TESTING=OFF;build/bin/gillham init --dir build/bin;build/bin/brannex "
    "QT_QPA_PLATFORM=offscreen|0||scripts/install-deps.sh run;scripts/build.sh build -DBUILD_TESTING=OFF;build/bin/gillham init --dir build/bin;build/bin/brannex "
)
for entry in "${cases[@]}"; do
    IFS='|' read -r environment want_rc want_err want_steps <<<"$entry"
    rm -f "$work/steps"
    rc=0
    start=$SECONDS
    env -i PATH=/usr/bin:/bin HOME="$work" $environment \
        timeout 20 bash "$work/tree/scripts/run.sh" >"$work/out" 2>"$work/err" || rc=$?
    err=$(cat "$work/err")
    steps=$(paste -sd ';' "$work/steps" 2>/dev/null || true)
    [[ $rc -eq $want_rc ]] || fail "run.sh with '$environment' exited with $rc, not $want_rc: $err"
    [[ $err == *"$want_err"* ]] || fail "run.sh with '$environment' did not say '$want_err': $err"
    [[ $steps == "$want_steps" ]] || fail "run.sh with '$environment' ran '$steps', not '$want_steps'"
    ((SECONDS - start < 5)) || fail "run.sh with '$environment' took $((SECONDS - start)) s"
done
echo "run.sh without a display ends at once naming xvfb-run; with one it installs, builds and starts"
