#!/bin/sh
# The console on a real terminal: the screen appears; Esc, SIGTERM and a crash give the
# terminal back; a small terminal asks to be enlarged and the screen follows once it is, or
# Ctrl-C leaves.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# What the program's first screen shows.
FIRST_SCREEN_TEXT=Tidewick


# Esc leaves and the shell's screen comes back.
e2e_start 80 25
e2e_run
e2e_wait_text "$FIRST_SCREEN_TEXT"
case "$(e2e_row 0)" in ╔*╗) ;; *) e2e_fail "no frame on the top row: $(e2e_row 0)" ;; esac
case "$(e2e_row 24)" in ╚*╝) ;; *) e2e_fail "no frame on the bottom row: $(e2e_row 24)" ;; esac
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Esc"
e2e_check_shell_back

# SIGTERM ends the program the orderly way.
e2e_run
e2e_wait_text "$FIRST_SCREEN_TEXT"
kill -TERM "$E2E_PID"
e2e_wait_exit
[ "$E2E_STATUS" = 143 ] || e2e_fail "exit status $E2E_STATUS after SIGTERM"
e2e_check_shell_back

# A crash gives the terminal back before the program dies of its signal.
e2e_run
e2e_wait_text "$FIRST_SCREEN_TEXT"
kill -SEGV "$E2E_PID"
e2e_wait_exit
[ "$E2E_STATUS" = 139 ] || e2e_fail "exit status $E2E_STATUS after SIGSEGV"
e2e_check_shell_back

# A small terminal shows the request to enlarge it, then the screen once it is large enough.
e2e_start 70 20
e2e_run
e2e_wait_text "Please enlarge the terminal to at least 80 x 24 (now 70 x 20)"
# Narrower than the request, it is broken between words, never inside a size.
e2e_tmux resize-window -t e2e -x 60 -y 20
e2e_wait_text "(now 60 x 20)"
e2e_shows "Please enlarge the terminal to at least 80 x 24" || e2e_fail "the request is broken badly"
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_text "$FIRST_SCREEN_TEXT"
case "$(e2e_row 24)" in ╚*╝) ;; *) e2e_fail "no frame on the bottom row after resizing" ;; esac
e2e_keys Escape
e2e_wait_exit
e2e_check_modes_back

# A terminal that stays too small can be left with Ctrl-C, the orderly way of SIGINT.
rm -f "$E2E_DIR/userpro.fil"
e2e_start 80 23
e2e_run --profile "$E2E_DIR/userpro.fil" # named: the working folder has none yet
e2e_wait_text "(now 80 x 23)"
e2e_wait_text "Ctrl-C quits."
e2e_keys C-c
e2e_wait_exit
[ "$E2E_STATUS" = 130 ] || e2e_fail "exit status $E2E_STATUS after Ctrl-C on a small terminal"
[ -s "$E2E_DIR/userpro.fil" ] || e2e_fail "the profile was not written"
e2e_check_modes_back
echo "PASS"
