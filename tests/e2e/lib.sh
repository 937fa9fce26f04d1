# Helpers for end-to-end tests: the real program in a detached tmux pane of a given size, on a
# private tmux server, with HOME and the working directory in a fresh temporary directory.
#
#   . "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                 # $1: the program; fails without tmux
#   e2e_start 80 25               # a shell in an 80 x 25 pane, its terminal modes noted
#   e2e_pin_clock '2027-03-01 03:00:00'   # (optional) the programs run next start at that
#                                 # UTC instant, whatever the day (see tests/support/pinned_clock.sh)
#   e2e_run [ARGS...]             # starts the program from that shell, with ARGS
#   e2e_wait_text "Tidewick"      # waits until the pane shows the text (fails after a timeout)
#   e2e_wait_gone "Month ?"       # waits until it no longer does
#   e2e_settled "the chart"       # waits until the pane stops changing
#   "$(e2e_row 2)"                # the text of the pane's row 2 (0 = the top row)
#   e2e_until "..." e2e_pane_is FILE   # waits until the pane shows exactly FILE's text
#   e2e_keys Escape               # tmux send-keys arguments
#   e2e_wait_exit                 # waits for the program to end
#   e2e_check_shell_back          # the shell's screen and terminal modes are as before
#
# Every wait polls the pane and gives up after E2E_TIMEOUT seconds (default 15), printing it.
# The pane's shell gets a clean environment (TZ unset: the program's own Eastern clock), but a
# clock faked around the test (faketime's preload and its settings) reaches the program too,
# so that the test and the program read one clock.

E2E_TIMEOUT=${E2E_TIMEOUT:-15}

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "${E2E_SOCKET:-}" ]; then
        echo "---- pane ----" >&2
        e2e_screen >&2 || true
        echo "--------------" >&2
        e2e_tmux display -p -t e2e 'pane #{pane_pid} running #{pane_current_command}' >&2 || true
    fi
    exit 1
}

e2e_init() {
    case "$1" in /*) E2E_PROGRAM=$1 ;; *) E2E_PROGRAM=$(pwd)/$1 ;; esac
    command -v tmux >/dev/null 2>&1 || e2e_fail "tmux is not installed"
    [ -x "$E2E_PROGRAM" ] || e2e_fail "no program at '$E2E_PROGRAM'"
    E2E_SUPPORT=$(cd "$(dirname "$0")/../support" && pwd)
    E2E_CLOCK=""
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tidewick-e2e.XXXXXX")
    E2E_SOCKET="tidewick-e2e-$$"
    trap e2e_cleanup EXIT
    trap 'exit 1' INT TERM HUP
    if infocmp tmux-256color >/dev/null 2>&1; then E2E_TERM=tmux-256color; else E2E_TERM=screen; fi
    cat >"$E2E_DIR/tmux.conf" <<CONF
set -g default-terminal $E2E_TERM
set -s escape-time 0
set -s exit-empty off
set -g status off
CONF
}

e2e_cleanup() {
    tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true
    rm -rf "$E2E_DIR"
}

e2e_tmux() {
    tmux -L "$E2E_SOCKET" -f "$E2E_DIR/tmux.conf" "$@"
}

# e2e_start COLUMNS ROWS: a plain shell with a known prompt in a new pane of that size.
e2e_start() {
    e2e_tmux kill-session -t e2e >/dev/null 2>&1 || true
    e2e_tmux new-session -d -s e2e -x "$1" -y "$2" -c "$E2E_DIR" \
        "env -i HOME='$E2E_DIR' PATH='$PATH' TERM=$E2E_TERM LANG=C.UTF-8 \
         TIDEWICK_INSTANT_WAIT=1 ASAN_OPTIONS='${ASAN_OPTIONS:-}' \
         LSAN_OPTIONS='${LSAN_OPTIONS:-}' UBSAN_OPTIONS='${UBSAN_OPTIONS:-}' \
         $(e2e_faked_clock) PS1='e2e\$ ' sh" ||
        e2e_fail "cannot start tmux"
    e2e_wait_text "e2e$"
    e2e_keys "stty -g >'$E2E_DIR/stty.before'; echo BEFORE-THE-PROGRAM" Enter
    e2e_wait_text "BEFORE-THE-PROGRAM"
}

# The assignments (NAME='value' ...) that hand a faked clock on: faketime's preload library
# and its settings, as far as they are set.
e2e_faked_clock() {
    env | sed -n 's/^\(LD_PRELOAD\|FAKETIME[A-Z_]*\|DONT_FAKE_MONOTONIC\|NO_FAKE_STAT\)=.*/\1/p' |
        while read -r name; do
            eval "value=\$$name"
            printf "%s='%s' " "$name" "$(printf '%s' "$value" | sed "s/'/'\\\\''/g")"
        done
}

