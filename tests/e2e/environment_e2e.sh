#!/bin/sh
# Environments a user may bring: a shell without a locale (LC_ALL=C) still gets the frames;
# the Linux console, without an alternate screen, is cleared at the end;
# a terminal that cannot place its cursor (TERM=dumb) is refused with a message, and so is
# a missing TERM.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# run_with ASSIGNMENTS: the program started from the pane's shell with these variables set.
run_with() {
    rm -f "$E2E_DIR/status"
    e2e_keys "env $1 '$E2E_PROGRAM'; echo \$? >'$E2E_DIR/status'" Enter
}

e2e_start 80 25
run_with LC_ALL=C
e2e_wait_text "Tidewick's Fishin' Predictions"
e2e_shows "╔═══╣ Tidewick's Fishin' Predictions ╠═══╗" ||
    e2e_fail "the menu's frame is not drawn without a locale"
e2e_shows "► Printer output styled for" || e2e_fail "the banner's arrows are not drawn"
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Esc"
e2e_check_shell_back

# Without an alternate screen (the Linux console) the program's screen is cleared at the end
# instead of staying under the shell's prompt.
run_with TERM=linux
e2e_wait_text "Tidewick's Fishin' Predictions"
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Esc on TERM=linux"
if e2e_screen | grep -q '[╔╗╚╝║═]'; then
    e2e_fail "the program's screen stays on a terminal without an alternate screen"
fi
e2e_check_modes_back

run_with TERM=dumb
e2e_wait_exit
[ "$E2E_STATUS" = 2 ] || e2e_fail "exit status $E2E_STATUS on a dumb terminal, expected 2"
e2e_wait_text 'tidewick: cannot use the terminal type "dumb"'
e2e_check_modes_back

run_with "-u TERM"
e2e_wait_exit
[ "$E2E_STATUS" = 2 ] || e2e_fail "exit status $E2E_STATUS without TERM, expected 2"
e2e_wait_text "tidewick: the terminal type is not known: TERM is not set"
echo "PASS"
