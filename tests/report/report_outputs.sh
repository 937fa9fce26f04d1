#!/bin/sh
# The real tidewick-report against output files that cannot take its outputs: each is refused
# before anything is printed, with the path and the reason, and nothing is replaced or left.
# Usage: report_outputs.sh PATH-TO-tidewick-report
set -u
report=$1
failures=0
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
unset TZ
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
run() { # ARGS...: the report for Concord on 21 June 1994 with these outputs
    timeout 5 "$report" --place Concord --date 1994-06-21 "$@" >"$work/out" 2>"$work/err"
}
listing() { (cd "$work/t" && ls -laR --time-style=+ | sed 's/ [0-9]* / /') ; }

mkdir "$work/t" "$work/t/locked"
echo kept >"$work/t/read-only"
chmod 444 "$work/t/read-only"
echo kept >"$work/t/locked/writable"
chmod 555 "$work/t/locked"
mkfifo "$work/t/fifo"
ln -s missing/file "$work/t/into-nowhere"
mknod "$work/t/no-driver" c 511 0
long=$(printf '%0256d' 0)

# target|reason
while IFS='|' read -r target reason; do
    for output in "--png" "--ical" "--out"; do
        extra=""
        [ "$output" = "--out" ] && extra="--printer 46"
        before=$(listing)
        # shellcheck disable=SC2086
        run $extra --days 2 "$output" "$work/t/$target"
        status=$?
        [ "$status" -eq 1 ] || fail "$output $target: exit $status, expected 1"
        [ -s "$work/out" ] && fail "$output $target: the report was printed"
        message="tidewick-report: cannot create $work/t/$target: $reason"
        [ "$(cat "$work/err")" = "$message" ] || fail "$output $target: '$(cat "$work/err")', expected '$message'"
        [ "$(listing)" = "$before" ] || fail "$output $target: the folder changed"
    done
done <<EOF_CASES
missing/out.png|No such file or directory
into-nowhere|No such file or directory
read-only|Permission denied
locked/writable|Permission denied
locked/new|Permission denied
fifo|no process reads this FIFO
no-driver|No such device or address
$long|File name too long
EOF_CASES
[ "$(cat "$work/t/read-only")" = kept ] || fail "the read-only file was replaced"

# A FIFO with a reader gets the picture.
cat "$work/t/fifo" >"$work/heard" &
reader=$!
run --png "$work/t/fifo" || fail "--png to a FIFO with a reader: $(cat "$work/err")"
wait $reader
head -c 8 "$work/heard" | od -An -c | grep -q 'P   N   G' || fail "the FIFO's reader got no PNG"

# A device that refuses the bytes (a full one, a node of our own: a writer at fault would
# replace a shared one for the whole machine) fails before the report is printed, and the
# other outputs stay unmade.
mknod "$work/full" c 1 7
rm -f "$work/with-full.ics"
run --png "$work/full" --ical "$work/with-full.ics" --days 1
[ $? -eq 1 ] || fail "--png to a full device did not fail"
[ -s "$work/out" ] && fail "--png to a full device: the report was printed"
[ -e "$work/with-full.ics" ] && fail "--png to a full device: the calendar was left behind"
[ -c "$work/full" ] || fail "the full device was replaced"

# A legal long name is written, and its temporary fits beside it.
name=$(printf '%0250d' 7)
run --png "$work/$name.png" --ical "$work/$name" || fail "a 250-character name: $(cat "$work/err")"
[ -s "$work/$name.png" ] && [ -s "$work/$name" ] || fail "the 250-character names were not written"

# One output per file, at most one on standard output.
for args in "--png - --ical -" "--printer 46 --out - --ical -" "--png $work/a --ical $work/a" \
    "--png $work/a --ical $work/./a"; do
    # shellcheck disable=SC2086
    run $args
    [ $? -eq 2 ] || fail "$args: not refused as a usage error"
    [ -s "$work/out" ] && fail "$args: printed before refusing"
done
ln -s a "$work/link-to-a"
touch "$work/a"
run --png "$work/a" --ical "$work/link-to-a"
[ $? -eq 2 ] || fail "a file and a link to it were both accepted"
grep -q "name the same file" "$work/err" || fail "same file: '$(cat "$work/err")'"

# All or nothing: a later refused output leaves the earlier ones unmade.
rm -f "$work/new.png"
run --png "$work/new.png" --ical "$work/t/read-only" --days 2
[ -e "$work/new.png" ] && fail "the PNG was left behind when the calendar was refused"

# A killed run's temporary goes at the next run for that name; a user's own similar file stays.
printf x >"$work/.kill.ics.tidewick-Gone01"
printf x >"$work/kill.ics.Gone01"
for i in 1 2 3 4 5 6 7 8 9 10; do
    "$report" --place Concord --date 1994-01-01 --days 366 --ical "$work/kill.ics" >/dev/null 2>&1 &
    pid=$!
    sleep "0.$((i * 7 % 10))"
    kill -9 $pid 2>/dev/null
    wait $pid 2>/dev/null
done
run --days 1 --ical "$work/kill.ics" || fail "--ical after kills: $(cat "$work/err")"
left=$(cd "$work" && ls -A | grep -c '^\.kill\.ics\.tidewick-')
[ "$left" -eq 0 ] || fail "$left temporaries of killed runs outlived the next run"
[ -e "$work/kill.ics.Gone01" ] || fail "a file of the user's was taken for a temporary"

[ "$failures" -eq 0 ] || exit 1
echo "all tidewick-report output-file checks passed"
