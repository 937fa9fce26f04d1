#!/bin/sh
# Setting the date through the picker: 3 March shows in the row-2 banner. The date is not kept:
# after quitting, the profile is there and the next run starts from the clock's date again.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

row() { e2e_screen | sed -n "$(($1 + 1))p"; }

# The clock's month and day as the program sees them with TZ unset (five hours west, daylight
# time from 02:00 standard time on the first Sunday in April to 02:00 standard time on the last
# Sunday in October).
clock_date() { LC_ALL=C TZ='EST5EDT,M4.1.0/2,M10.5.0/3' date '+%B %-d'; }

CLOCK_BEFORE=$(clock_date)
# A day the clock does not show, so that the second run tells a stored date from the clock's.
DAY=3
[ "$CLOCK_BEFORE" != "March 3" ] || DAY=4

e2e_start 80 25
e2e_run
e2e_wait_text "Tidewick's Fishin' Predictions"
# The banners are drawn before the menu first waits, so they are there with the menu.
if ! e2e_shows "Predictions for"; then
    echo "SKIP: the status lines are not wired into the program"
    exit 77
fi
e2e_keys B
e2e_wait_text "Enter the beginning day:"
e2e_wait_text "Su Mo Tu We Th Fr Sa"
# Esc in the day field closes the calendar and leaves the month list (shown all along) running.
# Keys sent within the escape delay would make Esc an Alt prefix, so wait for it to act.
e2e_keys Escape
e2e_wait_gone "Su Mo Tu We Th Fr Sa"
e2e_keys C
e2e_wait_text "Su Mo Tu We Th Fr Sa"
e2e_keys "$DAY" Enter
e2e_wait_gone "Enter the beginning day:"
case "$(row 2)" in *"► Predictions for "*" on March $DAY, "[0-9][0-9][0-9][0-9]" ◄"*) ;;
*) e2e_fail "row 2 reads: $(row 2)" ;; esac
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Esc"
e2e_check_shell_back
[ -f "$E2E_DIR/userpro.fil" ] || e2e_fail "no userpro.fil after quitting"

# The second run shows the clock's date, not the one set before.
e2e_run
e2e_wait_text "Predictions for"
ROW2=$(row 2)
CLOCK_AFTER=$(clock_date)
case "$ROW2" in
*" on $CLOCK_BEFORE, "[0-9][0-9][0-9][0-9]" ◄"* | *" on $CLOCK_AFTER, "[0-9][0-9][0-9][0-9]" ◄"*) ;;
*) e2e_fail "row 2 after the restart reads: $ROW2 (the clock says $CLOCK_AFTER)" ;;
esac
e2e_keys Escape
e2e_wait_exit
e2e_check_shell_back
echo "PASS"
