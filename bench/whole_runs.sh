#!/bin/sh
# Whole-process runs side by side, the numbers of bench/README.md: the year table against
# PyEphem computing the same rise/set/transit table (bench/pyephem_table.py), and the
# four-day report against the start-up floor of a trivial C++ program (bench/startup_floor.cpp,
# libstdc++ and libgcc static; and fully static as the report is). Needs the release build (make build) and python3-ephem;
# hyperfine when installed, otherwise a loop timed by the shell.
#   bench/whole_runs.sh [build/release/bin]
set -eu
bin=${1:-build/release/bin}
here=$(dirname "$0")
report="$bin/tidewick-report"
floor="$bin/startup_floor"
static_floor="$bin/startup_floor_static"
year="$report --place Concord --date 2026-01-01 --days 366"
four="$report --place Concord --date 2026-01-01"
ephem="/usr/bin/python3 $here/pyephem_table.py --days 366 --start 2026-01-01"
for program in "$report" "$floor" "$static_floor"; do
    [ -x "$program" ] || { echo "whole_runs: $program is missing (make build)" >&2; exit 2; }
done
# The runs of someone who has used the program: a profile in the configuration folder (the
# program's first one), read on every run; nothing of this machine's own.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/tidewick"
printf 'A A A  46 LPT1        LAT    LON  TimeZone \n........NAME........ ##,## ###,## ##\n' \
    >"$home/.config/tidewick/userpro.fil"
export HOME="$home"
unset XDG_CONFIG_HOME

# The year table is the same whatever the number of cores.
one=$(taskset -c 0 $year | md5sum)
all=$($year | md5sum)
[ "$one" = "$all" ] || { echo "whole_runs: the year table differs on one core" >&2; exit 1; }

if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 3 --runs 20 "$ephem" "$year"
    hyperfine -N --warmup 200 --runs 3000 "$floor --place Concord --date 2026-01-01" \
        "$static_floor --place Concord --date 2026-01-01" "$four" "$report --version"
else
    loop() { # runs times command: the mean in ms
        start=$(date +%s%N)
        i=0
        while [ $i -lt "$1" ]; do $2 >/dev/null; i=$((i + 1)); done
        echo "$(( ($(date +%s%N) - start) / $1 / 1000 )) us  $2"
    }
    loop 10 "$ephem"
    loop 50 "$year"
    loop 2000 "$floor --place Concord --date 2026-01-01"
    loop 2000 "$static_floor --place Concord --date 2026-01-01"
    loop 2000 "$four"
fi
