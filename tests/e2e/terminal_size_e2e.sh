#!/bin/sh
# Terminals of other sizes than 80 x 25: on 24 rows (a default terminal, and what a tmux
# pane of an 80 x 25 window gets under its status line) the main menu, every dialogue and
# the chart are usable with the screen's bottom frame row left out; a larger terminal shows
# the screen centred in the colour of its frame.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

MENU_TEXT="A. Pick a location for predictions"


# expect_row N TEXT: terminal row N holds TEXT.
expect_row() {
    e2e_row "$1" | grep -qF -- "$2" || e2e_fail "row $1 does not show '$2': $(e2e_row "$1")"
}

# leave TEXT: Esc closes what shows TEXT; the next key waits for the Esc delay to pass, or the
# two would make Alt and a letter.
leave() {
    e2e_keys Escape
    e2e_wait_gone "$1"
    sleep 0.1
}

# open_and_leave KEY TEXT: the menu entry KEY opens a dialogue showing TEXT; Esc leaves it.
open_and_leave() {
    e2e_keys "$1"
    e2e_wait_text "$2"
    e2e_shows "Please enlarge" && e2e_fail "the request to enlarge came up"
    leave "$2"
}

# every_dialogue_at_24_rows: the menu with its top frame and last text row, then each entry.
every_dialogue_at_24_rows() {
    e2e_run
    e2e_wait_text "$MENU_TEXT"
    e2e_wait_text "Quit/Exit/End/Abort/Stop/Escape"
    case "$(e2e_row 0)" in ╔*╗) ;; *) e2e_fail "no frame on the top row: $(e2e_row 0)" ;; esac
    expect_row 23 "New Hampshire"
    # The location picker's lists open on the top row, their titles there.
    open_and_leave A "ENT keeps ESC exits"
    e2e_keys B
    # The year field comes first; Enter keeps the year.
    e2e_wait_text "Enter the year:"
    e2e_keys Enter
    e2e_wait_text "Enter the beginning day:"
    leave "Enter the beginning day:"
    e2e_wait_text "Month ?"
    leave "Month ?"
    open_and_leave D "Please input a name for searching:"
    e2e_keys E
    e2e_wait_text "Type 'A' to add a fishin hole."
    e2e_keys A
    e2e_wait_text "Please give this place a name:"
    leave "Please give this place a name:"
    e2e_wait_text "Do you wish to 'A'dd, 'D'elete or 'Q'uit?"
    e2e_keys Q
    e2e_wait_gone "Do you wish to 'A'dd, 'D'elete or 'Q'uit?"
    open_and_leave F "'Enter' Keeps 'ESC' Exits"
    open_and_leave G "Welcome to Tidewick's Fishin' Prediction"
    # The chart (symbols) covers the pane and leaves back to the menu.
    e2e_keys C
    e2e_wait_gone "$MENU_TEXT"
    sleep 0.5
    e2e_keys Escape
    e2e_wait_text "$MENU_TEXT"
    sleep 0.1
    expect_row 23 "New Hampshire"
    e2e_keys H
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Quit"
    e2e_check_modes_back
}

e2e_start 80 24
e2e_keys "export TIDEWICK_PIXELS=symbols" Enter
every_dialogue_at_24_rows

# A pane of an 80 x 25 window under tmux's status line: the pane's session is shown by a tmux
# client that runs in an 80 x 25 pane of a second tmux server, as in a terminal of that size.
OUTER_SOCKET="$E2E_SOCKET-outer"
cleanup_both() {
    tmux -L "$OUTER_SOCKET" kill-server >/dev/null 2>&1 || true
    e2e_cleanup
}
trap cleanup_both EXIT
e2e_tmux set -g status on
e2e_start 80 25
tmux -L "$OUTER_SOCKET" -f "$E2E_DIR/tmux.conf" new-session -d -s outer -x 80 -y 25 \
    "env -u TMUX tmux -L '$E2E_SOCKET' attach -t e2e" || e2e_fail "cannot start the outer tmux"
pane_is_24_rows() { [ "$(e2e_tmux display -p -t e2e '#{pane_height}')" = 24 ]; }
e2e_until "the pane under the status line" pane_is_24_rows
e2e_keys "export TIDEWICK_PIXELS=symbols" Enter
every_dialogue_at_24_rows
tmux -L "$OUTER_SOCKET" kill-server >/dev/null 2>&1 || true
e2e_tmux set -g status off

# 100 x 30: the screen centred, 10 columns and 2 rows of margin.
e2e_start 100 30
e2e_keys "export TIDEWICK_PIXELS=symbols" Enter
e2e_run
e2e_wait_text "$MENU_TEXT"
e2e_wait_text "Quit/Exit/End/Abort/Stop/Escape"
[ -z "$(e2e_row 0 | tr -d ' ')" ] || e2e_fail "the top margin is not blank: $(e2e_row 0)"
case "$(e2e_row 2)" in "          ╔"*"╗") ;; *) e2e_fail "the frame's top is not centred: $(e2e_row 2)" ;; esac
case "$(e2e_row 26)" in "          ╚"*"╝") ;; *) e2e_fail "the frame's bottom is not centred: $(e2e_row 26)" ;; esac
# The margin has the background colour of the frame (blue): the frame's row goes on in it.
coloured_row() { e2e_tmux capture-pane -p -e -t e2e | sed -n "$(($1 + 1))p"; }
coloured_row 0 | grep -q '44m' || e2e_fail "the margin is not blue: $(coloured_row 0 | cat -v)"
if coloured_row 2 | sed 's/╔.*//' | grep -q '4[0-79]m'; then
    e2e_fail "the frame's row changes colour at the margin: $(coloured_row 2 | cat -v)"
fi
# The chart's picture covers the whole larger terminal, its first and last rows and columns.
e2e_keys C
e2e_wait_gone "$MENU_TEXT"
sleep 0.5
[ -n "$(e2e_row 0 | tr -d ' ')" ] && [ -n "$(e2e_row 29 | tr -d ' ')" ] ||
    e2e_fail "the picture does not reach the top and bottom rows"
e2e_screen | grep -q '^[^ ]' || e2e_fail "the picture leaves the first column blank"
e2e_keys Escape
e2e_wait_text "$MENU_TEXT"
sleep 0.1
e2e_keys H
e2e_wait_exit
e2e_check_modes_back
echo "PASS"
