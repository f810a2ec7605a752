#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one.
#
#   scripts/fuzz.sh                      # each target for its bounded count of runs (as CI does)
#   scripts/fuzz.sh --time 600           # each target for 600 seconds
#   scripts/fuzz.sh --time 600 altitude  # only the named targets
#   scripts/fuzz.sh --merge ...          # afterwards, keep new interesting inputs in fuzz/corpus
#
# Each run starts from the corpus kept in fuzz/corpus/<target> and every input
# in fuzz/regressions/<target>. An input that crashes a target is copied into
# fuzz/regressions/<target>/ (commit it with the fix: the test suite replays
# it from then on) and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=""
merge=false
targets=()
while [[ $# -gt 0 ]]; do
    case "$1" in
    --time) seconds=$2; shift 2 ;;
    --merge) merge=true; shift ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
    esac
done

# Runs per target when no time is given. The text readers and the report
# parser run tens of thousands of inputs a second. The unkeyed chart file runs
# a few thousand: each input is written out and opened by the engine. The keyed
# chart file derives its key afresh on every open (PBKDF2, 64000 iterations in
# SQLCipher 3), about a tenth of a second, so it gets a few hundred runs; the
# unkeyed target covers the page parser behind it in depth. The Mode S reader
# refuses most inputs by exception, about 5000 a second, so it gets 100000.
declare -A runs=(
    [altitude]=200000
    [squawk]=200000
    [bittext]=200000
    [modesmessage]=100000
    [a429word]=200000
    [reportdefinition]=200000
    [chartdatabase]=200000
    [chartdatabase_keyed]=300
    [serialmessage]=200000
)
declare -A options=(
    [reportdefinition]="-dict=fuzz/dictionaries/reportdefinition.dict -max_len=8192"
    [chartdatabase]="-max_len=16384"
    [chartdatabase_keyed]="-max_len=8192"
)
all=(altitude squawk bittext modesmessage a429word reportdefinition chartdatabase chartdatabase_keyed serialmessage)
[[ ${#targets[@]} -gt 0 ]] || targets=("${all[@]}")
for target in "${targets[@]}"; do
    [[ -n "${runs[$target]:-}" ]] || { echo "fuzz.sh: unknown target '$target' (${all[*]})" >&2; exit 2; }
done

scripts/install-deps.sh dev
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRANNEX_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target brannex_fuzzers >/dev/null

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for target in "${targets[@]}"; do
    work="$build/fuzz-work/$target"
    artifacts="$build/fuzz-artifacts/$target"
    regressions="fuzz/regressions/$target"
    mkdir -p "$work" "$artifacts"
    rm -f "$artifacts"/*
    if [[ -n "$seconds" ]]; then
        limit=(-max_total_time="$seconds")
    else
        limit=(-runs="${runs[$target]}")
    fi
    inputs=(fuzz/corpus/"$target")
    [[ -d "$regressions" ]] && inputs+=("$regressions")
    log="$build/fuzz-logs/$target.log"
    mkdir -p "$(dirname "$log")"
    start=$SECONDS
    # shellcheck disable=SC2086
    if "$build/bin/fuzz_$target" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" ${options[$target]:-} "$work" "${inputs[@]}" >"$log" 2>&1; then
        done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -1 || true)
        echo "fuzz_$target: ${done_line:-finished} ($((SECONDS - start)) s), no crash"
    else
        echo "fuzz_$target: FAILED after $((SECONDS - start)) s; log $log" >&2
        grep -E 'ERROR|SUMMARY|runtime error|^[a-z ]+: ' "$log" | head -20 >&2 || true
        mkdir -p "$regressions"
        for crash in "$artifacts"/*; do
            [[ -f "$crash" ]] || continue
            kept="$regressions/$(basename "$crash" | cut -d- -f1)-$(sha1sum "$crash" | cut -c1-16)"
            cp "$crash" "$kept"
            echo "  kept the input as $kept" >&2
        done
        failed+=("$target")
    fi
    if $merge; then
        "$build/bin/fuzz_$target" -merge=1 ${options[$target]:-} fuzz/corpus/"$target" "$work" \
            >"$build/fuzz-logs/$target.merge.log" 2>&1
        echo "  corpus fuzz/corpus/$target: $(find fuzz/corpus/"$target" -type f | wc -l) inputs"
    fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz.sh: crashes in ${failed[*]}" >&2
    exit 1
fi
