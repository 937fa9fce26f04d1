#!/bin/sh
# Where the chart's cursor starts. The clock is pinned at 16:00 UTC on 15 June 2027, noon on the
# program's own Eastern clock: the chart of that day, whose first column is 16:00 standard time
# the day before (21:00 UTC on the 14th), shows now in its 191st column (19 hours of six-minute
# steps on), so the cursor starts there (one step right is Tue 12:06). A second run, pinned a
# year earlier, sets 15 June 2027 through the date picker: now is not on that chart, so the
# cursor starts at its first column. The readout is drawn into the picture, so the cursor's
# column is found by walking it back to the first column one key at a time, each key waited
# for (a burst of keys does not come out at a countable column): the walk takes exactly as many
# steps as the cursor was right of the first column, and one more step left changes nothing.
# At a tide station the status line (pane row 2) reads on past the activity: the tide's height
# at the cursor ("· tide 5.1 ft rising").
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

MENU_TEXT="A. Pick a location for predictions"
STEPS_TO_NOW=190

# step KEY: one cursor key, and the picture changes (the cursor line and its time move).
step() {
    e2e_screen >"$E2E_DIR/before.step"
    e2e_keys "$1"
    e2e_until "the cursor to move on $1" picture_differs_from "$E2E_DIR/before.step"
}

picture_differs_from() {
    ! e2e_pane_is "$1"
}

# back_to_first_column COUNT: COUNT steps left each move the cursor, and the next one does not:
# the cursor was COUNT columns right of the first.
back_to_first_column() {
    i=0
    while [ "$i" -lt "$1" ]; do
        step Left
        i=$((i + 1))
    done
    e2e_settled "the chart at the first column"
    e2e_screen >"$E2E_DIR/first.column"
    e2e_keys Left
    sleep 0.5
    e2e_settled "the chart after a step left of the first column"
    e2e_pane_is "$E2E_DIR/first.column" ||
        e2e_fail "the cursor was more than $1 columns right of the first"
}

# status_width: how many cells the status line's text spans inside the chart's frame.
status_width() {
    e2e_row 2 | LC_ALL=C.UTF-8 sed 's/^.//; s/.$//; s/^ *//; s/ *$//' | LC_ALL=C.UTF-8 wc -m
}

open_chart() {
    e2e_keys C
    e2e_wait_gone "$MENU_TEXT"
    # The readouts of all columns are worked out after the picture is drawn, before the
    # keys are read: a pause that can look settled.
    e2e_settled "the chart"
    sleep 1
    e2e_settled "the chart"
}

leave_chart() {
    # Esc alone: keys right behind it would make it an Alt prefix.
    e2e_keys Escape
    e2e_wait_text "$MENU_TEXT"
}

quit() {
    e2e_keys H
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Quit"
    e2e_check_shell_back
}

e2e_start 80 25
e2e_keys "export TIDEWICK_PIXELS=symbols" Enter

# Now on the chart.
e2e_pin_clock "2027-06-15 16:00:00"
e2e_run --profile "$E2E_DIR/first.fil"
e2e_wait_text "Predictions for Allens Mills on June 15, 2027"
open_chart
step Right
e2e_settled "the chart"
inland_width=$(status_width)
[ "$inland_width" -gt 10 ] || e2e_fail "no readout on the status line after one step right"
back_to_first_column $((STEPS_TO_NOW + 1))
leave_chart

# At a tide station the readout goes on to the tide.
e2e_open_region_list
e2e_keys "$(e2e_letter_of "Tide Stations")"
e2e_wait_text "Shoals-Hampton NH"
e2e_keys "$(e2e_letter_of "Shoals-Hampton NH")"
e2e_wait_text "Hampton Harbor"
e2e_keys "$(e2e_letter_of "Hampton Harbor")"
e2e_wait_text "Predictions for Hampton Harbor on June 15, 2027"
open_chart
step Right
e2e_settled "the chart"
tide_width=$(status_width)
# "· tide 5.1 ft rising" is some twenty cells more.
[ "$tide_width" -ge $((inland_width + 15)) ] ||
    e2e_fail "the tide station's readout spans $tide_width cells, inland $inland_width: no tide in it"
leave_chart
quit

# Now off the chart: a year earlier, with 15 June 2027 picked, in a profile of its own (the
# first run's place is kept in its profile).
e2e_pin_clock "2026-06-15 16:00:00"
e2e_run --profile "$E2E_DIR/second.fil"
e2e_wait_text "Predictions for Allens Mills on June 15, 2026"
e2e_open_month 2027 F
e2e_keys 15 Enter
e2e_wait_gone "Enter the beginning day:"
e2e_wait_text "Predictions for Allens Mills on June 15, 2027"
open_chart
step Right
back_to_first_column 1
leave_chart
quit
echo "PASS"
