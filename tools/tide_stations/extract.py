#!/usr/bin/env python3
"""Writes tides/data/noaa_stations.tsv, the harmonic constants of the tide stations of the New
Hampshire coast and its neighbours, from the text dump of Debian's xtide-data harmonics file.

Usage: extract.py [--dump DUMP.txt | --tcd FILE.tcd] [--check]

Without --dump the harmonics file (--tcd, default the xtide-data one) is dumped to text with
restore_tide_db (tcd-utils) into a temporary folder. --check compares instead of writing and
fails when the committed table differs.
"""

import argparse
import decimal
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUTPUT = ROOT / "tides/data/noaa_stations.tsv"
DEFAULT_TCD = "/usr/share/xtide/harmonics-dwf-20191229-free.tcd"
SOURCE_NAME = "harmonics-dwf-20191229-free.tcd (Debian xtide-data 20191229)"

# The stations, by NOS id, in the order the program lists them.
STATION_IDS = [8423898, 8419870, 8420411, 8423005, 8418150, 8419317, 8440466, 8443970]

# The program's 37 constituents in its table order; the file spells two of them differently.
CONSTITUENTS = [
    "M2", "S2", "N2", "K1", "M4", "O1", "M6", "MK3", "S4", "MN4", "NU2", "S6", "MU2", "2N2",
    "OO1", "LAM2", "S1", "M1", "J1", "MM", "SSA", "SA", "MSF", "MF", "RHO", "Q1", "T2", "R2",
    "2Q1", "P1", "2SM2", "M3", "L2", "2MK3", "K2", "M8", "MS4",
]
FILE_NAMES = {"LAM2": "LDA2", "RHO": "RHO1"}

# Every station here keeps Eastern Standard Time: hours behind Greenwich of its time meridian.
ZONE_HOURS = 5

# The chart's height scale must hold the highest tide of any year the program predicts.
SCALE_YEARS = range(1900, 2101)

HEADER = ["station_id", "name", "latitude", "longitude", "mean_level_ft", "scale_ft",
          "constituent", "speed_deg_h", "amplitude_ft", "greenwich_deg", "epoch_deg"]


def fail(message):
    sys.exit("extract.py: %s" % message)


def half_up(value, places):
    """value (a decimal text or Decimal) rounded half up to the given decimal places."""
    quantum = decimal.Decimal(1).scaleb(-places)
    return decimal.Decimal(value).quantize(quantum, rounding=decimal.ROUND_HALF_UP)


def read_dump(text):
    """(constituent speeds, first year, node factors per constituent, stations by id)."""
    lines = text.split("\n")
    position = 0

    def next_data_line():
        nonlocal position
        while position < len(lines):
            line = lines[position]
            position += 1
            if line.strip() and not line.startswith("#"):
                return line
        fail("the dump ends early")

    count = int(next_data_line())
    speeds = {}
    order = []
    for _ in range(count):
        name, speed = next_data_line().split()
        speeds[name] = speed
        order.append(name)
    first_year = int(next_data_line())

    def year_table():
        years = int(next_data_line())
        table = {}
        name = None
        while True:
            line = next_data_line()
            if line.strip() == "*END*":
                break
            for token in line.split():
                if token in speeds and (name is None or len(table[name]) == years):
                    name = token
                    table[name] = []
                else:
                    table[name].append(float(token))
        if list(table) != order or any(len(v) != years for v in table.values()):
            fail("a yearly table does not have %d years of every constituent" % years)
        return table

    year_table()  # equilibrium arguments: not needed here
    node_factors = year_table()

    stations = {}
    comments = {}
    while position < len(lines):
        line = lines[position]
        position += 1
        if line.startswith("# BEGIN HOT COMMENTS"):
            comments = {}
        elif line.startswith("# ") and ": " in line:
            key, value = line[2:].split(": ", 1)
            comments[key.lstrip("!")] = value.strip()
        elif line.strip() and not line.startswith("#"):
            name = line.strip()
            meridian, _zone_file = next_data_line().split()
            datum, units = next_data_line().split()
            constants = {}
            for constituent in order:
                fields = next_data_line().split()
                if fields[0] != "x":
                    if fields[0] != constituent:
                        fail("%s: %s where %s belongs" % (name, fields[0], constituent))
                    constants[constituent] = (fields[1], fields[2])
            if "station_id" in comments and comments["station_id"].isdigit():
                stations[int(comments["station_id"])] = {
                    "name": name, "meridian": meridian, "datum": datum, "units": units,
                    "constants": constants, "comments": comments,
                }
            comments = {}
    return speeds, first_year, node_factors, stations


