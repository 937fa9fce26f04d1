#!/bin/sh
# Pointing where the terminal reports the pointer's cell (SGR mouse reports, sent into the pane
# as the terminal would send them): moving over an item highlights it, a click chooses the item
# under it, a click on a list beside the running one in the location picker goes to that list
# and takes the item, a click on a day of the date picker's calendar picks it, and on the chart
# the cursor goes to the column under the pointer (the same picture as the cursor keys give for
# that column) and a click leaves. A click off the main menu does nothing: the menu stays, and
# Esc ends the program.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

MENU_TEXT="A. Pick a location for predictions"

# sgr BUTTON COLUMN ROW FINAL: one report, 1-based cells; FINAL M (press, motion) or m (release).
sgr() { e2e_tmux send-keys -t e2e -l "$(printf '\033[<%d;%d;%d%s' "$1" "$2" "$3" "$4")"; }
point_at() { sgr 35 "$1" "$2" M; }
click_at() {
    sgr 0 "$1" "$2" M
    sgr 0 "$1" "$2" m
}
# The 1-based pane row showing TEXT.
row_of() { e2e_screen | grep -nF -- "$1" | head -n 1 | cut -d: -f1; }
# The row showing TEXT with its colours.
coloured_row() { e2e_tmux capture-pane -p -e -t e2e | sed -n "$1p"; }

open_chart() {
    e2e_keys C
    e2e_wait_gone "$MENU_TEXT"
    e2e_settled "the chart"
}

e2e_start 80 25
e2e_keys "export TIDEWICK_PIXELS=symbols" Enter
# The day field offers the clock's day: pinned to the 15th, it is not the day clicked below.
e2e_pin_clock "2027-06-15 16:00:00"
e2e_run
e2e_wait_text "$MENU_TEXT"
e2e_wait_text "Quit/Exit/End/Abort/Stop/Escape"

# Moving the pointer over G highlights G: a long way for the PC's mouse, which would have
# made arrows of it. Enter then takes G.
g_row=$(row_of "G. Read information")
g_before=$(coloured_row "$g_row")
point_at 70 2
point_at 30 "$g_row"
g_is_highlighted() { [ "$(coloured_row "$g_row")" != "$g_before" ]; }
e2e_until "the highlight on G" g_is_highlighted
e2e_keys Enter
e2e_wait_text "Welcome to Tidewick's Fishin' Prediction"
e2e_keys Escape
e2e_wait_text "$MENU_TEXT"

# A click on E opens entry E, whatever is highlighted.
click_at 25 "$(row_of "E. Add or Remove")"
e2e_wait_text "Type 'A' to add a fishin hole. Anything else leaves."
e2e_keys Escape
e2e_wait_gone "Type 'A' to add a fishin hole."
e2e_wait_text "$MENU_TEXT"

# The location picker opens in the entry list of the current place; the region list shows at
# columns 7-12 (1-based) left of the area list, the area list at 15-20 left of the entries.
# A click on the stations' region there opens its areas; A takes the first; a click on the
# Boston Harbor area beside the entries opens its stations; a click on one chooses it.
e2e_keys A
e2e_wait_text "ENT keeps ESC exits"
click_at 9 "$(row_of "E. Tid")"
e2e_wait_text "Boothbay ME"
e2e_wait_gone "ENT keeps ESC exits"
e2e_keys A
e2e_wait_text "Wiscasset"
click_at 17 "$(row_of "I. Bos")"
e2e_wait_text "Boston Light"
e2e_wait_gone "Wiscasset"
click_at 30 "$(row_of "Boston Light")"
e2e_wait_text "Predictions for Boston Light on "
e2e_wait_text "NOAA 8444162: Boston Light, Boston Harbor, Massachusetts"

# The date: the year 2028, then March from the month list; a click on the 20th (1 March 2028 is
# a Wednesday: the 20th is the Monday of the fourth week, row 18, columns 54-55) picks it.
e2e_open_month 2028 C
e2e_wait_text "March"
click_at 55 18
e2e_wait_gone "Enter the beginning day:"
e2e_wait_text "Predictions for Boston Light on March 20, 2028"
e2e_wait_text "$MENU_TEXT"

# The chart: the pointer over cell column 21 (1-based) stands for pixel column 8 * 20 + 4 = 164;
# a click leaves.
open_chart
e2e_screen >"$E2E_DIR/chart.first"
point_at 21 12
e2e_until "the cursor under the pointer" e2e_pane_is_not "$E2E_DIR/chart.first"
e2e_settled "the chart"
e2e_screen >"$E2E_DIR/chart.pointed"
click_at 50 12
e2e_wait_text "$MENU_TEXT"
# The same column by the keys. The cursor shows from the start, at the first column of a chart
# that does not show now: Left does nothing there. Then 1 + 16 x 10 + 3 = 164.
open_chart
e2e_screen >"$E2E_DIR/chart.start"
e2e_keys Left
sleep 0.5
e2e_pane_is "$E2E_DIR/chart.start" || e2e_fail "Left moved the cursor from the first column"
i=0
while [ "$i" -lt 16 ]; do
    e2e_keys C-Right
    i=$((i + 1))
done
e2e_keys Right Right Right
e2e_until "the cursor keys' picture of column 164" e2e_pane_is "$E2E_DIR/chart.pointed"
e2e_keys Escape
e2e_wait_text "$MENU_TEXT"

# Off the menu, on the main screen's background and on its status lines: nothing happens.
e2e_settled "the menu"
e2e_screen >"$E2E_DIR/menu.before"
click_at 3 2
click_at 70 20
click_at 40 25
sleep 0.5
[ ! -s "$E2E_DIR/status" ] || e2e_fail "the program ended on a click off the menu"
e2e_pane_is "$E2E_DIR/menu.before" || e2e_fail "a click off the menu changed the screen"
# The way out is still Esc.
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Esc"
e2e_check_shell_back
echo "PASS"
