#!/usr/bin/env bash
# scripts/install-deps.sh for a user who is not root and has no sudo, with
# packages missing: for each profile it names them and the command to run as
# root, exits 1, and runs no apt-get. Before, it stopped at "sudo: command not
# found" (127).
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || fail "needs root to run the script as nobody"
command -v sudo >/dev/null && echo "sudo is installed; a PATH without it stands in" >&2

# A PATH of only what the script calls: dpkg-query says nothing is installed,
# apt-get leaves a mark when it is called; no sudo.
# apt-get's mark goes where nobody may write, so a call would show. The
# script runs from a copy: the checkout may lie where nobody cannot read
# (under /root, or a directory made by mktemp).
mkdir "$work/bin" "$work/mark"
for tool in bash env id cat; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\ntouch %s/mark/apt-ran\n' "$work" >"$work/bin/apt-get"
cp "$source_dir/scripts/install-deps.sh" "$work/install-deps.sh"
chmod 755 "$work" "$work/bin" "$work/bin/dpkg-query" "$work/bin/apt-get" "$work/install-deps.sh"
chmod 1777 "$work/mark"

# Each profile names what it lacks, and what it installs is enough for what
# it is for: run builds build/, from which the README's packaging step makes
# the package, and cpack's Debian generator needs file; test builds and checks
# the package too.
declare -A needs=([run]="fonts-dejavu-core help2man file" [test]="file lintian xvfb bash-completion"
                  [screenshots]="file xdotool socat" [dev]="file clang-tidy lintian")
for profile in run test screenshots dev; do
    rc=0
    setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH="$work/bin" \
        "$work/bin/bash" "$work/install-deps.sh" "$profile" >"$work/out" 2>"$work/err" || rc=$?
    err=$(cat "$work/err")
    [[ $rc -eq 1 ]] || fail "install-deps.sh $profile without sudo exited with $rc: $err"
    [[ $err != *"command not found"* ]] || fail "install-deps.sh $profile called a missing command: $err"
    command=$(grep -o 'apt-get update && apt-get install --no-install-recommends .*' <<<"$err") ||
        fail "install-deps.sh $profile did not name the command and packages: $err"
    for package in ${needs[$profile]}; do
        [[ " $command " == *" $package "* ]] ||
            fail "install-deps.sh $profile does not install $package: $command"
    done
    [[ ! -e $work/mark/apt-ran ]] || fail "install-deps.sh $profile ran apt-get without root"
done
echo "install-deps.sh without sudo names, for each profile, the packages and the command to run as root"
