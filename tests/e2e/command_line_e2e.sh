#!/bin/sh
# The program's command line: --help, --version and a refused option (an unknown unit among
# them) answer without a terminal; --profile and TIDEWICK_PROFILE choose the profile that is
# read and written.
set -eu
program=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
fail_early() {
    echo "FAIL: $*" >&2
    exit 1
}

# No terminal at all: standard input closed, output to files.
status=0
"$program" --help <&- >"$out" 2>"$err" || status=$?
[ "$status" = 0 ] || fail_early "--help exited $status"
grep -q '^usage: tidewick \[--profile FILE\]' "$out" || fail_early "--help printed no usage"
[ ! -s "$err" ] || fail_early "--help wrote to standard error: $(cat "$err")"
status=0
"$program" --version </dev/null >"$out" 2>"$err" || status=$?
[ "$status" = 0 ] || fail_early "--version exited $status"
grep -qx 'tidewick [0-9][0-9.]*' "$out" || fail_early "--version printed '$(cat "$out")'"
for args in "--colour" "chart" "--profile" "--units furlongs" "--profile="; do
    status=0
    # shellcheck disable=SC2086 # each case is one or two words
    "$program" $args </dev/null >"$out" 2>"$err" || status=$?
    [ "$status" = 2 ] || fail_early "'$args' exited $status, expected 2"
    sed -n 2p "$err" | grep -q '^usage: tidewick' || fail_early "'$args': no usage after the error"
    [ ! -s "$out" ] || fail_early "'$args' wrote to standard output"
done
head -n 1 "$err" | grep -qx "tidewick: --profile: the file name is empty" ||
    fail_early "empty --profile: '$(head -n 1 "$err")'"
status=0
TIDEWICK_UNITS=metric "$program" --units=yards </dev/null >"$out" 2>"$err" || status=$?
[ "$status" = 2 ] || fail_early "--units=yards exited $status, expected 2"
head -n 1 "$err" | grep -qx "tidewick: --units: 'yards' is not a unit of height (feet or metric)" ||
    fail_early "--units=yards: '$(head -n 1 "$err")'"

. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# A profile whose port is shown on the main screen, so the screen says which file was read.
profile_with_port() {
    printf 'A A A  12 %-12sLAT    LON  TimeZone \n' "$2" >"$1"
    printf '........NAME........ ##,## ###,## ##\n' >>"$1"
}

# run_until_quit ARGS...: starts the program with ARGS, waits for the menu, quits with Esc.
run_until_quit() {
    port=$1
    shift
    rm -f "$E2E_DIR/status"
    e2e_keys "clear; $* ; echo \$? >'$E2E_DIR/status'" Enter
    e2e_wait_text "$port"
    e2e_wait_text "Quit/Exit"
    e2e_keys Escape
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || e2e_fail "'$*' exited $E2E_STATUS"
}

e2e_start 80 25
mkdir "$E2E_DIR/settings"
profile_with_port "$E2E_DIR/settings/chosen.fil" COM3
profile_with_port "$E2E_DIR/settings/from-env.fil" COM2

run_until_quit COM3 "'$E2E_PROGRAM' --profile settings/chosen.fil"
grep -q '^A A A  12 COM3 ' "$E2E_DIR/settings/chosen.fil" || e2e_fail "--profile file not saved"
[ ! -e "$E2E_DIR/userpro.fil" ] || e2e_fail "userpro.fil was written beside --profile"

run_until_quit COM2 "TIDEWICK_PROFILE='$E2E_DIR/settings/from-env.fil' '$E2E_PROGRAM'"
[ ! -e "$E2E_DIR/userpro.fil" ] || e2e_fail "userpro.fil was written beside TIDEWICK_PROFILE"

# The option wins over the environment.
run_until_quit COM3 \
    "TIDEWICK_PROFILE='$E2E_DIR/settings/from-env.fil' '$E2E_PROGRAM' --profile=settings/chosen.fil"
e2e_check_modes_back
echo "PASS"
