#!/usr/bin/env bash
# The bash completion the build writes from the tool's command table, run as
# bash runs it (COMP_WORDS, COMP_CWORD), with and without the bash-completion
# package; and the manual page made from the help and the command table, as
# man shows it.
# Usage: completion_test.sh BUILD_DIR
set -euo pipefail
script=$(realpath "$1")/packaging/share/gillham.bash
manual=$(realpath "$1")/packaging/share/gillham.1.gz
[[ -f $script ]] || { echo "FAIL: no completion script $script"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/charts" "$work/logs"
touch "$work/chart.pdf" "$work/capture.txt"

failures=0
# complete WITH_PACKAGE WORD... : the replies, sorted, on one line; the last
# word is the one completed.
complete_words() {
    local package=$1
    shift
    (cd "$work" && bash --norc --noprofile -c '
        package=$1 script=$2
        shift 2
        if [[ $package == yes ]]; then source /usr/share/bash-completion/bash_completion; fi
        source "$script"
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _gillham
        printf "%s\n" "${COMPREPLY[@]}" | sed "s:/$::" | sort | paste -sd " " -' _ "$package" "$script" "$@")
}

# expect "REPLIES" WORD...
expect() {
    local want=$1 got package
    shift
    for package in "${packages[@]}"; do
        got=$(complete_words "$package" "$@")
        if [[ $got != "$want" ]]; then
            echo "FAIL ($package bash-completion): '$*' completes to '$got', expected '$want'"
            failures=$((failures + 1))
        fi
    done
}

packages=(no)
[[ -f /usr/share/bash-completion/bash_completion ]] && packages+=(yes)

# Each command's own option values.
expect "garmin icarus magellan shadin" gillham serial read --format ""
expect "garmin icarus magellan shadin" gillham serial decode --format ""
expect "csv json tsv" gillham chart --format ""
expect "csv json tsv" gillham --dir charts chart --format ""
expect "csv json tsv" gillham chart --format = ""
expect "csv" gillham chart --format = cs
expect "fault heater range" gillham serial send PORT --status ""
expect "0 1" gillham field ac13 -q ""
# Subcommands follow their command.
expect "decode read send" gillham serial ""
expect "read" gillham serial r
expect "ac12 ac13 id13" gillham field ""
expect "set" gillham password ""
expect "" gillham serial read ""
# Options: a command's own and those of every command, none of another's.
expect "--dir --help --json --line-buffered --version -h -v" gillham alt -
expect "--encode" gillham field ac13 --en
expect "--dir --encode --help --json --version -h -q -v" gillham field ac13 --encode 38000 -
expect "--baud --count --dir --format --help --json --timeout --version" gillham serial read /dev/ttyS0 --dir charts --
expect "--altitude" gillham serial send --al
expect "--range" gillham linecheck --ra
# A negative number is a value, not an option.
expect "" gillham alt -5
expect "" gillham linecheck -- -8
# Commands, after global options with their values.
expect "linecheck" gillham li
expect "serial" gillham --dir charts se
expect "serial" gillham --json --dir=charts se
# A subcommand's NAME=VALUE fields after its first argument, each name once,
# and the values of a field that has fixed ones: the forms of the reading.
expect "altimeter= form= reading= set=" gillham test point 1 ""
expect "altimeter= form= reading=" gillham test point 1 set = 5000 ""
expect "form=" gillham test point 1 --format garmin set=5000 fo
expect "altitude code modes pulses serial squawk" gillham test point 1 form = ""
expect "squawk" gillham test point 1 set=5000 form = sq
expect "climbing= descending= from=" gillham test transition 2 ""
expect "" gillham test point ""
expect "" gillham test point 1 reading = ""
expect "" gillham test show 1 ""
# Paths: directories for --dir, files for --pdf.
expect "charts logs" gillham --dir ""
expect "chart.pdf charts" gillham report --pdf ch

# The manual page is the help without Qt's own options.
if [[ -f $manual ]]; then
    page=$(zcat "$manual")
    for absent in 'help\\-all' 'Qt specific' 'platform'; do
        if grep -q -- "$absent" <<<"$page"; then
            echo "FAIL: the manual page holds '$absent'"
            failures=$((failures + 1))
        fi
    done
    for present in 'serial read' 'Options of serial send' 'field ac13' '^\.SH "EXIT STATUS"' \
                   '^\.SH FILES' 'MSGRYDAT\.vbx' 'brannex\\-tests\.vbx' '^\.SH "SEE ALSO"' \
                   '^\.BR brannex (1)' 'bash\\-completion/completions/gillham'; do
        grep -q -- "$present" <<<"$page" || {
            echo "FAIL: the manual page lacks '$present'"
            failures=$((failures + 1))
        }
    done
    # As man shows it: every example of the help on a line of its own in
    # EXAMPLES, every subcommand of test, and every key of the test
    # description the help shows.
    if command -v man >/dev/null; then
        shown=$(LC_ALL=C MANWIDTH=250 man -l "$manual" 2>/dev/null | sed 's/^ *//; s/ *$//')
    elif command -v groff >/dev/null; then
        shown=$(zcat "$manual" | groff -man -Tascii -P-cbou -rLL=250n 2>/dev/null | sed 's/^ *//; s/ *$//')
    else
        shown=
        echo "neither man nor groff: the manual page is not rendered"
    fi
    gillham=$(realpath "$1")/bin/gillham
    if [[ -n $shown ]]; then
        examples=$(sed -n '/^EXAMPLES$/,/^[A-Z][A-Z ]*$/p' <<<"$shown" | sed '1d;$d')
        while read -r example; do
            grep -qxF -- "$example" <<<"$examples" || {
                echo "FAIL: the manual page's EXAMPLES lack the line '$example'"
                failures=$((failures + 1))
            }
        done < <("$gillham" --help | sed -n '/^Examples:$/,/^$/p' | sed '1d;/^$/d; s/^ *//')
        while read -r sub; do
            grep -qF -- "gillham $sub" <<<"$shown" || {
                echo "FAIL: the manual page lacks 'gillham $sub'"
                failures=$((failures + 1))
            }
        done < <("$gillham" test --help | sed -n '/^Commands:$/,/^$/p' | awk '$1 == "test" {print $1, $2}')
        while read -r key; do
            grep -qF -- "$key" <<<"$shown" || {
                echo "FAIL: the manual page lacks the test description's $key"
                failures=$((failures + 1))
            }
        done < <("$gillham" test help | sed -n '/^{$/,/^}$/p' | grep -o '"[A-Za-z]*":' | sort -u)
    fi
fi

((failures == 0)) || exit 1
echo "all completions as expected (${packages[*]} bash-completion)"
