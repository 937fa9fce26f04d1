#!/bin/sh
# The main screen's banners and corner texts, then the information screen (menu entry G): it
# opens over the main screen, closes on a key, and the main screen is as it was afterwards.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The pane with colours, without the menu's item rows (8 to 15: the highlight moves to G).
coloured_without_menu() { e2e_tmux capture-pane -p -e -t e2e | sed '9,16d'; }

PROMPT="<<< Strike a key when ready to proceed >>>"

e2e_start 80 25
e2e_run
e2e_wait_text "Tidewick's Fishin' Predictions"
e2e_wait_text "Predictions for"
e2e_wait_text "Printer output styled for"
# Banners on rows 2, 5, 19 (the printer of a fresh profile) and 22; corner texts on rows 22
# and 23 ('H' ends at column 74).
case "$(e2e_row 2)" in "║ "*"│ ► Predictions for "*" on "*", "[0-9][0-9][0-9][0-9]" ◄ │ "*"║") ;;
*) e2e_fail "row 2 reads: $(e2e_row 2)" ;; esac
case "$(e2e_row 5)" in "║ "*"│ "*", "*" │ "*"║") ;; *) e2e_fail "row 5 reads: $(e2e_row 5)" ;; esac
case "$(e2e_row 19)" in "║ "*"│ ► Printer output styled for Epson MX-80 » LPT1 ◄ │ "*"║") ;;
*) e2e_fail "row 19 reads: $(e2e_row 19)" ;; esac
case "$(e2e_row 22)" in
"║ Version: "*"│ Located "[0-9]*"°"[0-9][0-9]"' N, "[0-9]*"°"[0-9][0-9]"' W; Time Zone "[0-9]*" │ "*" Release: ║") ;;
*) e2e_fail "row 22 reads: $(e2e_row 22)" ;; esac
case "$(e2e_row 23)" in "║ "[!\ ]*"╘"*"╛"*" 'H'    ║") ;; *) e2e_fail "row 23 reads: $(e2e_row 23)" ;; esac
BEFORE=$(e2e_screen)
BEFORE_COLOURED=$(coloured_without_menu)

e2e_keys G
e2e_wait_text "$PROMPT"
case "$(e2e_row 2)" in "║│                   Welcome to Tidewick's Fishin' Prediction "*"│║") ;;
*) e2e_fail "row 2 of the information screen reads: $(e2e_row 2)" ;; esac
case "$(e2e_row 14)" in "║│                           Good Luck Fishin' ! "*"│║") ;;
*) e2e_fail "row 14 of the information screen reads: $(e2e_row 14)" ;; esac
# Below the original text: the B key and the mouse, then the current stations' chart.
case "$(e2e_row 16)" in "║│ Also: a 'B' on the graphics display lists the best times"*"│║") ;;
*) e2e_fail "row 16 of the information screen reads: $(e2e_row 16)" ;; esac
e2e_shows "The mouse points and clicks" || e2e_fail "the information screen does not name the mouse"
case "$(e2e_row 19)" in "║│ At a Tidal Currents station the chart plots the current's speed in knots,"*"│║") ;;
*) e2e_fail "row 19 of the information screen reads: $(e2e_row 19)" ;; esac
case "$(e2e_row 23)" in "║└"*"─$PROMPT─"*"┘║") ;;
*) e2e_fail "row 23 of the information screen reads: $(e2e_row 23)" ;; esac
e2e_shows "Predictions for" && e2e_fail "the banners show through the information screen"

e2e_keys x
e2e_wait_gone "$PROMPT"
[ "$(e2e_screen)" = "$BEFORE" ] || e2e_fail "the main screen differs after the information screen"
[ "$(coloured_without_menu)" = "$BEFORE_COLOURED" ] ||
    e2e_fail "the main screen's colours differ after the information screen"

# The menu still answers: the information screen opens again and Esc closes it as well.
e2e_keys G
e2e_wait_text "$PROMPT"
e2e_keys Escape
e2e_wait_gone "$PROMPT"
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after Esc"
e2e_check_shell_back
echo "PASS"
