#!/bin/sh
# Installs the build into a temporary prefix, runs the installed commands, checks the installed
# files, then removes them again by the install manifest.
# Usage: install_test.sh BUILD-FOLDER SOURCE-FOLDER
set -u
build=$1
source=$2
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# As `make install` does: the manifest the install writes is what uninstall removes.
cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1 || fail "cmake --install: $(cat "$work/log")"
cp "$build/install_manifest.txt" "$work/manifest" || fail "the install wrote no manifest"

for file in bin/tidewick bin/tidewick-report share/man/man1/tidewick.1.gz \
    share/man/man1/tidewick-report.1.gz share/bash-completion/completions/tidewick-report \
    share/doc/tidewick/copyright; do
    [ -f "$prefix/$file" ] || fail "$file was not installed"
done
[ -x "$prefix/bin/tidewick" ] && [ -x "$prefix/bin/tidewick-report" ] || fail "binaries not executable"
grep -q "Contains data from GeoNames (https://www.geonames.org/), licensed under CC BY 4.0." \
    "$prefix/share/doc/tidewick/copyright" || fail "the copyright file lacks the GeoNames attribution"
if command -v mandoc >/dev/null 2>&1; then
    mandoc -T ascii "$prefix/share/man/man1/tidewick.1.gz" | grep -q "TIDEWICK_PROFILE" ||
        fail "the installed tidewick(1) does not render"
else
    fail "no mandoc to render the installed tidewick(1)"
fi

# The installed commands run from anywhere: no file of the source or build tree is needed.
cd "$work" || fail "no work folder"
version=$(env -i PATH="$prefix/bin:/usr/bin:/bin" tidewick --version </dev/null) || fail "tidewick --version failed"
report_version=$(env -i PATH="$prefix/bin:/usr/bin:/bin" tidewick-report --version) ||
    fail "tidewick-report --version failed"
[ "${report_version#tidewick-report }" = "${version#tidewick }" ] ||
    fail "the versions differ: '$version', '$report_version'"
grep -q "^project(tidewick VERSION ${version#tidewick } " "$source/CMakeLists.txt" ||
    fail "--version '$version' is not the project's version"
env -i PATH="$prefix/bin:/usr/bin:/bin" TZ=America/New_York tidewick-report --place Concord \
    --date 06-21 >"$work/report" || fail "the installed tidewick-report failed"
grep -q '^place:     Concord ' "$work/report" || fail "the report is not Concord's: $(head -n 3 "$work/report")"

# Uninstalling removes exactly those files, and the package's own folder.
sh "$source/packaging/uninstall.sh" "$work/manifest" >/dev/null || fail "uninstall failed"
left=$(find "$prefix" -type f)
[ -z "$left" ] || fail "left after uninstall: $left"
[ ! -d "$prefix/share/doc/tidewick" ] || fail "share/doc/tidewick left after uninstall"
echo "installed, ran and uninstalled"
