#!/bin/sh
# A profile that cannot be written: the main screen is drawn, the program ends at once, the
# screen comes back, the message is printed, and the old profile is left as it was; so for a
# FIFO by the profile's name.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_start 80 25
chmod 755 "$E2E_DIR"
mkdir "$E2E_DIR/ro"
printf 'D A J  12 COM3        LAT    LON  TimeZone \n' >"$E2E_DIR/ro/userpro.fil"
printf '........NAME........ ##,## ###,## ##\n' >>"$E2E_DIR/ro/userpro.fil"
printf 'Camp                 43,05  71,13  5\n' >>"$E2E_DIR/ro/userpro.fil"
cp "$E2E_DIR/ro/userpro.fil" "$E2E_DIR/profile.before"
chmod 444 "$E2E_DIR/ro/userpro.fil"
chmod 555 "$E2E_DIR/ro"

# Root may write anywhere: the read-only folder is read-only for nobody.
e2e_leave_root
as_user=$E2E_AS_USER

e2e_keys "cd '$E2E_DIR/ro' && $as_user '$E2E_PROGRAM'; echo \$? >'$E2E_DIR/status'; cd '$E2E_DIR'" Enter
e2e_wait_exit
[ "$E2E_STATUS" = 1 ] || e2e_fail "exit status $E2E_STATUS, expected 1"
e2e_wait_text "Sorry, couldn't create a file named \"USERPRO.FIL\"!"
cmp -s "$E2E_DIR/profile.before" "$E2E_DIR/ro/userpro.fil" || e2e_fail "the profile was changed"
e2e_check_shell_back

# A writable profile in a folder that takes no new file: the menu runs, and Quit rewrites the
# profile in place (a line that is no special place is dropped on the way).
mkdir "$E2E_DIR/inplace"
cp "$E2E_DIR/profile.before" "$E2E_DIR/inplace/userpro.fil"
printf 'Not a special place\n' >>"$E2E_DIR/inplace/userpro.fil"
chmod 666 "$E2E_DIR/inplace/userpro.fil"
chmod 555 "$E2E_DIR/inplace"
rm -f "$E2E_DIR/status"
e2e_keys "clear; cd '$E2E_DIR/inplace' && $as_user '$E2E_PROGRAM'; echo \$? >'$E2E_DIR/status'; cd '$E2E_DIR'" Enter
e2e_wait_text "Quit/Exit"
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS in a read-only folder, expected 0"
cmp -s "$E2E_DIR/profile.before" "$E2E_DIR/inplace/userpro.fil" ||
    e2e_fail "the profile was not rewritten in place: $(cat "$E2E_DIR/inplace/userpro.fil")"
[ "$(ls -A "$E2E_DIR/inplace")" = userpro.fil ] || e2e_fail "files beside the profile: $(ls -A "$E2E_DIR/inplace")"
chmod 755 "$E2E_DIR/inplace"

# A FIFO by that name is refused the same way, at once: opening it would wait for a writer.
mkdir "$E2E_DIR/fifo"
mkfifo "$E2E_DIR/fifo/userpro.fil"
rm -f "$E2E_DIR/status"
e2e_keys "clear; cd '$E2E_DIR/fifo' && '$E2E_PROGRAM'; echo \$? >'$E2E_DIR/status'; cd '$E2E_DIR'" Enter
e2e_wait_exit
[ "$E2E_STATUS" = 1 ] || e2e_fail "exit status $E2E_STATUS with a FIFO, expected 1"
e2e_wait_text "Sorry, couldn't create a file named \"USERPRO.FIL\"!"
[ -p "$E2E_DIR/fifo/userpro.fil" ] || e2e_fail "the FIFO was replaced"
e2e_check_modes_back
echo "PASS"
