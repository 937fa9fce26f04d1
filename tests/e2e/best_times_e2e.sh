#!/bin/sh
# 'B' on the chart: a text window with the best times of the two charted days and their
# ratings; Esc or 'B' brings back the chart exactly as it was (cursor included), and any other
# key on the chart still leaves it.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

MENU_TEXT="A. Pick a location for predictions"
WINDOW_TEXT="Esc or B: back to the chart"


# expect_window: the window lists two days, each with its rating, and a table of best times.
expect_window() {
    e2e_wait_text "$WINDOW_TEXT"
    e2e_settled
    e2e_screen >"$E2E_DIR/window"
    days=$(grep -c 'rating [1-4] of 4 (\(poor\|fair\|good\|best\))' "$E2E_DIR/window" || true)
    [ "$days" -eq 2 ] || e2e_fail "the window shows $days rated days, expected 2"
    grep -q 'Best times: [A-Z]' "$E2E_DIR/window" || e2e_fail "the window has no title"
    grep -q '[0-2][0-9]:[0-5][0-9]  [0-2][0-9]:[0-5][0-9]  [0-2][0-9]:[0-5][0-9] ' \
        "$E2E_DIR/window" || grep -q 'no best time reaches' "$E2E_DIR/window" ||
        e2e_fail "the window lists no best time"
    # Scores on the chart's 0-100 scale, as whole numbers; reasons in full, never cut short.
    grep -q "scores on the chart's 0-100 scale" "$E2E_DIR/window" || e2e_fail "the title does not name the scale"
    if grep -Eo '[0-2][0-9]:[0-5][0-9]  [0-2][0-9]:[0-5][0-9]  +[0-9.]+  [a-z]' "$E2E_DIR/window" |
        awk '{ if ($3 !~ /^[0-9]+$/ || $3 > 100) bad = 1 } END { exit !bad }'; then
        e2e_fail "a score is not on the 0-100 scale"
    fi
    ! grep -q '[a-z]\.\.\.' "$E2E_DIR/window" || e2e_fail "reasons are cut short"
}

# expect_chart_as FILE: the chart is back, the same as in FILE.
expect_chart_as() {
    e2e_wait_gone "$WINDOW_TEXT"
    e2e_settled
    e2e_screen >"$E2E_DIR/chart.now"
    if ! cmp -s "$1" "$E2E_DIR/chart.now"; then
        diff "$1" "$E2E_DIR/chart.now" >&2 || true
        e2e_fail "the chart differs from the one before the window"
    fi
}

e2e_start 80 25
e2e_keys "export TIDEWICK_PIXELS=symbols" Enter
e2e_run
e2e_wait_text "$MENU_TEXT"
e2e_settled
e2e_screen >"$E2E_DIR/menu.before"

# The place a new profile starts with.
e2e_keys C
e2e_wait_gone "$MENU_TEXT"
e2e_settled
# A moved cursor must survive the window.
e2e_keys Right Right Right
e2e_settled
e2e_screen >"$E2E_DIR/chart.before"

e2e_keys B
expect_window
e2e_keys x # not a way back: the window stays
sleep 0.3
e2e_shows "$WINDOW_TEXT"
e2e_keys Escape
expect_chart_as "$E2E_DIR/chart.before"

e2e_keys b
expect_window
e2e_keys B
expect_chart_as "$E2E_DIR/chart.before"

# Other keys still leave the chart, and the menu is as it was.
e2e_keys x
e2e_wait_text "$MENU_TEXT"
e2e_settled
e2e_screen >"$E2E_DIR/menu.now"
cmp -s "$E2E_DIR/menu.before" "$E2E_DIR/menu.now" || e2e_fail "the menu differs after the chart"

# A best time that starts the evening before its day says so: on 11 February 1994 at Concord
# the moon underfoot at 00:21 makes one from 23:48 on the 10th.
e2e_open_month 1994 B
e2e_keys 10 Enter
e2e_wait_text " on February 10, "
e2e_keys C
e2e_wait_gone "$MENU_TEXT"
e2e_settled "the chart"
e2e_keys B
expect_window
grep -q 'Fri 1994-02-11' "$E2E_DIR/window" || e2e_fail "the window has no row for 11 February"
grep -q '^[^0-9]*(-1) 23:48  00:[0-5][0-9]  00:48 ' "$E2E_DIR/window" ||
    e2e_fail "the best time from the evening before is not marked (-1)"
e2e_keys Escape
e2e_wait_gone "$WINDOW_TEXT"
e2e_keys x
e2e_wait_text "$MENU_TEXT"
e2e_settled

e2e_keys H
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Quit"
echo "PASS"
