#!/bin/sh
# A profile of one's own: started from a read-only folder or from /, with no profile there, the
# program runs and keeps its profile in the configuration folder, which it makes; the folders it
# is started in get no file.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_start 80 25
chmod 755 "$E2E_DIR"
mkdir "$E2E_DIR/ro" "$E2E_DIR/config"
chmod 555 "$E2E_DIR/ro"
chmod 777 "$E2E_DIR/config"

# Root may write anywhere: the read-only folder is read-only for nobody.
e2e_leave_root
as_user=$E2E_AS_USER

# From a read-only folder, XDG_CONFIG_HOME set: the profile is $XDG_CONFIG_HOME/tidewick/userpro.fil.
e2e_keys "cd '$E2E_DIR/ro' && XDG_CONFIG_HOME='$E2E_DIR/config' $as_user '$E2E_PROGRAM'; echo \$? >'$E2E_DIR/status'; cd '$E2E_DIR'" Enter
e2e_wait_text "Quit/Exit"
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS from a read-only folder, expected 0"
profile="$E2E_DIR/config/tidewick/userpro.fil"
[ -s "$profile" ] || e2e_fail "no profile at $profile: $(ls -lAR "$E2E_DIR/config")"
[ "$(stat -c %a "$E2E_DIR/config/tidewick")" = 700 ] || e2e_fail "the profile's folder is not the user's alone"
[ -z "$(ls -A "$E2E_DIR/ro")" ] || e2e_fail "files in the folder it was started in: $(ls -A "$E2E_DIR/ro")"

# It is the profile of the next run: a choice made there is read back from a read-only folder.
cp "$profile" "$E2E_DIR/profile.before"
printf 'Camp                 43,05  71,13  5\n' >>"$profile"
rm -f "$E2E_DIR/status"
e2e_keys "clear; cd '$E2E_DIR/ro' && XDG_CONFIG_HOME='$E2E_DIR/config' $as_user '$E2E_PROGRAM'; echo \$? >'$E2E_DIR/status'; cd '$E2E_DIR'" Enter
e2e_wait_text "Quit/Exit"
e2e_keys Escape
e2e_wait_exit
grep -q '^Camp ' "$profile" || e2e_fail "the special place of the profile was not read back"

# From /, XDG_CONFIG_HOME unset: ~/.config/tidewick/userpro.fil, and nothing written into /.
[ ! -e /userpro.fil ] || e2e_fail "/userpro.fil exists before the run: the test cannot tell"
rm -f "$E2E_DIR/status"
e2e_keys "clear; cd / && '$E2E_PROGRAM'; echo \$? >'$E2E_DIR/status'; cd '$E2E_DIR'" Enter
e2e_wait_text "Quit/Exit"
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS from /, expected 0"
[ -s "$E2E_DIR/.config/tidewick/userpro.fil" ] || e2e_fail "no profile in ~/.config/tidewick"
[ ! -e /userpro.fil ] || { rm -f /userpro.fil; e2e_fail "the program wrote /userpro.fil"; }
ls -A / | grep -q '^userpro\.fil\.' && e2e_fail "temporary profiles left in /"
e2e_check_modes_back
echo "PASS"
