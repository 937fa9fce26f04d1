#!/bin/sh
# Runs the real tidewick-report and checks its exit status, its messages and its output.
# Usage: report_command_line.sh PATH-TO-tidewick-report
set -u
report=$1
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset TZ

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect STATUS FIRST-STDERR-LINE ARGS... : exit status and the first line of the error output.
expect() {
    status=$1
    message=$2
    shift 2
    "$report" "$@" >"$work/out" 2>"$work/err"
    got=$?
    [ "$got" -eq "$status" ] || fail "$* exited $got, expected $status"
    first=$(head -n 1 "$work/err")
    [ "$first" = "$message" ] || fail "$*: first error line '$first', expected '$message'"
    # Errors about the place or profile named, not the arguments' form, come without the usage.
    case "$status:$message" in
    "2:tidewick-report: --place"* | "2:tidewick-report: --mode"* | "2:tidewick-report: the profile"*) ;;
    2:*) sed -n 2p "$work/err" | grep -q '^usage: tidewick-report' || fail "$*: no usage after the error" ;;
    esac
}

place="--lat 4312 --lon 7132 --zone 5"

# shellcheck disable=SC2086 # the place is meant to split into its arguments
{
expect 2 "tidewick-report: missing --lat PACKED (or --place NAME)"
expect 2 "tidewick-report: missing --date YYYY-MM-DD" $place
expect 2 "tidewick-report: --lat: '4372' is not a packed latitude (degrees x 100 + minutes, north positive, minutes 0-59, at most 90 degrees)" --lat 4372 --lon 7132 --zone 5 --date 1994-06-21
expect 2 "tidewick-report: --date: '1994-02-30': February 1994 has no day 30" $place --date 1994-02-30
expect 2 "tidewick-report: --date: '2026-02-29': February 2026 has no day 29" $place --date 2026-02-29
expect 2 "tidewick-report: --date: '1899-12-31' is outside 1900-01-01 ... 2100-12-31" $place --date 1899-12-31
expect 2 "tidewick-report: --date: '2101-01-01' is outside 1900-01-01 ... 2100-12-31" $place --date 2101-01-01
expect 2 "tidewick-report: --date: '26-06-21' is not a date (YYYY-MM-DD, or MM-DD in the current year)" $place --date 26-06-21
expect 2 "tidewick-report: unknown option '--colour'" $place --date 1994-06-21 --colour
expect 2 "tidewick-report: --zone needs a value HOURS" --lat 4312 --lon 7132 --zone
expect 2 "tidewick-report: --place: no place named 'Dovr Point'; close matches: Dover Point, Fort Point" --place "Dovr Point" --date 1994-06-21
expect 1 "tidewick-report: cannot create $work: Is a directory" $place --date 1994-06-21 --printer 46 --out "$work"

# A refused output is found before anything is written: standard output stays empty.
expect 2 "tidewick-report: --mode 3 is for coastal places" --place Concord --date 1994-06-21 --png "$work/c.png" --mode 3
[ -s "$work/out" ] && fail "--mode 3 inland printed the report before refusing"
expect 1 "tidewick-report: cannot create $work/missing/c.png: No such file or directory" $place --date 1994-06-21 --png "$work/missing/c.png"
[ -s "$work/out" ] && fail "--png into a missing folder printed the report before refusing"

# A write error on standard output is a failure, for the usage too.
if [ -w /dev/full ]; then
    "$report" --help >/dev/full 2>/dev/null && fail "--help into a full device exited 0"
    "$report" -h >/dev/full 2>/dev/null; [ $? -eq 1 ] || fail "-h into a full device is not exit 1"
    "$report" $place --date 1994-06-21 >/dev/full 2>/dev/null; [ $? -eq 1 ] || fail "the report into a full device is not exit 1"
fi

expect 0 "" $place --date 1994-06-21

# Standard output as a file output, by "-" or a device name, through a pipe: the bytes alone.
"$report" $place --date 1994-06-21 --printer 46 --out "$work/chart.prn" || fail "--out to a file failed"
"$report" $place --date 1994-06-21 --printer 46 --out - | cat >"$work/dash.prn"
cmp -s "$work/chart.prn" "$work/dash.prn" || fail "--out - did not give the printer's bytes alone"
# /dev/stdout is a name like any other: the report comes first, then the printer's bytes.
"$report" $place --date 1994-06-21 --printer 46 --out /dev/stdout | cat >"$work/stdout.prn"
tail -c "$(wc -c <"$work/chart.prn")" "$work/stdout.prn" | cmp -s - "$work/chart.prn" ||
    fail "--out /dev/stdout through a pipe differs"
mkfifo "$work/fifo"
cat "$work/fifo" >"$work/fifo.prn" &
"$report" $place --date 1994-06-21 --printer 46 --out "$work/fifo" >/dev/null
wait
cmp -s "$work/chart.prn" "$work/fifo.prn" || fail "--out to a FIFO differs"
[ -p "$work/fifo" ] || fail "the FIFO was replaced"
"$report" $place --date 1994-06-21 --png - | head -c 8 | od -An -c | grep -q 'P   N   G' ||
    fail "--png - gave no PNG on standard output"
grep -q '^0    Mon 1994-06-20  5\.104 ' "$work/out" || fail "no day 0 line for Concord on 20 June"
grep -q '^3    Thu 1994-06-23  5\.11' "$work/out" || fail "no day 3 line for Concord on 23 June"
# MM-DD is that day of the current year; every day shows its full date.
year=$(date +%Y)
expect 0 "" $place --date 06-21
grep -q "^1    ... $year-06-21 " "$work/out" || fail "--date 06-21 is not 21 June $year"
expect 0 "" $place --date 2028-02-29
grep -q '^1    Tue 2028-02-29 ' "$work/out" || fail "no 29 February 2028"
grep -q '^3    Thu 2028-03-02 ' "$work/out" || fail "29 February 2028 is not followed by 1 and 2 March"
expect 0 "" $place --date 2099-12-31
grep -q '^3    Sat 2100-01-02 ' "$work/out" || fail "a chart of 31 December 2099 does not run into 2100"

expect 0 "" --help
grep -q '^usage: tidewick-report' "$work/out" || fail "--help prints no usage"

expect 0 "" --version
grep -qx 'tidewick-report [0-9][0-9.]*' "$work/out" || fail "--version printed '$(cat "$work/out")'"

# --list-places gives every name --place takes, each once: each one listed is accepted.
expect 0 "" --list-places
[ "$(sort "$work/out" | uniq -d)" = "" ] || fail "--list-places lists names twice"
grep -qx 'Dover Point' "$work/out" || fail "--list-places misses Dover Point"
grep -qx 'Allens Mills' "$work/out" || fail "--list-places misses Allens Mills"
cp "$work/out" "$work/names"
for name in "$(head -n 1 "$work/names")" "$(sed -n 150p "$work/names")" "$(tail -n 1 "$work/names")"; do
    "$report" --place "$name" --date 1994-06-21 >/dev/null 2>"$work/err" ||
        fail "listed place '$name' is refused: $(head -n 1 "$work/err")"
done

expect 0 "" --lat 4307 --lon 7050 --zone 5 --tide-offset 130 --tide-percent 70 --date 1994-01-01 --tides
columns=$(grep -c '^ *[0-9][0-9]*  199[34]-' "$work/out")
[ "$columns" -eq 638 ] || fail "--tides printed $columns columns, expected 638"
grep -q '^     1  1993-12-31 16:00 EST ' "$work/out" || fail "column 1 is not 16:00 on 31 December"
grep -q '^   638  1994-01-03 07:42 EST ' "$work/out" || fail "column 638 is not 07:42 on 3 January"

expect 0 "" --place "Dover Point" --date 1994-01-01 --tides --json
if command -v python3 >/dev/null 2>&1; then
    python3 -c '
import json, sys
doc = json.load(open(sys.argv[1]))
assert doc["place"]["name"] == "Dover Point", doc["place"]
assert doc["place"]["tideHeightPercent"] == 70
assert len(doc["days"]) == 4 and doc["days"][0]["date"] == "1993-12-31"
columns = doc["tides"]["columns"]
assert len(columns) == 638 and columns[0]["localTime"] == "1993-12-31 16:00"
assert abs(columns[0]["placeFeet"] - columns[0]["stationFeet"] * 0.7) < 0.002
' "$work/out" || fail "--json is not the expected JSON document"
fi

# Special places come from the profile file in the current directory.
mkdir "$work/profile"
printf '%s\n' 'A A A  46 LPT1        LAT    LON  TimeZone' \
    '........NAME........ ##,## ###,## ##' 'Home Pond            44,01  72,02  6' \
    >"$work/profile/userpro.fil"
(cd "$work/profile" && "$report" --place "Home Pond" --date 1994-06-21 >"$work/out" 2>"$work/err") ||
    fail "--place of a special place failed: $(cat "$work/err")"
grep -q "^place:     Home Pond ('Special' Places)" "$work/out" || fail "special place not reported"
grep -q '^zone:      6 ' "$work/out" || fail "special place's zone not used"

# --profile and TIDEWICK_PROFILE name another profile; the option wins.
mv "$work/profile/userpro.fil" "$work/profile/mine.fil"
"$report" --profile "$work/profile/mine.fil" --place "Home Pond" --date 1994-06-21 >"$work/out" 2>"$work/err" ||
    fail "--profile: $(cat "$work/err")"
TIDEWICK_PROFILE="$work/profile/mine.fil" "$report" --place "Home Pond" --date 1994-06-21 >"$work/out" 2>"$work/err" ||
    fail "TIDEWICK_PROFILE: $(cat "$work/err")"
TIDEWICK_PROFILE="$work/profile/mine.fil" "$report" --profile "$work/none.fil" --place "Home Pond" \
    --date 1994-06-21 >"$work/out" 2>"$work/err" && fail "--profile does not win over TIDEWICK_PROFILE"
expect 2 "tidewick-report: the profile '$work/profile' is not a regular file" \
    --profile "$work/profile" --place "Home Pond" --date 1994-06-21
mkfifo "$work/fifo"
expect 2 "tidewick-report: the profile '$work/fifo' is not a regular file" \
    --profile "$work/fifo" --place Concord --date 1994-06-21
expect 2 "tidewick-report: --profile: the file name is empty" --profile= --place Concord --date 1994-06-21
}

[ "$failures" -eq 0 ] || exit 1
echo "all tidewick-report command-line checks passed"
