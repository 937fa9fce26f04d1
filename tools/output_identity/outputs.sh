#!/bin/sh
# outputs.sh BIN_DIR OUT_DIR: writes a broad set of outputs of BIN_DIR/tidewick-report into
# OUT_DIR (year tables of seven places from four start years as text, JSON and CSV, four-day
# reports, PNG charts, printer bytes, months, calendar files, polar places), for compare.sh.
set -u
bin=$1/tidewick-report; out=$2; mkdir -p "$out"
export TZ=America/New_York
n=0
run() { n=$((n + 1)); "$bin" "$@" > "$out/$n.out" 2>&1; echo "rc=$? $*" | sed "s#$out#OUT#g" >> "$out/index"; }
for entry in "Concord" "Portsmouth|Coastal Area" "Pittsburg" "Fort Point|Coastal Area" "Dover Point|Piscataqua NH" "Atlantic Heights|Piscataqua NH"; do
  place=${entry%%|*}; area=${entry#*|}; [ "$area" = "$entry" ] && area=""
  set -- ; [ -n "$area" ] && set -- --area "$area"
  for start in 1900-01-01 1994-01-01 2026-01-01 2099-12-31; do
    run "$@" --place "$place" --date $start --days 366
    run "$@" --place "$place" --date $start --days 366 --json
    run "$@" --place "$place" --date $start --days 366 --csv
  done
  for d in 1994-01-01 1994-04-03 1994-06-21 1994-10-30 2026-03-08 2026-11-01 2100-12-28; do
    run "$@" --place "$place" --date $d
    run "$@" --place "$place" --date $d --json --tides
    run "$@" --place "$place" --date $d --png "$out/$n.png"
    run "$@" --place "$place" --date $d --mode 1 --adapter ega --png "$out/$n-ega.png"
    run "$@" --place "$place" --date $d --printer 46 --out "$out/$n.prn"
  done
  run "$@" --place "$place" --month 1994-10
  run "$@" --place "$place" --month 2026-03 --json
  run "$@" --place "$place" --date 1994-01-01 --days 31 --ical "$out/$n.ics" --alarm 15
done
for d in 1900-01-01 1950-06-21 2000-12-31 2050-03-20 2100-06-01; do
  run --lat 4459 --lon 7111 --zone 5 --date $d --days 200
  run --lat 6600 --lon -8100 --zone -5 --date $d --days 60
  run --lat 8500 --lon 0 --zone 0 --date $d --days 60
done
for p in 0 13 46 85 100 123; do run --place Concord --date 1994-06-21 --printer $p --out "$out/p$p.prn"; done
# The calendar file stamps the time of writing.
sed -i "/^DTSTAMP/d" "$out"/*.ics
echo "$n runs into $out"