def local_epoch(greenwich_deg, speed_deg_h):
    """The phase lag for the local standard meridian from the file's Greenwich phase: the
    program reckons time from local standard midnight, ZONE_HOURS after Greenwich midnight, so
    kappa' = G - speed x ZONE_HOURS (mod 360)."""
    value = (decimal.Decimal(greenwich_deg) -
             decimal.Decimal(speed_deg_h) * ZONE_HOURS) % 360
    return half_up(value + 360 if value < 0 else value, 2) % 360


def station_rows(station_id, station, speeds, first_year, node_factors):
    if station["units"] != "feet" or station["meridian"] != "+00:00":
        fail("%d: expected Greenwich phases in feet, found %s %s"
             % (station_id, station["meridian"], station["units"]))
    if station["comments"].get("datum") != "Mean Lower Low Water":
        fail("%d: datum is %s" % (station_id, station["comments"].get("datum")))
    used = set(station["constants"])
    known = {FILE_NAMES.get(c, c) for c in CONSTITUENTS}
    if used - known:
        fail("%d uses constituents the program lacks: %s" % (station_id, sorted(used - known)))
    # The highest the tide can reach above the mean: each amplitude times its constituent's
    # largest node factor of the years the program predicts, rounded up to a tenth of a foot.
    years = [y - first_year for y in SCALE_YEARS]
    reach = sum(decimal.Decimal(amplitude) *
                decimal.Decimal(repr(max(node_factors[name][y] for y in years)))
                for name, (amplitude, _) in station["constants"].items())
    scale = reach.quantize(decimal.Decimal("0.1"), rounding=decimal.ROUND_CEILING)
    rows = []
    for constituent in CONSTITUENTS:
        name = FILE_NAMES.get(constituent, constituent)
        amplitude, greenwich = station["constants"].get(name, ("0", "0"))
        epoch = local_epoch(greenwich, speeds[name]) if name in station["constants"] else 0
        rows.append([
            str(station_id), station["name"], station["comments"]["latitude"],
            station["comments"]["longitude"], str(half_up(station["datum"], 2)), str(scale),
            constituent, speeds[name], str(half_up(amplitude, 3)), str(half_up(greenwich, 2)),
            str(half_up(epoch, 2)),
        ])
    return rows


def render(dump_text):
    speeds, first_year, node_factors, stations = read_dump(dump_text)
    out = [
        "# Harmonic constants of NOS tide stations, from " + SOURCE_NAME + ",",
        "# dumped with restore_tide_db and taken by tools/tide_stations/extract.py. US government",
        "# data (NOAA CO-OPS), public domain. Heights in feet above mean lower low water;",
        "# greenwich_deg is the file's phase (meridian 0), epoch_deg the phase lag for the local",
        "# standard meridian (75 W) that the program uses. scale_ft: the largest reach above the",
        "# mean level over 1900-2100. See tides/data/SOURCE.md.",
        "\t".join(HEADER),
    ]
    for station_id in STATION_IDS:
        if station_id not in stations:
            fail("station %d is not in the dump" % station_id)
        station = stations[station_id]
        out.append("# %d imported %s, %s" % (station_id, station["comments"].get("date_imported"),
                                             station["comments"].get("restriction")))
        for row in station_rows(station_id, station, speeds, first_year, node_factors):
            out.append("\t".join(row))
    return "\n".join(out) + "\n"


def dump_tcd(tcd):
    tool = shutil.which("restore_tide_db")
    if tool is None or not os.path.isfile(tcd):
        return None
    with tempfile.TemporaryDirectory() as temp:
        base = os.path.join(temp, "dump")
        subprocess.run([tool, tcd, base], check=True, stdout=subprocess.DEVNULL)
        with open(base + ".txt", encoding="latin-1") as f:
            return f.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--dump", help="text dump of the harmonics file")
    parser.add_argument("--tcd", default=DEFAULT_TCD, help="harmonics file to dump")
    parser.add_argument("--check", action="store_true", help="compare, do not write")
    args = parser.parse_args()
    if args.dump:
        with open(args.dump, encoding="latin-1") as f:
            dump_text = f.read()
    else:
        dump_text = dump_tcd(args.tcd)
        if dump_text is None:
            sys.exit("restore_tide_db or %s not found (Debian packages tcd-utils, xtide-data)"
                     % args.tcd)
    text = render(dump_text)
    if args.check:
        if OUTPUT.read_text(encoding="utf-8") != text:
            fail("%s differs from the harmonics file; run tools/tide_stations/extract.py"
                 % OUTPUT)
        print("%s agrees with the harmonics file" % OUTPUT)
        return
    OUTPUT.parent.mkdir(exist_ok=True)
    OUTPUT.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
