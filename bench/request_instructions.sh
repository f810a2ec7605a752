#!/usr/bin/env bash
# Instructions per conversion request (fresh recordset, full scan), counted
# by callgrind inside the request alone: the tool answers N lines per mode
# through one request each, and the count of RunConversionRequest's calls,
# chart set-up and key derivation excluded, is divided by N.
# Usage: bench/request_instructions.sh [BUILD_DIR] [N]
set -euo pipefail
build=${1:-build-bench}
lines=${2:-200}
gillham="$build/bin/gillham"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$gillham" init --dir "$work/app" >/dev/null
count() { # mode, one entry
    for _ in $(seq "$lines"); do echo "$2"; done >"$work/in.txt"
    valgrind --tool=callgrind --callgrind-out-file="$work/cg" \
        --toggle-collect='conversion::RunConversionRequest*' \
        "$gillham" "$1" - --per-request --dir "$work/app" <"$work/in.txt" >/dev/null 2>&1
    local total
    total=$(awk '/^summary:/ {print $2}' "$work/cg")
    printf '  request %-8s %9d instructions per request (%d requests)\n' "$1" \
        $((total / lines)) "$lines"
}
count alt 23049
count squawk 5020
count code 00101000010
