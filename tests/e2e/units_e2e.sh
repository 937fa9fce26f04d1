#!/bin/sh
# The unit of tide heights: `--units metric` shows the highs and lows of a tide station's 'B'
# window in metres above MLLW, whatever TIDEWICK_UNITS says; `--units feet` gives feet again
# over TIDEWICK_UNITS=metric. The place chosen in the first run is the profile's in the second.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
MENU_TEXT="A. Pick a location for predictions"
WINDOW_TEXT="Esc or B: back to the chart"
STATION="NOAA 8429489: Hampton Harbor, New Hampshire"

# start ARGS...: runs the program with ARGS from the pane's shell, until its menu shows.
start() {
    rm -f "$E2E_DIR/status"
    e2e_keys "clear; $* ; echo \$? >'$E2E_DIR/status'" Enter
    e2e_wait_text "$MENU_TEXT"
}

# window_shows UNIT DECIMALS: the chart's 'B' window names the station and lists its highs and
# lows in UNIT above MLLW, the heights with the decimals DECIMALS matches; then back to the
# menu.
window_shows() {
    e2e_keys C
    e2e_wait_gone "$MENU_TEXT"
    e2e_settled "the chart"
    e2e_keys B
    e2e_wait_text "$WINDOW_TEXT"
    e2e_settled "the window"
    e2e_screen >"$E2E_DIR/window"
    grep -q "$STATION" "$E2E_DIR/window" || e2e_fail "the window does not name the station"
    grep -q "highs and lows, $1 above MLLW:" "$E2E_DIR/window" ||
        e2e_fail "the window gives no heights in $1 above MLLW"
    grep -q " \(high\|low\) [0-2][0-9]:[0-5][0-9] -\{0,1\}[0-9]*\.$2\( \|$\)" \
        "$E2E_DIR/window" || e2e_fail "the window lists no high or low in $1"
    e2e_keys Escape
    e2e_wait_gone "$WINDOW_TEXT"
    e2e_keys x
    e2e_wait_text "$MENU_TEXT"
}

quit() {
    e2e_keys H
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Quit"
}

e2e_start 80 25
e2e_keys "export TIDEWICK_PIXELS=symbols" Enter
start "TIDEWICK_UNITS=feet '$E2E_PROGRAM' --units metric"

# The station through the picker: the region of the tide stations, its area, the station.
e2e_open_region_list
e2e_keys "$(e2e_letter_of "Tide Stations")"
e2e_wait_text "Shoals-Hampton NH"
e2e_keys "$(e2e_letter_of "Shoals-Hampton NH")"
e2e_wait_text "Hampton Harbor"
e2e_keys "$(e2e_letter_of "Hampton Harbor")"
e2e_wait_text "$STATION"
e2e_wait_text "$MENU_TEXT"

window_shows m "[0-9][0-9]"
quit

start "TIDEWICK_UNITS=metric '$E2E_PROGRAM' --units=feet"
e2e_wait_text "$STATION"
window_shows ft "[0-9]"
quit
echo "PASS"
