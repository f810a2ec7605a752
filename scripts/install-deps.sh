#!/usr/bin/env bash
# Installs the Debian packages the project needs, and nothing when they are
# all there already. Usage: scripts/install-deps.sh [run|test|screenshots|dev]
set -euo pipefail

profile=${1:-run}

build=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev qt6-serialport-dev
       libsqlcipher-dev libgl-dev fonts-liberation help2man librsvg2-bin)
test_extra=(xvfb xauth poppler-utils dpkg-dev strace desktop-file-utils appstream lintian
            bash-completion file)
screenshot_extra=(xvfb xauth xdotool imagemagick poppler-utils socat)
dev_extra=(libbenchmark-dev clang clang-format clang-tidy libclang-rt-14-dev python3 xdotool socat
           libxcb1-dev valgrind)

case "$profile" in
run) wanted=("${build[@]}") ;;
test) wanted=("${build[@]}" "${test_extra[@]}") ;;
screenshots) wanted=("${build[@]}" "${screenshot_extra[@]}") ;;
dev) wanted=("${build[@]}" "${test_extra[@]}" "${dev_extra[@]}") ;;
*) echo "install-deps.sh: unknown profile '$profile' (run, test, screenshots or dev)" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
