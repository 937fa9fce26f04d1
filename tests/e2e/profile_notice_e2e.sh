#!/bin/sh
# A profile with lines the program cannot use: said once on the status line at start-up, the
# old file kept as userpro.fil.bak at the save; a corrupt first line gets the defaults of a
# missing profile (printer 46, the Epson MX-80).
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

printf '%s\n' 'garbage instead of the settings' '........NAME........ ##,## ###,## ##' \
    'Camp                 43,05  71,13  5' 'Bad Coordinates      99,99  71,13  5' \
    >"$E2E_DIR/userpro.fil"
cp "$E2E_DIR/userpro.fil" "$E2E_DIR/profile.before"

e2e_start 80 25
e2e_run
e2e_wait_text "Tidewick's Fishin' Predictions"
e2e_wait_text "2 bad lines in userpro.fil: kept in userpro.fil.bak"
case "$(e2e_row 19)" in *"Printer output styled for Epson MX-80 » LPT1"*) ;;
*) e2e_fail "row 19 reads: $(e2e_row 19)" ;; esac
e2e_shows "Version:" || e2e_fail "the notice took the corner labels"
e2e_keys H
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
e2e_check_shell_back
cmp -s "$E2E_DIR/profile.before" "$E2E_DIR/userpro.fil.bak" || e2e_fail "the backup is not the old profile"
expected=$(printf '%s\n' 'A A A  46 LPT1        LAT    LON  TimeZone ' \
    '........NAME........ ##,## ###,## ##' 'Camp                 43,05  71,13  5')
[ "$(cat "$E2E_DIR/userpro.fil")" = "$expected" ] ||
    e2e_fail "the profile holds: $(cat "$E2E_DIR/userpro.fil")"
echo "the notice was shown and the old profile kept"
