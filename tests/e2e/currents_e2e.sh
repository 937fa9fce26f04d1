#!/bin/sh
# A current station as a user meets it: "Memorial Bridge" of the region "Tidal Currents",
# named and numbered on the status screen; its chart's 'B' window names it again and lists its
# slacks and strongest floods and ebbs with their speeds in knots and their directions.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
MENU_TEXT="A. Pick a location for predictions"
WINDOW_TEXT="Esc or B: back to the chart"

e2e_start 80 25
e2e_keys "export TIDEWICK_PIXELS=symbols" Enter
# New Year's Day 2027 at noon, Eastern: the chart and its window show that day and the next.
e2e_pin_clock '2027-01-01 17:00:00'
e2e_run
e2e_wait_text "Predictions for Allens Mills"

# The region after the tide stations, its areas by waterway.
e2e_open_region_list
e2e_keys "$(e2e_letter_of "Tidal Currents")"
e2e_wait_text "Great Bay"
e2e_shows "Boston Harbor B-C" || e2e_fail "the areas do not list Boston Harbor by letters"
e2e_keys "$(e2e_letter_of "Piscataqua")"
e2e_wait_text "Memorial Bridge"
e2e_keys "$(e2e_letter_of "Memorial Bridge")"
e2e_wait_text "Predictions for Memorial Bridge on "
e2e_wait_text "NOAA PIR0705: Memorial Bridge"
e2e_wait_text "Located 43°05' N, 70°45' W; Time Zone 5"

e2e_keys C
e2e_wait_gone "$MENU_TEXT"
e2e_settled "the chart"
e2e_keys B
e2e_wait_text "$WINDOW_TEXT"
e2e_settled
e2e_screen >"$E2E_DIR/window"
grep -q "NOAA PIR0705: Memorial Bridge, tidal current in kn:" "$E2E_DIR/window" ||
    e2e_fail "the window does not name the station"
# The report's day table of the day: slack 01:15, flood 2.6 kn 282° at 04:07, slack 07:30, ...
grep -q "  Fri slack 01:15, flood 2.6 kn 282° at 04:07, slack 07:30," "$E2E_DIR/window" ||
    e2e_fail "the window does not list the day's slacks and strongest currents"
grep -q "      ebb 3.1 kn 102° at 10:23, slack 13:58," "$E2E_DIR/window" ||
    e2e_fail "the window's current lines do not go on under the first event"
grep -q "  Sat slack 02:06, " "$E2E_DIR/window" || e2e_fail "the window lists one day's current"
grep -q "highs and lows" "$E2E_DIR/window" && e2e_fail "a current station shows tide lines"
e2e_keys Escape
e2e_wait_gone "$WINDOW_TEXT"
e2e_keys x
e2e_wait_text "$MENU_TEXT"

# On 10 January 2027 the current lines take seven rows and Monday's best times do not fit: the
# window says so in its frame and scrolls (PgDn, Up, the wheel), and the chart comes back as it
# was.
sgr() { e2e_tmux send-keys -t e2e -l "$(printf '\033[<%d;%d;%d%s' "$1" "$2" "$3" "$4")"; }
e2e_open_month 2027 A
e2e_keys 10 Enter
e2e_wait_text " on January 10, "
e2e_keys C
e2e_wait_gone "$MENU_TEXT"
e2e_settled "the chart"
e2e_screen >"$E2E_DIR/chart.before"
e2e_keys B
e2e_wait_text "$WINDOW_TEXT"
e2e_settled
e2e_shows "↓ more" || e2e_fail "the window does not say there is more below"
e2e_shows "  ..." && e2e_fail "the window cuts its lines off"
# mondays_best_times: the best-time rows the pane shows under Monday's heading.
mondays_best_times() {
    e2e_screen | awk '/Mon 2027-01-11  rating / { monday = 1 }
        monday && /[0-2][0-9]:[0-5][0-9]  [0-2][0-9]:[0-5][0-9]  / { n++ } END { print n + 0 }'
}
before=$(mondays_best_times)
e2e_keys PageDown
e2e_wait_text "↑ more"
e2e_settled
after=$(mondays_best_times)
[ "$after" -gt "$before" ] || e2e_fail "scrolling shows no more of Monday's best times"
e2e_shows "↓ more" && e2e_fail "the window's last page still says there is more below"
e2e_hides "NOAA PIR0705: Memorial Bridge" || e2e_fail "the window did not scroll"
e2e_keys Up
e2e_wait_text "↕ more"
# Wheel notches up (button 64) take the window back to its top.
sgr 64 40 12 M
sgr 64 40 12 M
e2e_wait_text "NOAA PIR0705: Memorial Bridge"
e2e_wait_text "↓ more"
sgr 65 40 12 M
e2e_wait_text "↕ more"
e2e_keys Escape
e2e_wait_gone "$WINDOW_TEXT"
e2e_settled
e2e_screen >"$E2E_DIR/chart.now"
cmp -s "$E2E_DIR/chart.before" "$E2E_DIR/chart.now" ||
    e2e_fail "the chart differs from the one before the window"
e2e_keys x
e2e_wait_text "$MENU_TEXT"

e2e_keys H
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Quit"
echo "PASS"
