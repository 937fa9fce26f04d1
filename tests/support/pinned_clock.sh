#!/bin/sh
# pinned_clock.sh 'YYYY-MM-DD hh:mm:ss' COMMAND [ARGUMENT...]
# Runs COMMAND (in place of this script: the same process) with the system clock starting at
# that UTC instant, through faketime's preload library. Every process started this way starts
# at the instant and runs on from there; the time zone of the process does not move it.
# A clock faked around the test (a whole suite under faketime) gives way to the pinned one.
# Without faketime it fails: a test that needs a fixed clock cannot run without one.
set -eu
[ "$#" -ge 2 ] || { echo "usage: pinned_clock.sh 'YYYY-MM-DD hh:mm:ss' COMMAND [ARGUMENT...]" >&2; exit 2; }
instant=$1
shift
command -v faketime >/dev/null 2>&1 || {
    echo "pinned_clock.sh: no faketime to pin the clock (Debian package faketime)" >&2
    exit 2
}
seconds=$(TZ=UTC0 date -d "$instant" +%s 2>/dev/null) || {
    echo "pinned_clock.sh: '$instant' is not an instant" >&2
    exit 2
}
# The preload library as faketime names it, asked outside any faked clock so that it neither
# warns nor names the library twice.
library=$(env -u LD_PRELOAD -u FAKETIME -u FAKETIME_SHARED faketime -f +0 printenv LD_PRELOAD)
# "@SECONDS" read with the format %s: an instant, whatever TZ the process has (a date and time
# of day would be read on the process's own local clock).
exec env -u FAKETIME_SHARED LD_PRELOAD="$library" FAKETIME="@$seconds" FAKETIME_FMT=%s "$@"
