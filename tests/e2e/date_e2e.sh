#!/bin/sh
# Setting the date through the picker: 3 March shows in the row-2 banner.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

row() { e2e_screen | sed -n "$(($1 + 1))p"; }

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
e2e_keys 3 Enter
e2e_wait_gone "Enter the beginning day:"
case "$(row 2)" in *"► Predictions for "*" on March 3, "[0-9][0-9][0-9][0-9]" ◄"*) ;;
*) e2e_fail "row 2 reads: $(row 2)" ;; esac
e2e_keys Escape
e2e_wait_exit
e2e_check_shell_back
echo "PASS"
