#!/usr/bin/env bash
# Installs what is missing, builds with the tests and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
# A compiler warning fails the build here, so none lands.
scripts/build.sh build-test -DBUILD_TESTING=ON -DBRANNEX_WERROR=ON
ctest --test-dir build-test --output-on-failure --parallel "$(nproc)"
