# bash completion for gillham. The commands and options come from the tool's
# own --help, so a new command completes without a change here; --format
# completes its values, --pdf files and --dir directories.
_gillham_help_section() {
    "$1" --help 2>/dev/null | awk -v section="$2" '
        $0 == section ":" { inside = 1; next }
        /^[^ ]/ { inside = 0 }
        inside && section == "Commands" && /^  [a-z]/ { print $1 }
        inside && section == "Options" {
            for (i = 1; i <= NF; i++)
                if ($i ~ /^--[a-z]/) { sub(/,$/, "", $i); print $i }
        }'
}

_gillham() {
    local cur prev words cword
    _init_completion || return

    case $prev in
    --format)
        COMPREPLY=($(compgen -W "csv tsv json" -- "$cur"))
        return
        ;;
    --pdf)
        _filedir pdf
        return
        ;;
    --dir)
        _filedir -d
        return
        ;;
    --range)
        return
        ;;
    esac

    local i command=""
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        --dir | --format | --pdf | --range) ((i++)) ;;
        -*) ;;
        *)
            command=${words[i]}
            break
            ;;
        esac
    done

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_gillham_help_section "${words[0]}" Options)" -- "$cur"))
    elif [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$(_gillham_help_section "${words[0]}" Commands)" -- "$cur"))
    elif [[ $command == password ]]; then
        COMPREPLY=($(compgen -W "set" -- "$cur"))
    fi
} && complete -F _gillham gillham
