#!/bin/sh
# Printing to a file: "HP LaserJet" on the file port of the day shown, the row-19 banner, 'P' on
# the chart, and the file holding the LaserJet's job; the profile keeps printer and port.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"


e2e_start 80 25
# Symbols need no graphics protocol from the terminal, so the chart runs in any tmux.
e2e_keys "TIDEWICK_PIXELS=symbols; export TIDEWICK_PIXELS" Enter
e2e_run --profile "$E2E_DIR/userpro.fil" # named: the working folder has none yet
e2e_wait_text "Tidewick's Fishin' Predictions"
e2e_wait_text "Printer output styled for"

# The file port is named after the prediction date the row-2 banner shows.
date_text=$(e2e_row 2 | sed -n 's/.* on \([A-Z][a-z]*\) \([0-9][0-9]*\), [0-9]* ◄.*/\1 \2/p')
[ -n "$date_text" ] || e2e_fail "no prediction date on row 2: $(e2e_row 2)"
set -- $date_text
case "$1" in
January) month=1 ;; February) month=2 ;; March) month=3 ;; April) month=4 ;;
May) month=5 ;; June) month=6 ;; July) month=7 ;; August) month=8 ;;
September) month=9 ;; October) month=10 ;; November) month=11 ;; December) month=12 ;;
*) e2e_fail "unknown month '$1' on row 2" ;;
esac
file=$(printf 'F%02d%02d.DAT' "$month" "$2")

# Entry F: the printer list; "HP LaserJet" is item M of the third page.
e2e_keys F
e2e_wait_text "'Enter' Keeps 'ESC' Exits"
e2e_keys Right
e2e_wait_text "A. Canon BJ 10-e Bubble Jet"
e2e_keys Right
e2e_wait_text "M. HP LaserJet"
e2e_keys m
e2e_wait_text "Connect to"
e2e_shows "J. $file" || e2e_fail "the port list has no file item '$file'"
e2e_keys j
e2e_wait_gone "Connect to"
e2e_wait_gone "'Enter' Keeps 'ESC' Exits"
case "$(e2e_row 19)" in *"► Printer output styled for HP LaserJet » $file ◄"*) ;;
*) e2e_fail "row 19 reads: $(e2e_row 19)" ;; esac

# The chart, then 'P': the job lands in the file, which appears only once it is complete.
e2e_keys C
e2e_wait_gone "Tidewick's Fishin' Predictions"
e2e_keys P
e2e_until "the printout $file" test -s "$E2E_DIR/$file"
# Esc leaves the chart; wait for the menu before the next key, so Esc is not taken as Alt.
e2e_keys Escape
e2e_wait_text "Tidewick's Fishin' Predictions"
e2e_keys H
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
e2e_check_shell_back

# 150 dpi: 1200 rows of 900 dots (113 bytes), after the resolution, the one-inch offsets in
# 300ths and the start of raster graphics; the end of graphics, form feed and reset close it.
expected_head=$(printf '\033*t150R\033*p300x\033*p300Y\033*r1A\033*b113W' | od -An -tx1)
actual_head=$(head -c 33 "$E2E_DIR/$file" | od -An -tx1)
[ "$actual_head" = "$expected_head" ] || e2e_fail "the printout starts with$actual_head"
expected_tail=$(printf '\033*rB\014\033E' | od -An -tx1)
actual_tail=$(tail -c 7 "$E2E_DIR/$file" | od -An -tx1)
[ "$actual_tail" = "$expected_tail" ] || e2e_fail "the printout ends with$actual_tail"
size=$(wc -c <"$E2E_DIR/$file")
[ "$size" -eq $((21 + 5 + 1200 * (7 + 113) + 7)) ] || e2e_fail "the printout has $size bytes"

# The profile's settings line: printer index 56 in three columns, the port in twelve.
settings=$(head -n 1 "$E2E_DIR/userpro.fil")
case "$settings" in ?" "?" "?"  56 $file   "*) ;;
*) e2e_fail "userpro.fil starts with '$settings'" ;; esac
echo "PASS"
