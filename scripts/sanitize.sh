#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (leak checking on) into build-asan and runs the whole test suite there.
# Fails on any failing test and on any sanitizer report, including reports
# from the programs and helpers the tests start. Clang's runtime writes every
# kind of report to its log file; GCC's sends UndefinedBehaviorSanitizer's to
# standard error, where a test that captures a child's output would hide it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh dev
build=build-asan
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
      -DBRANNEX_SANITIZE=address,undefined >/dev/null
cmake --build "$build" --parallel

# Every process writes its report to a file of its own, so a report from a
# child whose output a test swallowed still fails the run.
reports="$PWD/$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Some tests give up root, and their reports must land here too.
chmod 1777 "$reports"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"

status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" || status=$?

if compgen -G "$reports/*" >/dev/null; then
    echo "Sanitizer reports:" >&2
    for report in "$reports"/*; do
        echo "--- $report" >&2
        cat "$report" >&2
    done
    status=1
fi
exit $status
