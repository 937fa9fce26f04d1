#!/bin/sh
# The man pages lint clean (mandoc, and groff's warnings), and each
# page mentions every option its command's --help lists.
# Usage: check_man_pages.sh MAN-FOLDER PROGRAM...
set -u
pages=$1
shift
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
command -v mandoc >/dev/null 2>&1 || { echo "FAIL: mandoc is not installed (Debian package mandoc)"; exit 1; }

for program in "$@"; do
    name=${program##*/}
    page=$pages/$name.1
    [ -f "$page" ] || { fail "no man page $page for $name"; continue; }
    lint=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc -T lint: $lint"
    [ -z "$lint" ] || fail "mandoc -T lint: $lint"
    if command -v groff >/dev/null 2>&1; then
        warnings=$(groff -ww -man -z "$page" 2>&1)
        [ -z "$warnings" ] || fail "groff -ww $page: $warnings"
    else
        fail "no groff to check $page with (Debian package groff-base)"
    fi
    # The page as a reader sees it, overstrikes removed.
    text=$(mandoc -T ascii -O width=300 "$page" | sed 's/.\x08//g')
    help=$("$program" --help) || fail "$name --help failed"
    options=$(printf '%s\n' "$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u)
    [ -n "$options" ] || fail "$name --help lists no option"
    for option in $options; do
        printf '%s\n' "$text" | grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" ||
            fail "$page does not mention $option, which '$name --help' lists"
    done
done
[ "$failures" -eq 0 ] || exit 1
echo "man pages: lint clean, every --help option documented"
