#!/bin/sh
# Two instances of the program in one folder, each in its own tmux session: one chooses a
# printer, the other adds special places; the one that quits last must not undo the other's
# changes, so the profile ends with both.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

first=$E2E_SOCKET
second="$E2E_SOCKET-second"
trap 'tmux -L "$second" kill-server >/dev/null 2>&1 || true; E2E_SOCKET=$first; e2e_cleanup' EXIT
on() { E2E_SOCKET=$1; }

# run_as NAME: the program from the current session's shell, its exit status in status.NAME.
run_as() {
    rm -f "$E2E_DIR/status.$1"
    e2e_keys "'$E2E_PROGRAM'; echo \$? >'$E2E_DIR/status.$1'" Enter
    e2e_wait_text "Tidewick's Fishin' Predictions"
    e2e_wait_text "Printer output styled for"
}

quit_as() {
    e2e_keys H
    e2e_until "the $1 instance to end" test -s "$E2E_DIR/status.$1"
    [ "$(cat "$E2E_DIR/status.$1")" = 0 ] || e2e_fail "the $1 instance exited $(cat "$E2E_DIR/status.$1")"
}

printf '%s\n' 'A A A  46 LPT1        LAT    LON  TimeZone ' \
    '........NAME........ ##,## ###,## ##' 'Old Pond             43,30  71,30  5' \
    >"$E2E_DIR/userpro.fil"

on "$first"
e2e_start 80 25
run_as printer
on "$second"
e2e_start 80 25
run_as places

# The first: "HP LaserJet" on LPT2.
on "$first"
e2e_keys F
e2e_wait_text "'Enter' Keeps 'ESC' Exits"
e2e_keys Right
e2e_wait_text "A. Canon BJ 10-e Bubble Jet"
e2e_keys Right
e2e_wait_text "M. HP LaserJet"
e2e_keys m
e2e_wait_text "Connect to"
e2e_keys "$(e2e_letter_of LPT2)"
e2e_wait_gone "Connect to"
case "$(e2e_row 19)" in *"HP LaserJet » LPT2"*) ;; *) e2e_fail "row 19 reads: $(e2e_row 19)" ;; esac

# The second: two special places, 10 miles north of Allens Mills and one 5 miles west of it.
on "$second"
e2e_keys E
e2e_wait_text "Do you wish to 'A'dd, 'D'elete or 'Q'uit?"
e2e_keys a
for place in "Camp 10 n 0 e" "Lake 0 n 5 w"; do
    set -- $place
    e2e_wait_text "Please give this place a name:"
    e2e_keys "$1" Enter
    e2e_wait_text "Will input be in miles from Allens Mills [Y/n]?"
    e2e_keys y
    e2e_wait_text "$1 is 0   miles N/S of Allens Mills"
    e2e_keys "$2" Enter "$3"
    e2e_wait_text "$1 is 0   miles E/W of Allens Mills"
    e2e_keys "$4" Enter "$5"
    e2e_wait_text "Care to add another? Y/n:"
    if [ "$1" = Camp ]; then e2e_keys y; else e2e_keys n; fi
done
e2e_wait_text "Do you wish to 'A'dd, 'D'elete or 'Q'uit?"
e2e_keys q
e2e_wait_gone "Do you wish to 'A'dd, 'D'elete or 'Q'uit?"

# The places' instance quits first, the printer's last: both changes stay.
quit_as places
grep -q '^Camp ' "$E2E_DIR/userpro.fil" || e2e_fail "the places were not saved: $(cat "$E2E_DIR/userpro.fil")"
on "$first"
quit_as printer
profile=$(cat "$E2E_DIR/userpro.fil")
expected=$(printf '%s\n' 'A A A  56 LPT2        LAT    LON  TimeZone ' \
    '........NAME........ ##,## ###,## ##' 'Old Pond             43,30  71,30  5' \
    'Camp                 43,34  71,27  5' 'Lake                 43,25  71,33  5')
[ "$profile" = "$expected" ] || e2e_fail "the profile holds:
$profile
expected:
$expected"
[ "$(ls -A "$E2E_DIR" | grep -c 'userpro')" -eq 1 ] || e2e_fail "files beside the profile: $(ls -A "$E2E_DIR")"
on "$first"
e2e_check_shell_back
on "$second"
e2e_check_shell_back
echo "two instances keep each other's changes"
