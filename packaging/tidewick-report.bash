# Bash completion of tidewick-report: its options (from its own --help), the place names of the
# built-in database for --place (the first column of --list-places, each name once), the values
# of --mode and --adapter, and file names where an option takes a file.

_tidewick_report() {
    local command=$1 cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    # "--option=value" completes its value, as "--option value" does.
    local prefix=
    if [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        prefix=$prev=
        cur=${cur#*=}
    elif [[ $cur == = && $prev == --* ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    local option value_options
    value_options=$("$command" --help 2>/dev/null | sed -n 's/^  \(--[a-z-]*\) [^ ].*/\1/p')
    case $prev in
    --place)
        # Inside an opened quote the names go in as they are (readline closes the quote);
        # otherwise they are escaped as the shell reads them.
        local typed=$cur name quoted open=
        if [[ $typed == [\"\']* ]]; then
            open=1
            typed=${typed:1}
        else
            typed=${typed//\\/}
        fi
        while IFS= read -r name; do
            if [[ $name == "$typed"* ]]; then
                if [[ -n $open ]]; then quoted=$name; else printf -v quoted '%q' "$name"; fi
                COMPREPLY+=("$prefix$quoted")
            fi
        done < <("$command" --list-places 2>/dev/null | cut -f1 | awk '!seen[$0]++')
        return 0
        ;;
    --mode)
        mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "0 1 2 3" -- "$cur")
        return 0
        ;;
    --adapter)
        mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "cga ega vga" -- "$cur")
        return 0
        ;;
    --png | --out | --ical | --profile)
        if [[ -z $prefix ]] && declare -F _filedir >/dev/null; then
            _filedir
        else
            mapfile -t COMPREPLY < <(compgen -P "$prefix" -f -- "$cur")
        fi
        return 0
        ;;
    esac
    for option in $value_options; do
        # Any other option's value is the user's to type.
        [[ $prev == "$option" ]] && return 0
    done
    if [[ $cur == -* || -z $cur ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$("$command" --help 2>/dev/null |
            sed -n 's/^  \(--[a-z-]*\).*/\1/p')" -- "$cur")
    fi
    return 0
}
complete -F _tidewick_report tidewick-report
