#!/bin/sh
# Checks a built Debian package: its Depends were derived from the binaries (the C library and
# the terminal, picture and PNG libraries are there) and it holds the binaries, the man pages,
# the completion and the copyright file with the place data's attribution.
# Usage: check_deb.sh PACKAGE.deb
set -u
deb=$1
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
[ -f "$deb" ] || { echo "FAIL: no package '$deb'"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for library in libc6 libncursesw6 libchafa0 libpng16-16 libstdc++6; do
    printf '%s\n' "$names" | grep -qxF "$library" || fail "Depends lacks $library"
done
# Derived Depends carry the version the binaries need.
printf '%s\n' "$depends" | grep -qE 'libc6 \(>= [0-9]' || fail "Depends are not versioned as dpkg-shlibdeps gives them"

files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in ./usr/bin/tidewick ./usr/bin/tidewick-report ./usr/share/man/man1/tidewick.1.gz \
    ./usr/share/man/man1/tidewick-report.1.gz ./usr/share/bash-completion/completions/tidewick-report \
    ./usr/share/doc/tidewick/copyright; do
    printf '%s\n' "$files" | grep -qxF -- "$file" || fail "the package lacks $file"
done
unexpected=$(printf '%s\n' "$files" | grep -v '/$' | grep -vE '^\./usr/(bin|share/(man/man1|bash-completion/completions|doc/tidewick))/[^/]+$')
[ -z "$unexpected" ] || fail "unexpected files in the package: $unexpected"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
grep -q "Contains data from GeoNames (https://www.geonames.org/), licensed under CC BY 4.0." \
    "$work/usr/share/doc/tidewick/copyright" || fail "the copyright file lacks the GeoNames attribution"
"$work/usr/bin/tidewick-report" --version >/dev/null || fail "the packaged tidewick-report does not run"
file "$work/usr/bin/tidewick" | grep -q 'not stripped' && fail "the packaged tidewick is not stripped"
[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb"): Depends derived, files complete"
