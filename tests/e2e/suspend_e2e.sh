#!/bin/sh
# Suspending: while the program is stopped the shell has the terminal as it was (modes,
# normal screen, cursor, no mouse reporting); after fg the program takes it again and its
# screen comes back whole.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

program_modes() {
    [ "$(e2e_tmux display -p -t e2e '#{alternate_on} #{mouse_any_flag}')" = "1 1" ]
}

e2e_start 80 25
e2e_run
e2e_wait_text "Tidewick"
e2e_until "the program's terminal modes" program_modes
kill -TSTP "$E2E_PID"
e2e_wait_exit # the shell reports the stop as the command's status
[ "$E2E_STATUS" = 148 ] || e2e_fail "status $E2E_STATUS after SIGTSTP"
e2e_wait_gone "Tidewick"
e2e_check_modes_back

rm -f "$E2E_DIR/status"
e2e_keys "fg; echo \$? >'$E2E_DIR/status'" Enter
e2e_wait_text "Tidewick"
e2e_until "the program's terminal modes after fg" program_modes
case "$(e2e_screen | sed -n 25p)" in ╚*╝) ;; *) e2e_fail "the screen was not painted again" ;; esac
# It still takes keys: Esc leaves.
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Esc"
e2e_check_shell_back
