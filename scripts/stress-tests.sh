#!/usr/bin/env bash
# Runs the whole suite again and again, as many tests at once as there are
# cores, while a busy loop on every core starves them of time: a test that
# leans on timing fails here. Not part of CI.
# Usage: scripts/stress-tests.sh [LOOPS] [BUILD_DIR]   (20 loops, build-stress)
set -euo pipefail
cd "$(dirname "$0")/.."
loops=${1:-20}
build_dir=${2:-build-stress}
cores=$(nproc)

scripts/install-deps.sh test
scripts/build.sh "$build_dir" -DBUILD_TESTING=ON

hogs=()
stop_hogs() {
    local pid
    for pid in "${hogs[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap stop_hogs EXIT
trap 'exit 130' INT TERM
for ((i = 0; i < cores; ++i)); do
    (while :; do :; done) &
    hogs+=($!)
done

log_dir="$build_dir/stress"
rm -rf "$log_dir"
mkdir -p "$log_dir"
failed_loops=0
for ((loop = 1; loop <= loops; ++loop)); do
    start=$SECONDS
    if ctest --test-dir "$build_dir" --output-on-failure --parallel "$cores" \
        >"$log_dir/loop-$loop.log" 2>&1; then
        echo "loop $loop/$loops: passed in $((SECONDS - start)) s"
    else
        failed_loops=$((failed_loops + 1))
        echo "loop $loop/$loops: FAILED in $((SECONDS - start)) s:" \
            "$(sed -n 's/^[0-9]*:\([^:]*\).*/\1/p' \
                "$build_dir/Testing/Temporary/LastTestsFailed.log" | tr '\n' ' ')"
        cp "$build_dir/Testing/Temporary/LastTestsFailed.log" "$log_dir/loop-$loop.failed"
    fi
done

echo "$((loops - failed_loops)) of $loops loops passed; logs in $log_dir"
if [[ $failed_loops -gt 0 ]]; then
    echo "tests that failed, with the number of loops they failed in:"
    cat "$log_dir"/loop-*.failed | sed 's/^[0-9]*://' | sort | uniq -c | sort -rn
    exit 1
fi
