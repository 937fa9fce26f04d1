#!/usr/bin/env python3
"""Highs and lows of a station of xtide-data's harmonics file, by a plain harmonic sum.

An independent prediction for checking the program's tide: the station's amplitudes and epochs
and the file's own node factors and equilibrium arguments for the year (dumped with
restore_tide_db of tcd-utils), summed minute by minute in double precision. Nothing of the
program is used.

    python3 tools/tide_reference/predict_turns.py "Fort Point, Portsmouth Harbor, New Hampshire" \\
        2026-07-14T21:00 64
prints every high and low of the 64 hours from that UTC instant, in UTC and in feet above the
station datum.
"""

import argparse
import datetime
import math
import sys

import generate  # the dump and the per-year tables


def station_constants(lines, name):
    """Datum (feet) and {constituent: (amplitude, epoch)} of a reference station."""
    for i, line in enumerate(lines):
        if line.strip() == name and not line.startswith("#"):
            datum = float(lines[i + 2].split()[0])
            constants = {}
            j = i + 3
            while j < len(lines) and (lines[j].split() or ["#"])[0] not in ("#",):
                fields = lines[j].split()
                if fields[0] != "x":
                    constants[fields[0]] = (float(fields[1]), float(fields[2]))
                j += 1
                if len(constants) and j < len(lines) and lines[j].startswith("#"):
                    break
            return datum, constants
    raise SystemExit(f"no station named {name!r}")


def speeds(lines):
    data = generate.data_lines(lines)
    count = int(data[0])
    return {line.split()[0]: float(line.split()[1]) for line in data[1:1 + count]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("station")
    parser.add_argument("start", help="UTC, YYYY-MM-DDTHH:MM")
    parser.add_argument("hours", type=float)
    args = parser.parse_args()

    lines = generate.dump_text(generate.HARMONICS)
    first_year, arguments, factors = generate.read_harmonics(lines)
    speed = speeds(lines)
    datum, constants = station_constants(lines, args.station)

    start = datetime.datetime.fromisoformat(args.start).replace(tzinfo=datetime.timezone.utc)
    year = start.year
    new_year = datetime.datetime(year, 1, 1, tzinfo=datetime.timezone.utc)
    column = year - first_year

    def height(t_hours):  # hours since 1 January 00:00 UTC of the start's year
        total = datum
        for name, (amplitude, epoch) in constants.items():
            angle = speed[name] * t_hours + arguments[name][column] - epoch
            total += factors[name][column] * amplitude * math.cos(math.radians(angle))
        return total

    t0 = (start - new_year).total_seconds() / 3600.0
    step = 1.0 / 60.0
    samples = [height(t0 + k * step) for k in range(int(args.hours * 60) + 1)]
    for k in range(1, len(samples) - 1):
        before, here, after = samples[k - 1], samples[k], samples[k + 1]
        if (here > before and here >= after) or (here < before and here <= after):
            when = start + datetime.timedelta(minutes=k)
            kind = "high" if here > before else "low"
            print(f"{kind:4} {when:%Y-%m-%d %H:%M} UTC {here:6.2f} ft")
    return 0


if __name__ == "__main__":
    sys.exit(main())
