#!/usr/bin/env bash
# Static checks: every library whose headers a folder of src includes is
# linked by that folder's target; clang-format over every source file of the
# project, and clang-tidy with the checks of .clang-tidy over every
# translation unit. Fails on any missing link, and on any format or tidy
# finding that scripts/lint-baseline.txt does not list. The listed ones are
# older code waiting for its owner; when one is gone, the script says so, and
# the line can leave the list.
#
#   scripts/lint.sh                     # check
#   scripts/lint.sh --links             # the links alone (no build, a second)
#   scripts/lint.sh --update-baseline   # write the current findings as the baseline
#
# A finding is named by its file, check, message and the text of its source
# line, not the line number, so edits elsewhere in a file do not make it new.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
baseline=scripts/lint-baseline.txt
update=false
links_only=false
case "${1:-}" in
--update-baseline) update=true ;;
--links) links_only=true ;;
esac
$links_only || scripts/install-deps.sh dev

# Links: for each folder src/X with a target, every "LIB/..." that its .h and
# .cpp files include names a library that X's own CMakeLists.txt links
# (PUBLIC or PRIVATE), not one that only comes along through another. The
# targets are brannex_<folder>, except the programs gillham and brannex.
links_ok=true
python3 - "$root/src" <<'EOF' || links_ok=false
import os, re, sys
src = sys.argv[1]
programs = {"gillham", "brannex"}
target_of = lambda folder: folder if folder in programs else "brannex_" + folder
folders = sorted(f for f in os.listdir(src) if os.path.isfile(os.path.join(src, f, "CMakeLists.txt")))
include = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([A-Za-z0-9_]+)/', re.M)
defines = re.compile(r"\b(?:qt_)?add_(?:library|executable)\s*\(\s*([A-Za-z0-9_]+)")
links = re.compile(r"\btarget_link_libraries\s*\(\s*([A-Za-z0-9_]+)([^)]*)\)")
missing = 0
for folder in folders:
    cmake = os.path.join("src", folder, "CMakeLists.txt")
    text = re.sub(r"#[^\n]*", "", open(os.path.join(src, folder, "CMakeLists.txt")).read())
    targets = defines.findall(text)
    if not targets:
        continue
    target = target_of(folder)
    if target not in targets:
        print(f"links: {cmake} defines no target {target}", file=sys.stderr)
        missing += 1
        continue
    linked = set()
    for name, items in links.findall(text):
        if name == target:
            linked.update(items.split())
    for directory, _, names in sorted(os.walk(os.path.join(src, folder))):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            shown = os.path.relpath(path, os.path.dirname(src))
            for lib in sorted(set(include.findall(open(path, errors="replace").read()))):
                if lib == folder or lib not in folders:
                    continue
                if lib in programs:
                    print(f"links: {folder}: {shown} includes \"{lib}/...\", a header of the "
                          f"program {lib}", file=sys.stderr)
                    missing += 1
                elif target_of(lib) not in linked:
                    print(f"links: {folder}: {shown} includes \"{lib}/...\" but {cmake} does not "
                          f"link {target_of(lib)} to {target}", file=sys.stderr)
                    missing += 1
if missing:
    print(f"links: {missing} missing; add each library to the folder's target_link_libraries",
          file=sys.stderr)
    sys.exit(1)
print(f"links: {len(folders)} folders of src link every library they include")
EOF
if $links_only; then
    $links_ok
    exit
fi

build=build-lint
work=$build/lint
mkdir -p "$work"

# Format: every C++ file in the repository.
git ls-files '*.cpp' '*.h' >"$work/sources"
: >"$work/findings"
while read -r file; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || echo "format: $file" >>"$work/findings"
done <"$work/sources"

# Tidy: every translation unit the build compiles, with the generated moc and
# version headers in place (nothing else needs building).
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
    -DBRANNEX_BUILD_BENCHMARKS=ON -DBRANNEX_FUZZ=OFF >/dev/null
mapfile -t generators < <(cmake --build "$build" --target help |
    sed -n 's/^\([A-Za-z0-9_]*_autogen\): phony$/\1/p' | sort -u)
cmake --build "$build" --target "${generators[@]}" >/dev/null
python3 - "$build/compile_commands.json" "$root" >"$work/units" <<'EOF'
import json, os, sys
root = sys.argv[2]
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if rel.startswith("..") or rel.split(os.sep)[0].startswith("build") or rel in seen:
        continue
    seen.add(rel)
    print(path)
EOF
xargs -a "$work/units" -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet >"$work/tidy.log" 2>/dev/null || true
python3 - "$work/tidy.log" "$root" >>"$work/findings" <<'EOF'
import os, re, sys
root = sys.argv[2]
pattern = re.compile(r"^(/[^:]+):(\d+):\d+: warning: (.*) \[([^\]]+)\]$")
for line in open(sys.argv[1], errors="replace"):
    m = pattern.match(line.rstrip("\n"))
    if not m:
        continue
    path, number, message, check = m.groups()
    rel = os.path.relpath(os.path.realpath(path), root)
    if rel.startswith("..") or rel.split(os.sep)[0].startswith("build"):
        continue  # system headers and generated code
    try:
        source = open(path, errors="replace").read().splitlines()[int(number) - 1].strip()
    except (OSError, IndexError):
        source = ""
    print(f"tidy: {rel}: [{check}] {message} :: {source}")
EOF
LC_ALL=C sort -u "$work/findings" -o "$work/findings"

if $update; then
    {
        echo "# Findings of scripts/lint.sh in code written before the checks came in."
        echo "# Fix them and delete their lines; never add a line for new code."
        cat "$work/findings"
    } >"$baseline"
    echo "lint: wrote $(wc -l <"$work/findings") findings to $baseline"
    $links_ok
    exit
fi

{ grep -v "^#" "$baseline" || true; } | LC_ALL=C sort -u >"$work/baseline"
LC_ALL=C comm -23 "$work/findings" "$work/baseline" >"$work/new"
LC_ALL=C comm -13 "$work/findings" "$work/baseline" >"$work/gone"
echo "lint: $(wc -l <"$work/sources") files formatted, $(wc -l <"$work/units") translation units tidied;" \
     "$(wc -l <"$work/findings") findings, $(wc -l <"$work/baseline") in the baseline"
if [[ -s "$work/gone" ]]; then
    echo "lint: fixed since the baseline (remove these lines from $baseline):"
    sed 's/^/  /' "$work/gone"
fi
if [[ -s "$work/new" ]]; then
    echo "lint: NEW findings:" >&2
    sed 's/^/  /' "$work/new" >&2
    if grep -q '^format: ' "$work/new"; then
        echo "  (clang-format -i <file> formats a file)" >&2
    fi
    if grep -q '^tidy: ' "$work/new"; then
        echo "  clang-tidy said:" >&2
        grep -E 'warning:' "$work/tidy.log" | grep -F -f <(sed -n 's/^tidy: \([^:]*\):.*/\1/p' "$work/new") |
            grep -v "/$build/" | sort -u | sed 's/^/    /' >&2 || true
    fi
    exit 1
fi
if ! $links_ok; then
    echo "lint: missing links (see the links: lines above)" >&2
    exit 1
fi
