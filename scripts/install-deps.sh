#!/usr/bin/env bash
# Installs the Debian packages the project needs, and nothing when they are
# all there already. Usage: scripts/install-deps.sh [run|test|screenshots|dev]
# A user who is not root and has no sudo is told what to run as root instead.
set -euo pipefail

profile=${1:-run}

# fonts-dejavu-core holds DejaVu Sans, the face the windows ask for by name.
# The build is the one the README's packaging step makes the package from:
# cpack's Debian generator runs file (and dpkg-shlibdeps, which build-essential
# brings with dpkg-dev).
build=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev qt6-serialport-dev
       libsqlcipher-dev libgl-dev fonts-liberation fonts-dejavu-core help2man librsvg2-bin file)
test_extra=(xvfb xauth poppler-utils dpkg-dev strace desktop-file-utils appstream lintian
            bash-completion)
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

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        echo "install-deps.sh: these packages are missing: ${missing[*]}" >&2
        echo "There is no sudo here; install them as root with:" >&2
        echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
        echo "then run this again." >&2
        exit 1
    fi
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    -o Dpkg::Progress-Fancy=1 "${missing[@]}"
