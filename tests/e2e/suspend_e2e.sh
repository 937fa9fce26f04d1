#!/bin/sh
# Suspending, by kill -TSTP and by Ctrl-Z: while the program is stopped the shell has the
# terminal as it was (modes, normal screen, cursor, no mouse reporting); after fg the program
# takes it again and its screen comes back whole. Keys typed while it is stopped are not menu
# input.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

program_modes() {
    [ "$(e2e_tmux display -p -t e2e '#{alternate_on} #{mouse_any_flag}')" = "1 1" ]
}

# stop_and_continue HOW: stops the program (HOW: a command, or keys sent to it), checks that
# the shell has its terminal back, then fg: the screen is painted again, the menu unchanged.
stop_and_continue() {
    e2e_screen >"$E2E_DIR/menu.before"
    "$@"
    e2e_wait_exit # the shell reports the stop as the command's status
    [ "$E2E_STATUS" = 148 ] || e2e_fail "status $E2E_STATUS after the stop ($*)"
    e2e_wait_gone "Tidewick"
    e2e_check_modes_back

    # The F right behind the command line waits in the terminal while the program is still
    # stopped; taken as menu input it would open the printer list.
    rm -f "$E2E_DIR/status"
    e2e_keys "fg; echo \$? >'$E2E_DIR/status'" Enter F
    e2e_wait_text "Tidewick"
    e2e_until "the program's terminal modes after fg" program_modes
    case "$(e2e_screen | sed -n 25p)" in ╚*╝) ;; *) e2e_fail "the screen was not painted again" ;; esac
    e2e_until "the menu as before the stop" menu_as_before
    sleep 0.5
    menu_as_before || e2e_fail "keys typed while stopped were taken (after $*)"
}

menu_as_before() {
    e2e_pane_is "$E2E_DIR/menu.before"
}

e2e_start 80 25
e2e_run
e2e_wait_text "Tidewick"
e2e_wait_text "Printer output styled for"
e2e_until "the program's terminal modes" program_modes
stop_and_continue kill -TSTP "$E2E_PID"
stop_and_continue e2e_keys C-z

# It still takes keys: Esc leaves.
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Esc"
e2e_check_shell_back
echo "PASS"
