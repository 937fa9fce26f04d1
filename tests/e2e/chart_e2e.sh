#!/bin/sh
# The chart from the main menu, drawn as block symbols: the cursor keys and 'T' work on it, Esc
# and the break key (Ctrl-C) bring back the menu as it was, and the menu still answers.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

MENU_TEXT="A. Pick a location for predictions"


# expect_menu_as FILE: the menu screen is back with the same text as in FILE.
expect_menu_as() {
    e2e_wait_text "$MENU_TEXT"
    e2e_settled
    e2e_screen >"$E2E_DIR/menu.now"
    if ! cmp -s "$1" "$E2E_DIR/menu.now"; then
        diff "$1" "$E2E_DIR/menu.now" >&2 || true
        e2e_fail "the menu screen differs from the one before the chart"
    fi
}

# expect_menu_answers: the information screen opens from the menu and Esc closes it.
expect_menu_answers() {
    e2e_keys G
    e2e_wait_text "Welcome to Tidewick's Fishin' Prediction"
    e2e_keys Escape
    e2e_wait_text "$MENU_TEXT"
}

# chart_differs_from FILE: a chart is shown and it is not the one in FILE.
chart_differs_from() {
    e2e_screen >"$E2E_DIR/look.now"
    ! grep -qF -- "$MENU_TEXT" "$E2E_DIR/look.now" && ! cmp -s "$1" "$E2E_DIR/look.now"
}

# open_chart: entry C; the picture replaces the menu and its drawing comes to an end.
open_chart() {
    e2e_keys C
    e2e_wait_gone "$MENU_TEXT"
    e2e_settled
}

# start_program: runs the program and notes its menu screen once it has settled.
start_program() {
    e2e_run
    e2e_wait_text "$MENU_TEXT"
    e2e_wait_text "Quit/Exit/End/Abort/Stop/Escape"
    e2e_settled
    e2e_screen >"$E2E_DIR/menu.before"
}

# break_finished_chart: the break key on a chart that is shown brings the menu back intact.
break_finished_chart() {
    open_chart
    e2e_keys C-c
    expect_menu_as "$E2E_DIR/menu.before"
    expect_menu_answers
}

# quit_program: Quit ends the program normally and the shell comes back.
quit_program() {
    e2e_keys H
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Quit"
    e2e_check_shell_back
}

e2e_start 80 25
e2e_keys "export TIDEWICK_PIXELS=symbols" Enter
start_program

# Cursor keys, then the other version, then Esc leaves the rebuilt chart.
open_chart
e2e_screen >"$E2E_DIR/chart.first"
e2e_keys Right Right Right Right Right
e2e_until "the cursor line" chart_differs_from "$E2E_DIR/chart.first"
e2e_settled
e2e_screen >"$E2E_DIR/chart.cursor"
e2e_keys T
e2e_until "the other version of the chart" chart_differs_from "$E2E_DIR/chart.cursor"
e2e_settled
# Esc alone: keys right behind it would make it an Alt prefix.
e2e_keys Escape
expect_menu_as "$E2E_DIR/menu.before"
expect_menu_answers

# The break key on the finished chart.
break_finished_chart

quit_program

# The break key while the chart is still being built: with real waits the build pauses half a
# second before its first status line, where the break key is noticed, so it never gets as far
# as showing a picture.
e2e_keys "unset TIDEWICK_INSTANT_WAIT" Enter
start_program
e2e_keys C C-c
sleep 1.5
expect_menu_as "$E2E_DIR/menu.before"
expect_menu_answers
# And once more on the finished chart, without instant waits.
break_finished_chart
quit_program
echo "PASS"
