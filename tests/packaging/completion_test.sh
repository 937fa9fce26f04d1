#!/bin/bash
# The bash completion of tidewick-report, as bash calls it, with and without the
# bash-completion package's helpers loaded.
# Usage: completion_test.sh COMPLETION-FILE PATH-TO-tidewick-report
set -u
completion=$1
report=$2
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/chart.png" "$work/chart.pcl"
mkdir "$work/charts"

# complete_words WORD...: what the completion offers for the last word, one per line, sorted.
complete_words() {
    COMP_WORDS=("$report" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tidewick_report "$report" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

# expect WANTED WORD...: the offers for the words are exactly WANTED (lines).
expect() {
    local wanted=$1 got
    shift
    got=$(complete_words "$@")
    [[ $got == "$wanted" ]] || {
        echo "FAIL ($mode): '$*' offered [${got//$'\n'/, }], expected [${wanted//$'\n'/, }]"
        failures=$((failures + 1))
    }
}

check_all() {
    expect "--place"$'\n'"--png"$'\n'"--printer"$'\n'"--profile" --p
    expect "--list-places" --li
    expect "Dover"$'\n'"Dover\\ Point" --date 06-21 --place Dov
    expect "Dover\\ Point" --place "Dover\\ P"
    # Inside an opened quote the names are not escaped.
    expect "North Conway" --place '"North C'
    expect "Dover"$'\n'"Dover Point" --place "'Dov"
    expect "--place=Dover"$'\n'"--place=Dover\\ Point" \
        --place=Dov
    expect "Dover"$'\n'"Dover\\ Point" --place = Dov
    expect "0"$'\n'"1"$'\n'"2"$'\n'"3" --mode ""
    expect "--mode=2" --mode=2
    expect "ega" --adapter e
    expect "cga"$'\n'"ega"$'\n'"vga" --adapter = ""
    expect "" --date ""
    expect "" --lat 4
    (cd "$work" && expect "chart.pcl"$'\n'"chart.png"$'\n'"charts" --out ch) || failures=$((failures + 1))
    (cd "$work" && expect "chart.png" --place Concord --png chart.pn) || failures=$((failures + 1))
    # Every option --help lists is offered.
    local all
    all=$(complete_words "")
    for option in $("$report" --help | grep -oE '^  --[a-z-]+'); do
        grep -qx -- "$option" <<<"$all" || {
            echo "FAIL ($mode): option $option is not offered"
            failures=$((failures + 1))
        }
    done
}

# shellcheck source=/dev/null
source "$completion"
mode="plain bash"
check_all
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
    # shellcheck source=/dev/null
    source /usr/share/bash-completion/bash_completion 2>/dev/null
    source "$completion"
    mode="with bash-completion"
    check_all
fi
((failures == 0)) || exit 1
echo "completion checks passed"
