#!/bin/sh
# The programs of the pure libraries load no terminal library: each argument is a program that
# must not need libncursesw, libtinfo, libchafa or libglib.
command -v ldd >/dev/null 2>&1 || { echo "FAIL: no ldd to list what the programs load"; exit 1; }
status=0
for program in "$@"; do
    # A statically linked program loads nothing: it must not hold those libraries' code.
    if LC_ALL=C ldd "$program" 2>&1 | grep -qE 'not a dynamic executable|statically linked'; then
        command -v nm >/dev/null 2>&1 || { echo "FAIL: no nm to list $program's symbols"; exit 1; }
        held=$(nm "$program" | awk '{print $NF}' | grep -E '^(newterm|initscr|setupterm|chafa_canvas_new|g_malloc)$')
        if [ -n "$held" ]; then
            echo "FAIL: $program holds" $held
            status=1
        fi
        continue
    fi
    loaded=$(ldd "$program") || { echo "FAIL: ldd $program"; exit 1; }
    found=$(printf '%s\n' "$loaded" | grep -oE 'lib(ncursesw?|tinfo|chafa|glib-2\.0)\.so[^ ]*' | sort -u)
    if [ -n "$found" ]; then
        echo "FAIL: $program loads" $found
        status=1
    fi
done
exit $status
