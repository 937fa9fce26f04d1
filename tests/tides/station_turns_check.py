#!/usr/bin/env python3
"""Compares the tide of harmonic stations as tidewick-report prints it (the chart's 638
six-minute columns) with the independent prediction of reference_tides.py on the same
constants: every column within 0.03 ft (0.15 ft in the hours of a chart that fall in another
year: the reference changes to that year's tables at New Year, the program keeps the ones of
its chart's year), every high and low water within 2 minutes.

Usage: station_turns_check.py REPORT PLACE DATE [DATE...]
PLACE is a reference station of the "Tide Stations" region listed in STATIONS, DATE a start day as --date takes it. A turn is
taken from the columns by a least-squares parabola through the eleven columns around the
highest or lowest one. Fails when the harmonics file or restore_tide_db is missing.
"""

import datetime
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_tides  # noqa: E402

# place: (its area, NOS number)
STATIONS = {"Fort Point": ("Piscataqua NH", 8423898), "Seavey Island": ("Piscataqua NH", 8419870),
            "Dover": ("Piscataqua NH", 8420411), "Portland": ("Casco Bay ME", 8418150),
            "Wells": ("York County ME", 8419317), "Newburyport": ("Merrimack MA", 8440466),
            "Boston": ("Boston Harbor MA", 8443970)}
COLUMN = re.compile(r"^\s*(\d+)\s+(\d{4}-\d\d-\d\d \d\d:\d\d) (EST|EDT)\s+(-?\d+\.\d+)\s+"
                    r"(-?\d+\.\d+)$")
ZONE_HOURS = {"EST": 5, "EDT": 4}
HEIGHT_TOLERANCE_FT = 0.03
# The yearly factors jump at New Year; a 1 January chart's evening before may differ by 0.1 ft.
OTHER_YEAR_TOLERANCE_FT = 0.15
TURN_TOLERANCE_MIN = 2.0
FIT_HALF_WIDTH = 5  # columns on each side of the extreme column


def report_columns(report, place, date):
    result = subprocess.run([report, "--place", place, "--area", STATIONS[place][0], "--date", date,
                             "--tides"], capture_output=True, text=True,
                            env=dict(os.environ, TZ="America/New_York"))
    if result.returncode != 0:
        sys.exit("%s %s: %s" % (place, date, result.stderr.strip()))
    columns = []
    for line in result.stdout.splitlines():
        match = COLUMN.match(line)
        if match:
            local = datetime.datetime.strptime(match.group(2), "%Y-%m-%d %H:%M")
            utc = (local + datetime.timedelta(hours=ZONE_HOURS[match.group(3)])).replace(
                tzinfo=datetime.timezone.utc)
            columns.append((utc, float(match.group(4))))
    if len(columns) != 638:
        sys.exit("%s %s: %d tide columns, expected 638" % (place, date, len(columns)))
    return columns


def fitted_turn(columns, k):
    """The vertex of the least-squares parabola through columns k-W .. k+W, in minutes from
    column k's time."""
    xs = list(range(-FIT_HALF_WIDTH, FIT_HALF_WIDTH + 1))
    ys = [columns[k + x][1] for x in xs]
    n = len(xs)
    s2 = sum(x * x for x in xs)
    s4 = sum(x ** 4 for x in xs)
    sy = sum(ys)
    sxy = sum(x * y for x, y in zip(xs, ys))
    sx2y = sum(x * x * y for x, y in zip(xs, ys))
    # symmetric abscissas: the odd sums vanish
    b = sxy / s2
    a = (n * sx2y - s2 * sy) / (n * s4 - s2 * s2)
    return -b / (2 * a) * 6.0


def program_turns(columns):
    turns = []
    for k in range(FIT_HALF_WIDTH, len(columns) - FIT_HALF_WIDTH):
        window = [h for _, h in columns[k - FIT_HALF_WIDTH:k + FIT_HALF_WIDTH + 1]]
        here = columns[k][1]
        if here == max(window) and window.index(here) == FIT_HALF_WIDTH:
            kind = "high"
        elif here == min(window) and window.index(here) == FIT_HALF_WIDTH:
            kind = "low"
        else:
            continue
        minutes = fitted_turn(columns, k)
        turns.append((columns[k][0] + datetime.timedelta(minutes=minutes), kind))
    return turns


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    report, place, dates = argv[1], argv[2], argv[3:]
    harmonics = reference_tides.Harmonics(reference_tides.dump_text(), STATIONS[place][1])
    failures = 0
    worst_height = worst_turn = 0.0
    for date in dates:
        columns = report_columns(report, place, date)
        # the start day is column 81 (the chart begins at 16:00 the day before)
        chart_year = columns[80][0].year
        for when, height in columns:
            expected = harmonics.height(when)[0]
            tolerance = HEIGHT_TOLERANCE_FT if when.year == chart_year else OTHER_YEAR_TOLERANCE_FT
            worst_height = max(worst_height, abs(height - expected))
            if abs(height - expected) > tolerance:
                print("FAIL %s %s %s: %.3f ft, reference %.3f ft" % (place, date, when, height,
                                                                     expected))
                failures += 1
        # Turns well inside the window, where the fit has its eleven columns.
        margin = datetime.timedelta(minutes=6 * (FIT_HALF_WIDTH + 1))
        expected_turns = harmonics.turns(columns[0][0] + margin,
                                         (columns[-1][0] - columns[0][0] - 2 * margin)
                                         .total_seconds() / 3600.0)
        found = program_turns(columns)
        for when, _, kind in expected_turns:
            near = [t for t, k in found if k == kind and abs((t - when).total_seconds()) < 3600]
            if not near:
                print("FAIL %s %s: no %s water near %s" % (place, date, kind, when))
                failures += 1
                continue
            minutes = min(abs((t - when).total_seconds()) for t in near) / 60.0
            worst_turn = max(worst_turn, minutes)
            status = "ok  " if minutes <= TURN_TOLERANCE_MIN else "FAIL"
            failures += minutes > TURN_TOLERANCE_MIN
            print("%s %s %s %s water %s UTC, off by %.2f min"
                  % (status, place, date, kind, when.strftime("%Y-%m-%d %H:%M:%S"), minutes))
    print("%s: worst column %.3f ft, worst turn %.2f min" % (place, worst_height, worst_turn))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
