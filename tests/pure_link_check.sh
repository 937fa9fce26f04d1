#!/bin/sh
# The programs of the pure libraries load no terminal library: each argument is a program that
# must not need libncursesw, libtinfo, libchafa or libglib.
command -v ldd >/dev/null 2>&1 || { echo "FAIL: no ldd to list what the programs load"; exit 1; }
status=0
for program in "$@"; do
    loaded=$(ldd "$program") || { echo "FAIL: ldd $program"; exit 1; }
    found=$(printf '%s\n' "$loaded" | grep -oE 'lib(ncursesw?|tinfo|chafa|glib-2\.0)\.so[^ ]*' | sort -u)
    if [ -n "$found" ]; then
        echo "FAIL: $program loads" $found
        status=1
    fi
done
exit $status
