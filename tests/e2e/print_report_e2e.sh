#!/bin/sh
# 'P' on the chart reports on the status line what became of the job, and the file port is
# named after the chart's own date: a port chosen on the clock's date, then the date set to
# 3 March, prints F0303.DAT, and the profile keeps the name chosen. A file port that cannot be
# written (a directory of that name) shows its message for a moment and the chart stays.
#
# The chart is drawn in block symbols, where its text cannot be read: a message is seen as the
# picture changing and then coming back as it was, and the two messages as two pictures.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

MENU_TEXT="A. Pick a location for predictions"
DAY=3
[ "$(LC_ALL=C TZ='EST5EDT,M4.1.0/2,M10.5.0/3' date '+%m%d')" != 0303 ] || DAY=4
DATED=$(printf 'F03%02d.DAT' "$DAY")


# print_and_look NAME: 'P', then the picture while the report shows (into NAME) and the chart
# as it was once the moment has passed.
print_and_look() {
    e2e_keys P
    e2e_until "the report on the status line" e2e_pane_is_not "$E2E_DIR/chart"
    sleep 0.2
    e2e_screen >"$E2E_DIR/$1"
    e2e_until "the chart as before the report" e2e_pane_is "$E2E_DIR/chart"
}

e2e_start 80 25
e2e_keys "export TIDEWICK_PIXELS=symbols; unset TIDEWICK_INSTANT_WAIT" Enter
e2e_run --profile "$E2E_DIR/userpro.fil" # named: the working folder has none yet
e2e_wait_text "$MENU_TEXT"
e2e_wait_text "Printer output styled for"

# The first printer, on the file port of the clock's date.
e2e_keys F
e2e_wait_text "'Enter' Keeps 'ESC' Exits"
e2e_keys a
e2e_wait_text "Connect to"
chosen=$(e2e_screen | sed -n 's/.* J\. \(F[0-9]\{4\}\.DAT\) .*/\1/p')
[ -n "$chosen" ] || e2e_fail "no file item in the port list"
e2e_keys j
e2e_wait_text "» $chosen ◄"

# The year field comes first; Enter keeps the year.
e2e_open_month "" C
e2e_keys "$DAY" Enter
e2e_wait_text " on March $DAY, "
# The banner shows the port as chosen.
e2e_shows "» $chosen ◄" || e2e_fail "the printer banner changed with the date"

e2e_keys C
e2e_wait_gone "$MENU_TEXT"
e2e_settled "the chart"
e2e_screen >"$E2E_DIR/chart"

print_and_look printed
[ -s "$E2E_DIR/$DATED" ] || e2e_fail "no printout $DATED"
[ "$DATED" = "$chosen" ] || [ ! -e "$E2E_DIR/$chosen" ] || e2e_fail "$chosen was written"

rm "$E2E_DIR/$DATED"
mkdir "$E2E_DIR/$DATED"
print_and_look refused
cmp -s "$E2E_DIR/printed" "$E2E_DIR/refused" && e2e_fail "the failure shows the success report"
[ -d "$E2E_DIR/$DATED" ] && [ -z "$(ls -A "$E2E_DIR/$DATED")" ] || e2e_fail "$DATED changed"
ls -a "$E2E_DIR" | grep -q '\.tidewick-' && e2e_fail "a temporary file was left"

# Still the chart: Esc leaves it, and the profile keeps the port as chosen.
e2e_keys Escape
e2e_wait_text "$MENU_TEXT"
e2e_keys H
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
e2e_check_shell_back
case "$(head -n 1 "$E2E_DIR/userpro.fil")" in *" $chosen "*) ;;
*) e2e_fail "userpro.fil starts with '$(head -n 1 "$E2E_DIR/userpro.fil")'" ;; esac
echo "PASS"
