#!/bin/sh
# Runs the whole test suite under faketime at instants where a test that reads the wall clock
# would go wrong: a new year in UTC that is still the old one in the Eastern zone (seen from
# UTC and from Tokyo), a clock switch a few seconds into the run (spring and autumn), local
# midnight and a new year during the run, and a leap day. The clock starts at each instant and
# runs on; it is one clock for every process of the run, the programs under test in tmux too.
# A test that needs a fixed clock pins its own (tests/support/pinned_clock.sh).
# Usage: tests/run_under_faketime.sh [CTEST-ARGUMENT...]   (from the source folder; the
# arguments go to ctest after "--preset asan", e.g. -j 8 or -R e2e)
set -u
cd "$(dirname "$0")/.."
command -v faketime >/dev/null 2>&1 || { echo "no faketime (Debian package faketime)" >&2; exit 2; }
[ "$#" -gt 0 ] || set -- -j 8

# faketime names its semaphore and shared memory after its process id; ones left by a run that
# was killed make a later wrapper with the same id fail ("sem_open: File exists").
remove_stale_faketime_files() {
    for f in /dev/shm/sem.faketime_sem_* /dev/shm/faketime_shm_*; do
        [ -e "$f" ] || continue
        pid=${f##*_}
        kill -0 "$pid" 2>/dev/null || rm -f "$f"
    done
}

failed=""
# TZ of the run | the instant on that zone's clock
for run in "UTC|2027-01-01 02:30:00" "Asia/Tokyo|2027-01-01 02:30:00" \
    "UTC|2027-03-14 06:59:50" "UTC|2027-11-07 05:59:55" \
    "America/New_York|2027-12-31 23:59:50" "America/Los_Angeles|2028-02-29 12:00:00"; do
    zone=${run%%|*}
    instant=${run#*|}
    echo "==== TZ=$zone faketime '$instant'"
    remove_stale_faketime_files
    if TZ=$zone faketime "$instant" ctest --preset asan "$@"; then
        echo "==== passed: TZ=$zone $instant"
    else
        echo "==== FAILED: TZ=$zone $instant"
        failed="$failed
    TZ=$zone $instant"
    fi
done
if [ -n "$failed" ]; then
    echo "the suite failed under faketime at:$failed"
    exit 1
fi
echo "the suite passed at every instant"
