#!/bin/sh
# Removes what an install wrote, as its manifest lists it (one path a line), and the package's
# own documentation folder once it is empty. Folders shared with other programs stay. (The
# manifest cmake writes has no line break after its last line.)
# Usage: uninstall.sh MANIFEST
set -eu
manifest=$1
[ -f "$manifest" ] || { echo "uninstall: no manifest '$manifest'" >&2; exit 1; }
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    if [ -d "$file" ] && [ ! -L "$file" ]; then
        echo "uninstall: '$file' is a folder now; left alone" >&2
        continue
    fi
    if [ -e "$file" ] || [ -L "$file" ]; then
        rm -f -- "$file"
        echo "removed $file"
    fi
    case $file in
    */share/doc/tidewick/*) rmdir -- "${file%/*}" 2>/dev/null || true ;;
    esac
done <"$manifest"
