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
    # A refusal is one line and a pointer to --help; the usage text is for --help alone.
    if [ "$status" -eq 2 ]; then
        [ "$(sed -n 2p "$work/err")" = "Try 'tidewick-report --help'." ] || fail "$*: no pointer to --help after the error"
        [ "$(wc -l <"$work/err")" -eq 2 ] || fail "$*: $(wc -l <"$work/err") lines of errors"
    fi
}

place="--lat 4312 --lon 7132 --zone 5"

# shellcheck disable=SC2086 # the place is meant to split into its arguments
{
expect 2 "tidewick-report: missing --lat PACKED (or --place NAME)"
# The clock pinned at 2027-01-01 03:30 UTC (the sanitizers' runtime then comes after faketime's).
pinned() {
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" faketime -f '@2027-01-01 03:30:00' "$@"
}

# Without --date the report starts today by the place's clock: 1 January 2027 has begun at
# Greenwich at 03:30 but not yet in New Hampshire.
pinned "$report" $place >"$work/out" 2>"$work/err" || fail "no --date: $(cat "$work/err")"
grep -q '^start day: 2026-12-31 Thu' "$work/out" || fail "no --date does not start on the place's today"
pinned "$report" --lat 5130 --lon 0 --zone 0 --date tomorrow >"$work/out" 2>&1
grep -q '^start day: 2027-01-02 Sat' "$work/out" || fail "--date tomorrow at Greenwich is not 2 January"
pinned "$report" --lat 5130 --lon 0 --zone 0 --date TOMORROW >"$work/out" 2>&1
grep -q '^start day: 2027-01-02 Sat' "$work/out" || fail "--date TOMORROW is not taken as tomorrow"
pinned "$report" --place Concord --date +10 --days 1 >"$work/out" 2>&1
grep -q '^2027-01-10 Sun ' "$work/out" || fail "--date +10 is not ten days on"
pinned "$report" --place Concord --month >"$work/out" 2>&1
grep -q '^Concord (Merrimack A-C): December 2026$' "$work/out" || fail "--month alone is not the place's month"
expect 2 "tidewick-report: --date: 2027-13-01 is not a date (YYYY-MM-DD, MM-DD, today)" $place --date 2027-13-01
expect 2 "tidewick-report: --lat: '4372' is not a packed latitude (degrees x 100 + minutes, north positive, minutes 0-59, at most 90 degrees)" --lat 4372 --lon 7132 --zone 5 --date 1994-06-21
expect 2 "tidewick-report: --date: '1994-02-30': February 1994 has no day 30" $place --date 1994-02-30
expect 2 "tidewick-report: --date: '2026-02-29': February 2026 has no day 29" $place --date 2026-02-29
expect 2 "tidewick-report: --date: '1899-12-31' is outside 1900-01-01 ... 2100-12-31" $place --date 1899-12-31
expect 2 "tidewick-report: --date: '2101-01-01' is outside 1900-01-01 ... 2100-12-31" $place --date 2101-01-01
expect 2 "tidewick-report: --date: 26-06-21 is not a date (YYYY-MM-DD, MM-DD, today)" $place --date 26-06-21
expect 2 "tidewick-report: unknown option '--colour'" $place --date 1994-06-21 --colour
expect 2 "tidewick-report: --zone needs a value HOURS" --lat 4312 --lon 7132 --zone
expect 2 "tidewick-report: --place: no place named 'Dovr Point'; close matches: Dover Point, Fort Point, Doyle Point, Lowe Point" --place "Dovr Point" --date 1994-06-21
# Bytes that are no UTF-8 come back escaped, never raw; a station is found by its official name
# and its NOAA id.
expect 2 "tidewick-report: --place: no place named 'Dover\\xff'; close matches: Dover" --place "$(printf 'Dover\377')" --date 1994-06-21
"$report" --place "Portsmouth Harbor Entrance" --date 2027-01-01 --days 1 >"$work/out" 2>"$work/err" ||
    fail "--place by a station's official name: $(cat "$work/err")"
grep -q '^place: Portsmouth Hbr Entrance' "$work/out" || fail "the official name finds another place"
"$report" --place 8419870 --date 2027-01-01 --days 1 >"$work/out" 2>"$work/err" ||
    fail "--place by a NOAA id: $(cat "$work/err")"
grep -q '^station: NOAA 8419870, Seavey Island' "$work/out" || fail "the NOAA id finds another place"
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
else
    fail "no /dev/full to fail a write on"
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
mkfifo "$work/out.fifo"
cat "$work/out.fifo" >"$work/out.fifo.prn" &
"$report" $place --date 1994-06-21 --printer 46 --out "$work/out.fifo" >/dev/null ||
    fail "--out to a FIFO failed"
# A report that never opened the FIFO leaves the reader waiting for a writer: opening it (for
# reading and writing, which never waits) and closing it ends the reader.
: 3<>"$work/out.fifo"
wait
cmp -s "$work/chart.prn" "$work/out.fifo.prn" || fail "--out to a FIFO differs"
[ -p "$work/out.fifo" ] || fail "the FIFO was replaced"
"$report" $place --date 1994-06-21 --png - | head -c 8 | od -An -c | grep -q 'P   N   G' ||
    fail "--png - gave no PNG on standard output"
grep -q '^0    Mon 1994-06-20  5\.101 ' "$work/out" || fail "no day 0 line for Concord on 20 June"
grep -q '^3    Thu 1994-06-23  5\.11' "$work/out" || fail "no day 3 line for Concord on 23 June"
# MM-DD is that day of the current year on the clock of TZ (unset: Eastern time), not of UTC;
# every day shows its full date. The clock is pinned where the zone's year and UTC's differ.
pinned="$(dirname "$0")/../support/pinned_clock.sh"
for clock in "unset|2027-01-01 03:00:00|2026" "Asia/Tokyo|2026-12-31 20:00:00|2027" \
    "UTC|2027-01-01 03:00:00|2027"; do
    zone=${clock%%|*}
    instant=${clock#*|}
    instant=${instant%|*}
    year=${clock##*|}
    (if [ "$zone" != unset ]; then export TZ="$zone"; fi
     exec sh "$pinned" "$instant" "$report" $place --date 06-21) >"$work/out" 2>"$work/err" ||
        fail "--date 06-21 at $instant UTC, TZ $zone: $(head -n 1 "$work/err")"
    grep -q "^1    ... $year-06-21 " "$work/out" ||
        fail "--date 06-21 at $instant UTC, TZ $zone is not 21 June $year"
done
expect 0 "" $place --date 2028-02-29
grep -q '^1    Tue 2028-02-29 ' "$work/out" || fail "no 29 February 2028"
grep -q '^3    Thu 2028-03-02 ' "$work/out" || fail "29 February 2028 is not followed by 1 and 2 March"
expect 0 "" $place --date 2099-12-31
grep -q '^3    Sat 2100-01-02 ' "$work/out" || fail "a chart of 31 December 2099 does not run into 2100"

expect 0 "" --help
grep -q '^usage: tidewick-report' "$work/out" || fail "--help prints no usage"

expect 0 "" --version
grep -qx 'tidewick-report [0-9][0-9.]*' "$work/out" || fail "--version printed '$(cat "$work/out")'"

# --list-places gives every place --place takes, one a line with its area and decimal degrees:
# each one listed is accepted, by name and area, at those coordinates.
expect 0 "" --list-places
[ "$(sort "$work/out" | uniq -d)" = "" ] || fail "--list-places lists places twice"
grep -qx 'Dover Point	Coastal Area	43.1167	-70.8333' "$work/out" || fail "--list-places misses Dover Point"
grep -q '^Allens Mills	Belknap A-G	' "$work/out" || fail "--list-places misses Allens Mills"
[ "$(grep -Ecv '^[^	]+	[^	]+	4[0-6](\.[0-9]+)?	-(6[7-9]|7[0-3])(\.[0-9]+)?$' "$work/out")" -eq 0 ] ||
    fail "--list-places has lines that are not NAME, AREA, LAT, LON"
# Options --list-places would ignore are refused, as every refusal is, in one line and the
# pointer to --help.
for other in "--place Concord" "--date 06-21" "--json" "--profile x.fil"; do
    # shellcheck disable=SC2086
    "$report" --list-places $other >"$work/other.out" 2>"$work/other.err"
    [ $? -eq 2 ] || fail "--list-places $other was not refused"
    [ "$(head -n 1 "$work/other.err")" = "tidewick-report: --list-places cannot be combined with ${other%% *}" ] ||
        fail "--list-places $other: '$(cat "$work/other.err")'"
    [ -s "$work/other.out" ] && fail "--list-places $other printed names"
done

# A TZ that is no zone (a 100 KB name, a name of 17 letters, a zone file that is not one) is
# said once and each place keeps its own rules; the long name never reaches the table.
long=$(head -c 102400 /dev/zero | tr '\0' A)
# The place's own rules: what the table says with TZ unset.
"$report" --place Concord --date 2026-06-21 --days 1 >"$work/own.out" 2>"$work/other.err" ||
    fail "the day table with TZ unset: $(cat "$work/other.err")"
for tz in "${long}5" "ABCDEFGHIJKLMNOPQ5" "Not/A_Zone"; do
    shown="TZ=${tz%"${tz#????????????????????}"}..."
    TZ=$tz "$report" --place Concord --date 2026-06-21 --days 1 >"$work/other.out" 2>"$work/other.err" ||
        fail "$shown: exit $?"
    [ "$(grep -c 'TZ is not a usable time zone' "$work/other.err")" -eq 1 ] || fail "$shown: no single warning"
    cmp -s "$work/own.out" "$work/other.out" || fail "$shown: not Concord's own clock: $(sed -n 3p "$work/other.out")"
done
TZ=EST5EDT,M3.2.0,M11.1.0 "$report" --place Concord --date 2026-06-21 --days 1 >"$work/other.out" 2>"$work/other.err"
[ -s "$work/other.err" ] && fail "a usable TZ was warned about: $(cat "$work/other.err")"
cp "$work/out" "$work/names"
for line in 1 150 "$(wc -l <"$work/names")"; do
    name=$(sed -n "${line}p" "$work/names" | cut -f1)
    area=$(sed -n "${line}p" "$work/names" | cut -f2)
    "$report" --place "$name" --area "$area" --date 1994-06-21 --json >"$work/out" 2>"$work/err" ||
        fail "listed place '$name' is refused: $(head -n 1 "$work/err")"
    lat=$(sed -n "${line}p" "$work/names" | cut -f3)
    grep -q "\"lat\": $lat," "$work/out" || fail "listed place '$name' is not at $lat"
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
else
    fail "no python3 to read the JSON"
fi

# The day table: one row per day, the ranked best times, CSV and JSON of the same.
expect 0 "" --place Concord --date 1994-06-21 --days 30
rows=$(grep -c '^1994-0[67]-[0-9][0-9] [A-Z][a-z][a-z] ' "$work/out")
[ "$rows" -eq 30 ] || fail "--days 30 printed $rows day rows"
grep -q '^1994-06-21 Tue EDT  05:06   20:30 ' "$work/out" || fail "no 21 June row for Concord"
grep -q '^best times, ranked' "$work/out" || fail "no ranked best times"
grep -q 'not science' "$work/out" || fail "the table does not say the periods are tradition"
expect 2 "tidewick-report: --days: '0' is not a number of days (1 to 366)" --place Concord --date 1994-06-21 --days 0
expect 2 "tidewick-report: --days: '367' is not a number of days (1 to 366)" --place Concord --date 1994-06-21 --days 367
expect 2 "tidewick-report: --alarm needs --ical FILE" --place Concord --date 1994-06-21 --days 2 --alarm 15
# The table stops at the last day the program knows: a range past it is refused, nothing printed.
expect 2 "tidewick-report: --days 60 from 2100-12-01 runs past 2100-12-31" --place Concord --date 2100-12-01 --days 60
[ -s "$work/out" ] && fail "a --days range past 2100 printed rows"
expect 0 "" --place Concord --date 2100-12-01 --days 31
grep -q '^2100-12-31 Fri ' "$work/out" || fail "--days 31 from 2100-12-01 has no row for 2100-12-31"
# The same for a start of today, known only once the clock is read.
(exec sh "$(dirname "$0")/../support/pinned_clock.sh" "2100-12-20 17:00:00" "$report" \
    --place Concord --date today --days 30) >"$work/out" 2>"$work/err"
[ $? -eq 2 ] || fail "--date today --days 30 on 2100-12-20 is not refused with exit 2"
[ -s "$work/out" ] && fail "--date today --days 30 on 2100-12-20 printed rows"
[ "$(head -n 1 "$work/err")" = "tidewick-report: --days 30 from 2100-12-20 runs past 2100-12-31" ] ||
    fail "--date today --days 30 on 2100-12-20: $(head -n 1 "$work/err")"
expect 2 "tidewick-report: --csv cannot be combined with --json" --place Concord --date 1994-06-21 --csv --json
expect 0 "" --place "Dover Point" --date 1994-12-30 --days 4 --csv
[ "$(sed -n 1p "$work/out" | cut -d, -f1-4)" = "date,weekday,zone,sunrise" ] || fail "--csv has no header"
[ "$(grep -c '^199[45]-' "$work/out")" -eq 4 ] || fail "--csv has not 4 day rows"
grep -q '^1995-01-01,Sun,EST,07:15,' "$work/out" || fail "--csv does not run into 1995"
grep -q ',high,1995-01-01T[0-9:]*-05:00,[0-9.]*' "$work/out" || fail "--csv has no tide columns for a coastal place"
expect 0 "" --place Concord --date 1994-06-21 --days 3 --json
cp "$work/out" "$work/days.json"
if command -v python3 >/dev/null 2>&1; then
    python3 -c '
import json, sys
doc = json.load(open(sys.argv[1]))
days = doc["days"]
assert len(days) == 3 and days[0]["date"] == "1994-06-21", days[0]["date"]
assert days[0]["sunrise"]["time"] == "1994-06-21T05:06:00-04:00", days[0]["sunrise"]
assert abs(days[0]["sunrise"]["hours"] - 5.1) < 0.01
assert days[1]["moonOverhead"] == [] and len(days[2]["moonOverhead"]) == 1
assert 1 <= days[0]["rating"] <= 4 and days[0]["phase"] == "waxing gibbous"
ranked = doc["rankedBestTimes"]
assert len(ranked) == sum(len(d["bestTimes"]) for d in days)
assert all(a["score"] >= b["score"] for a, b in zip(ranked, ranked[1:]))
' "$work/days.json" || fail "--days --json is not the expected JSON document"
else
    fail "no python3 to read the --days JSON"
fi

# The calendar file: strict, reproducible, one event per day, period and best time.
SOURCE_DATE_EPOCH=1782000000 "$report" --place Concord --date 1994-06-21 --days 3 --ical "$work/a.ics" --alarm 15 >/dev/null 2>&1 ||
    fail "--ical failed"
SOURCE_DATE_EPOCH=1782000000 "$report" --place Concord --date 1994-06-21 --days 3 --ical "$work/b.ics" --alarm 15 >/dev/null 2>&1
cmp -s "$work/a.ics" "$work/b.ics" || fail "two exports of the same range differ"
# An export of overlapping days gives the days it shares the same UIDs, times and texts.
SOURCE_DATE_EPOCH=1782000000 "$report" --place Concord --date 1994-06-22 --days 2 --ical "$work/c.ics" --alarm 15 >/dev/null 2>&1
grep -A3 '^UID:1994062[23]-' "$work/a.ics" >"$work/a.shared"
grep -A3 '^UID:1994062[23]-' "$work/c.ics" >"$work/c.shared"
[ -s "$work/a.shared" ] && cmp -s "$work/a.shared" "$work/c.shared" ||
    fail "overlapping exports differ on the days they share"
grep -q '^DTSTAMP:20260621T000000Z' "$work/a.ics" || fail "DTSTAMP does not follow SOURCE_DATE_EPOCH"
if /usr/bin/python3 -c 'import icalendar' 2>/dev/null; then
    /usr/bin/python3 "$(dirname "$0")/check_icalendar.py" "$work/a.ics" >"$work/events" ||
        fail "the calendar file does not parse strictly"
    /usr/bin/python3 -c '
import json, sys
doc = json.load(open(sys.argv[1]))
events = [line.rstrip("\n").split("\t") for line in open(sys.argv[2])]
expected = sum(1 + len(d["majorPeriods"]) + len(d["minorPeriods"]) + len(d["bestTimes"]) for d in doc["days"])
assert len(events) == expected, (len(events), expected)
assert events[0][0] == "19940621-day-concord-merrimack-a-c@tidewick" and events[0][1] == "19940621", events[0]
first_major = doc["days"][0]["majorPeriods"][0]["start"]["time"]
major = [e for e in events if e[0] == "19940621-major-1-concord-merrimack-a-c@tidewick"][0]
# 09:59 EDT is 13:59 UTC.
assert first_major.startswith("1994-06-21T09:59") and major[1] == "19940621T135900Z", (first_major, major)
assert major[4] == "-900", major
' "$work/days.json" "$work/events" || fail "the calendar's events are not the day table's"
else
    fail "/usr/bin/python3 has no icalendar module (python3-icalendar)"
fi
expect 1 "tidewick-report: cannot create $work/missing/a.ics: No such file or directory" --place Concord --date 1994-06-21 --ical "$work/missing/a.ics"
[ -s "$work/out" ] && fail "--ical into a missing folder printed the report first"

# Special places come from the profile file in the current directory.
mkdir "$work/profile"
printf '%s\n' 'A A A  46 LPT1        LAT    LON  TimeZone' \
    '........NAME........ ##,## ###,## ##' 'Home Pond            44,01  72,02  6' \
    >"$work/profile/userpro.fil"
(cd "$work/profile" && "$report" --place "Home Pond" --date 1994-06-21 >"$work/out" 2>"$work/err") ||
    fail "--place of a special place failed: $(cat "$work/err")"
grep -q "^place:     Home Pond ('Special' Places)" "$work/out" || fail "special place not reported"
grep -q '^zone:      6 ' "$work/out" || fail "special place's zone not used"
# The day table is on the place's own clock too: Central time, an hour before Eastern.
(cd "$work/profile" && "$report" --place "Home Pond" --date 1994-06-21 --days 1 >"$work/out" 2>"$work/err") ||
    fail "--days for a special place failed: $(cat "$work/err")"
grep -q '^1994-06-21 Tue CDT  04:' "$work/out" || fail "the day table is not on the place's clock"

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
head -c 1048577 /dev/zero >"$work/big.fil"
expect 2 "tidewick-report: the profile '$work/big.fil' is larger than a profile can be (1 MB)" \
    --profile "$work/big.fil" --place Concord --date 1994-06-21
expect 2 "tidewick-report: --profile: the file name is empty" --profile= --place Concord --date 1994-06-21
}

[ "$failures" -eq 0 ] || exit 1
echo "all tidewick-report command-line checks passed"