# e2e_pin_clock 'YYYY-MM-DD hh:mm:ss': each program e2e_run starts from now on starts with the
# system clock at that UTC instant; e2e_pin_clock with no instant lets it read the clock again.
e2e_pin_clock() {
    [ -z "${1:-}" ] || command -v faketime >/dev/null 2>&1 ||
        e2e_fail "no faketime to pin the clock (Debian package faketime)"
    E2E_CLOCK=${1:-}
}

e2e_keys() {
    e2e_tmux send-keys -t e2e "$@"
}

e2e_screen() {
    e2e_tmux capture-pane -p -t e2e
}

# e2e_row N: the text of the pane's row N, counted from 0 at the top.
e2e_row() {
    e2e_screen | sed -n "$(($1 + 1))p"
}

# e2e_wait_text TEXT: waits until the pane shows TEXT (a fixed string).
e2e_wait_text() {
    e2e_until "the text '$1'" e2e_shows "$1"
}

# e2e_wait_gone TEXT: waits until the pane no longer shows TEXT.
e2e_wait_gone() {
    e2e_until "the text '$1' to go" e2e_hides "$1"
}

e2e_hides() {
    ! e2e_shows "$1"
}

e2e_shows() {
    e2e_screen | grep -qF -- "$1"
}

# e2e_steady: the program waits for input and the pane looks the same twice, 0.3 s apart. A
# busy program (a chart still being made on a loaded machine) may leave a half-drawn screen
# unchanged for longer than that, so the pane alone does not tell.
e2e_steady() {
    e2e_program_waits || return 1
    e2e_screen >"$E2E_DIR/look.1"
    sleep 0.3
    e2e_program_waits || return 1
    e2e_screen >"$E2E_DIR/look.2"
    cmp -s "$E2E_DIR/look.1" "$E2E_DIR/look.2"
}

