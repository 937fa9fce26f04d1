#!/bin/sh
# Setting the date through the picker. The clock is pinned at 03:00 UTC on 1 January 2027, still
# 31 December 2026 on the program's own clock (TZ unset: Eastern time): the row-2 banner starts
# there and the year field offers 2026. 3 March of that year shows in the banner, then
# 29 February 2028 with its calendar. The date is not kept: after quitting, the profile is there
# and the next run starts from the clock's date again.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

CLOCK_DATE="December 31, 2026"
CLOCK_YEAR=2026

e2e_start 80 25
e2e_pin_clock "2027-01-01 03:00:00"
e2e_run --profile "$E2E_DIR/userpro.fil" # named: the working folder has none yet
e2e_wait_text "Tidewick's Fishin' Predictions"
# The banners are drawn before the menu first waits, so they are there with the menu.
e2e_wait_text "Predictions for"
case "$(e2e_row 2)" in *"► Predictions for "*" on $CLOCK_DATE ◄"*) ;;
*) e2e_fail "row 2 at the start reads: $(e2e_row 2) (the clock says $CLOCK_DATE)" ;; esac
e2e_keys B
# The year comes first, offered with the current one: Enter keeps it.
e2e_wait_text "Enter the year: $CLOCK_YEAR"
e2e_keys Enter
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
case "$(e2e_row 2)" in *"► Predictions for "*" on March 3, $CLOCK_YEAR ◄"*) ;;
*) e2e_fail "row 2 reads: $(e2e_row 2)" ;; esac

# 29 February 2028: the calendar shows the leap year's February, the banner the full date.
e2e_open_month 2028 B
e2e_wait_text "February"
e2e_wait_text "27 28 29"
# The calendar names its year, shows each day in its rating's colour and their key below.
case "$(e2e_row 12)" in *"│    February 2028     │"*) ;; *) e2e_fail "the calendar's title reads: $(e2e_row 12)" ;; esac
case "$(e2e_row 20)" in *"poor fair good best"*) ;; *) e2e_fail "no ratings key under the calendar: $(e2e_row 20)" ;; esac
key_colours=$(e2e_tmux capture-pane -p -e -t e2e | sed -n 21p |
    grep -o "$(printf '\033')\[[0-9;]*m *\(poor\|fair\|good\|best\)" | sed 's/m *[a-z]*$//' | sort -u | wc -l)
[ "$key_colours" -eq 4 ] || e2e_fail "the ratings key shows $key_colours colours, expected 4"
day_colours=$(e2e_tmux capture-pane -p -e -t e2e | sed -n '15,19p' | cut -c1-400 |
    grep -o "$(printf '\033')\[[0-9;]*m *[0-9]" | sed 's/m *[0-9]$//' | sort -u | wc -l)
[ "$day_colours" -ge 3 ] || e2e_fail "the days show $day_colours colours: no ratings"
case "$(e2e_row 14)" in *"│        1  2  3  4  5 │"*) ;; *) e2e_fail "the first week row reads: $(e2e_row 14)" ;; esac
case "$(e2e_row 18)" in *"│ 27 28 29             │"*) ;; *) e2e_fail "the last week row reads: $(e2e_row 18)" ;; esac
e2e_keys 29 Enter
e2e_wait_gone "Enter the beginning day:"
case "$(e2e_row 2)" in *"► Predictions for "*" on February 29, 2028 ◄"*) ;;
*) e2e_fail "row 2 reads: $(e2e_row 2)" ;; esac
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Esc"
e2e_check_shell_back
[ -f "$E2E_DIR/userpro.fil" ] || e2e_fail "no userpro.fil after quitting"

# The second run shows the clock's date, not the one set before.
e2e_run
e2e_wait_text "Predictions for"
case "$(e2e_row 2)" in *" on $CLOCK_DATE ◄"*) ;;
*) e2e_fail "row 2 after the restart reads: $(e2e_row 2) (the clock says $CLOCK_DATE)" ;; esac
e2e_keys Escape
e2e_wait_exit
e2e_check_shell_back
echo "PASS"
