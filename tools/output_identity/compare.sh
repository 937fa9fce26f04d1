#!/bin/sh
# compare.sh BIN_DIR_BEFORE BIN_DIR_AFTER: runs outputs.sh with the tidewick-report of each
# folder and says IDENTICAL when every output is byte for byte the same (speed work must
# change none), else the files that differ.
set -u
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/outputs.sh" "$1" "$work/a" >/dev/null
"$here/outputs.sh" "$2" "$work/b" >/dev/null
if diff -rq "$work/a" "$work/b" >"$work/diff"; then
    echo "IDENTICAL ($(wc -l <"$work/a/index") runs)"
else
    echo "DIFFERENT: $(wc -l <"$work/diff") files, the first ones:"
    head -20 "$work/diff"
    exit 1
fi