# e2e_program_waits: the program started by e2e_run sleeps in its wait for input (a poll of
# standard input and its wake-up pipe), or is not running. Where the kernel does not show the
# system call (another user's process under Yama), the task's state and wait channel stand
# for it: asleep, in a poll or where the kernel does not say.
e2e_program_waits() {
    [ -n "${E2E_PID:-}" ] && [ -d "/proc/$E2E_PID" ] || return 0
    if read -r call _ fds _ <"/proc/$E2E_PID/syscall" 2>/dev/null; then
        [ "$call" = 7 ] && [ "$fds" = 0x2 ] && return 0
        [ -d "/proc/$E2E_PID" ] || return 0 # it ended meanwhile
        return 1
    fi
    stat=$(cat "/proc/$E2E_PID/stat" 2>/dev/null) || return 0
    stat=${stat##*) } # the state follows the command's name in parentheses
    [ "${stat%% *}" = S ] || return 1
    read -r channel <"/proc/$E2E_PID/wchan" 2>/dev/null || return 0
    [ "$channel" = do_sys_poll ] || [ "$channel" = 0 ]
}

# e2e_open_month YEAR LETTER: entry B of the main menu, the year typed (an empty YEAR: Enter
# keeps the one offered), then the month of that letter from the month list; returns with the
# month's calendar shown beside its day field.
e2e_open_month() {
    e2e_keys B
    e2e_wait_text "Enter the year:"
    if [ -n "$1" ]; then e2e_keys "$1" Enter; else e2e_keys Enter; fi
    e2e_wait_text "Su Mo Tu We Th Fr Sa"
    # Esc in the day field leaves the month list running; keys sent within the escape delay
    # would make Esc an Alt prefix, so wait for it to act.
    e2e_keys Escape
    e2e_wait_gone "Su Mo Tu We Th Fr Sa"
    e2e_keys "$2"
    e2e_wait_text "Su Mo Tu We Th Fr Sa"
}

# e2e_settled [WHAT]: waits until the pane stops changing; WHAT ("the pane" unless given)
# names it in the failure.
e2e_settled() {
    e2e_until "${1:-the pane} to settle" e2e_steady
}

# e2e_pane_is FILE: the pane shows exactly the text in FILE; e2e_pane_is_not FILE: it does not.
e2e_pane_is() {
    e2e_screen | cmp -s - "$1"
}

e2e_pane_is_not() {
    ! e2e_pane_is "$1"
}

# e2e_until WHAT COMMAND...: polls COMMAND until it succeeds or the timeout passes.
e2e_until() {
    what=$1
    shift
    tries=$((E2E_TIMEOUT * 20))
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || e2e_fail "timed out waiting for $what"
        sleep 0.05
    done
}

# e2e_run: starts the program in the pane's shell; its pid goes to $E2E_DIR/pid and its exit
# status, when it ends, to $E2E_DIR/status.
e2e_run() {
    rm -f "$E2E_DIR/pid" "$E2E_DIR/status"
    # Arguments are passed on, each in double quotes (no quotes or $ of their own).
    e2e_args=""
    for e2e_arg in "$@"; do e2e_args="$e2e_args \"$e2e_arg\""; done
    clock=""
    [ -z "$E2E_CLOCK" ] || clock="sh \"$E2E_SUPPORT/pinned_clock.sh\" \"$E2E_CLOCK\""
    e2e_keys "sh -c 'echo \$\$ >\"$E2E_DIR/pid\"; exec $clock \"$E2E_PROGRAM\"$e2e_args'; \
echo \$? >'$E2E_DIR/status'" Enter
    e2e_until "the program to start" test -s "$E2E_DIR/pid"
    E2E_PID=$(cat "$E2E_DIR/pid")
}

e2e_wait_exit() {
    e2e_until "the program to end" test -s "$E2E_DIR/status"
    E2E_STATUS=$(cat "$E2E_DIR/status")
}

# The pane shows the shell again (the program's screen is gone, what was there before is
# back) and the terminal modes are those from before the program.
e2e_check_shell_back() {
    e2e_shows "BEFORE-THE-PROGRAM" || e2e_fail "the shell's screen did not come back"
    if e2e_screen | grep -q '[╔╗╚╝║═]'; then
        e2e_fail "the program's screen is still shown"
    fi
    e2e_check_modes_back
}

# The terminal modes (stty, alternate screen, cursor, mouse reporting) are as before the
# program. (After a resize while the program runs, tmux 3.3 lets some of the alternate
# screen show through on the restored screen, whatever the program does, so tests that
# resize check only this.)
e2e_check_modes_back() {
    e2e_keys "stty -g >'$E2E_DIR/stty.after'; echo SHELL-IS-BACK" Enter
    e2e_wait_text "SHELL-IS-BACK"
    e2e_until "the terminal modes" test -s "$E2E_DIR/stty.after"
    cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" ||
        e2e_fail "terminal modes differ: $(cat "$E2E_DIR/stty.before") / $(cat "$E2E_DIR/stty.after")"
    rm -f "$E2E_DIR/stty.after"
    modes=$(e2e_tmux display -p -t e2e '#{alternate_on} #{cursor_flag} #{mouse_any_flag}')
    [ "$modes" = "0 1 0" ] ||
        e2e_fail "alternate screen, cursor or mouse mode not restored (flags $modes)"
}

# e2e_letter_of ITEM: the letter of a pick-list item shown on the screen ("A. Belknap" gives A).
e2e_letter_of() {
    e2e_found=$(e2e_screen | awk -v item=". $1" '{
        i = index($0, item)
        if (i > 1) { print substr($0, i - 1, 1); exit }
    }')
    case "$e2e_found" in [A-Z]) echo "$e2e_found" ;; *) e2e_fail "no pick-list item '$1'" ;; esac
}

# e2e_open_region_list: from the main menu, the location picker stepped back to its list of
# regions (the picker opens at the current place's list).
e2e_open_region_list() {
    e2e_keys A
    e2e_wait_text "ENT keeps ESC exits"
    e2e_keys Left
    e2e_wait_gone "ENT keeps ESC exits"
    e2e_keys Left
    e2e_wait_gone "Select an Area"
}

# Root may write anywhere: e2e_leave_root sets E2E_AS_USER to the command that runs the program
# as nobody (empty for another user), and, for a build in a folder only root may enter (a
# checkout made by mktemp -d), copies the program where nobody reaches it.
e2e_leave_root() {
    E2E_AS_USER=""
    [ "$(id -u)" = 0 ] || return 0
    command -v setpriv >/dev/null 2>&1 || e2e_fail "no setpriv to leave root (Debian package util-linux)"
    E2E_AS_USER="setpriv --reuid=65534 --regid=65534 --clear-groups"
    if ! $E2E_AS_USER test -x "$E2E_PROGRAM"; then
        cp "$E2E_PROGRAM" "$E2E_DIR/tidewick"
        E2E_PROGRAM=$E2E_DIR/tidewick
    fi
    $E2E_AS_USER test -x "$E2E_PROGRAM" || e2e_fail "the program is not reachable without root"
}
