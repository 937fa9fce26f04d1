#!/usr/bin/env python3
"""Turns currents/data/current_stations.tsv and current_constituents.tsv into the constant C++
table of the tidal current stations (currents/current_stations.inc, included by
currents/currents.h). Run by the build; refuses files that break a rule, naming the line.

Usage: make_table.py STATIONS.tsv CONSTITUENTS.tsv OUTPUT.inc
       make_table.py --check     (the committed files, by the same rules, writing nothing)
"""

import decimal
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tide_stations"))
from tsv_rows import Refused, rows  # noqa: E402  the stations' TSV reading

ROOT = pathlib.Path(__file__).resolve().parents[2]
COMMITTED = [ROOT / "currents/data/current_stations.tsv",
             ROOT / "currents/data/current_constituents.tsv"]

STATION_HEADER = ["id", "type", "name", "waterway", "latitude", "longitude",
                  "flood_direction_deg", "ebb_direction_deg", "mean_flow_kn", "reference",
                  "slack_before_flood_min", "flood_min", "slack_before_ebb_min", "ebb_min",
                  "flood_ratio", "ebb_ratio", "licence", "source_url"]
CONSTITUENT_HEADER = ["id", "constituent", "amplitude_kn", "phase_deg"]

# The program's constituent table order (tides/tides.h); a station's constants follow it.
CONSTITUENTS = [
    "M2", "S2", "N2", "K1", "M4", "O1", "M6", "MK3", "S4", "MN4", "NU2", "S6", "MU2", "2N2",
    "OO1", "LAM2", "S1", "M1", "J1", "MM", "SSA", "SA", "MSF", "MF", "RHO", "Q1", "T2", "R2",
    "2Q1", "P1", "2SM2", "M3", "L2", "2MK3", "K2", "M8", "MS4",
]
LICENCES = ["public domain", "CC BY 4.0"]
ID = re.compile(r"^[A-Za-z0-9]+(@[0-9]+)?$")
NUMBER = re.compile(r"^-?\d+(\.\d+)?$")
INTEGER = re.compile(r"^-?\d+$")
MAX_TEXT = 80


def number(text, where, what, low, high, pattern=NUMBER):
    if not pattern.match(text):
        raise Refused("%s: %s %r is not a number" % (where, what, text))
    value = decimal.Decimal(text)
    if not low <= value <= high:
        raise Refused("%s: %s %s outside %s..%s" % (where, what, text, low, high))
    return value


def scaled(value, factor):
    """value * factor rounded half up to an integer."""
    return int((value * factor).quantize(decimal.Decimal(1), rounding=decimal.ROUND_HALF_UP))


def text_field(text, where, what):
    if not 1 <= len(text) <= MAX_TEXT or not all(32 <= ord(c) < 127 for c in text) \
            or '"' in text or "\\" in text:
        raise Refused("%s: %s %r is not 1..%d plain characters" % (where, what, text, MAX_TEXT))
    return text


def read_stations(path):
    stations = []
    seen = set()
    for where, f in rows(path, STATION_HEADER):
        row = dict(zip(STATION_HEADER, f))
        if not ID.match(row["id"]) or row["id"] in seen:
            raise Refused("%s: id %r is not a new station id" % (where, row["id"]))
        seen.add(row["id"])
        station = {
            "where": where, "id": row["id"], "type": row["type"],
            "name": text_field(row["name"], where, "name"),
            "waterway": text_field(row["waterway"], where, "waterway"),
            "latitude": number(row["latitude"], where, "latitude", -90, 90),
            "longitude": number(row["longitude"], where, "longitude", -180, 180),
            "flood": number(row["flood_direction_deg"], where, "flood direction", 0, 360),
            "ebb": number(row["ebb_direction_deg"], where, "ebb direction", 0, 360),
        }
        if row["licence"] not in LICENCES:
            raise Refused("%s: licence %r is none of %s" % (where, row["licence"], LICENCES))
        text_field(row["source_url"], where, "source url")
        corrections = ["reference", "slack_before_flood_min", "flood_min", "slack_before_ebb_min",
                       "ebb_min", "flood_ratio", "ebb_ratio"]
        if row["type"] == "reference":
            station["mean_flow"] = number(row["mean_flow_kn"], where, "mean flow", -10, 10)
            if any(row[c] != "-" for c in corrections):
                raise Refused("%s: a reference station has no corrections ('-')" % where)
        elif row["type"] == "subordinate":
            if row["mean_flow_kn"] != "-":
                raise Refused("%s: a subordinate station has no mean flow ('-')" % where)
            station["reference"] = row["reference"]
            station["minutes"] = [int(number(row[c], where, c, -720, 720, INTEGER))
                                  for c in corrections[1:5]]
            station["ratios"] = [number(row[c], where, c, decimal.Decimal("0.01"), 20)
                                 for c in corrections[5:]]
        else:
            raise Refused("%s: type %r is neither reference nor subordinate" % (where, row["type"]))
        stations.append(station)
    return stations


def read_constituents(path, references):
    constants = {station_id: [None] * len(CONSTITUENTS) for station_id in references}
    for where, f in rows(path, CONSTITUENT_HEADER):
        station_id, name, amplitude, phase = f
        if station_id not in constants:
            raise Refused("%s: %r is not a reference station" % (where, station_id))
        if name not in CONSTITUENTS:
            raise Refused("%s: constituent %r is not in the program's table" % (where, name))
        slot = CONSTITUENTS.index(name)
        if constants[station_id][slot] is not None:
            raise Refused("%s: %s %s given twice" % (where, station_id, name))
        constants[station_id][slot] = (number(amplitude, where, "amplitude", 0, 30),
                                       number(phase, where, "phase", 0, 360))
    for station_id, table in constants.items():
        if all(entry is None for entry in table):
            raise Refused("%s: reference station %s has no constituent" % (path, station_id))
    return constants


def check(stations_path, constituents_path):
    stations = read_stations(stations_path)
    index = {s["id"]: i for i, s in enumerate(stations)}
    for s in stations:
        if s["type"] == "subordinate":
            reference = index.get(s["reference"])
            if reference is None or stations[reference]["type"] != "reference":
                raise Refused("%s: reference %r is not a reference station of the list"
                              % (s["where"], s["reference"]))
            s["reference_index"] = reference
    references = [s["id"] for s in stations if s["type"] == "reference"]
    return stations, references, read_constituents(constituents_path, references)


def cpp_station(s, constants_index):
    common = '{"%s", "%s", "%s", %s, %s, %d, %d, ' % (
        s["id"], s["name"], s["waterway"], s["latitude"], s["longitude"],
        scaled(s["flood"], 10), scaled(s["ebb"], 10))
    if s["type"] == "reference":
        return common + "CurrentStationKind::Reference, %d, %d, -1, {}}" % (
            scaled(s["mean_flow"], 1000), constants_index)
    minutes = ", ".join(str(m) for m in s["minutes"])
    ratios = ", ".join(str(scaled(r, 100)) for r in s["ratios"])
    return common + "CurrentStationKind::Subordinate, 0, -1, %d, {%s, %s}}" % (
        s["reference_index"], minutes, ratios)


def cpp_constants(table):
    entries = []
    for entry in table:
        if entry is None:
            entries.append("{0, 0}")
        else:
            entries.append("{%d, %d}" % (scaled(entry[0], 1000), scaled(entry[1], 10)))
    return "{{" + ", ".join(entries) + "}}"


def generate(stations, references, constants, inputs):
    out = ["// Generated by tools/tide_currents/make_table.py from %s; do not edit."
           % " and ".join(inputs),
           "// Stations: id, name, waterway, latitude, longitude (decimal degrees, east positive),",
           "// flood and ebb directions (tenths of a degree true), kind, mean flow (thousandths of",
           "// a knot), constants index; subordinate: reference index, corrections (minutes:",
           "// slack before flood, flood, slack before ebb, ebb; ratios in hundredths: flood, ebb).",
           "",
           "inline constexpr std::array<std::string_view, %d> CurrentConstituentOrder{" %
           len(CONSTITUENTS),
           "    " + ", ".join('"%s"' % c for c in CONSTITUENTS), "};", "",
           "// Amplitude (thousandths of a knot) and Greenwich phase lag (tenths of a degree) of",
           "// each reference station, in the order of CurrentConstituentOrder.",
           "inline constexpr std::array<CurrentConstants, %d> CurrentReferenceConstants{{"
           % len(references)]
    for station_id in references:
        out.append("    // %s" % station_id)
        out.append("    %s," % cpp_constants(constants[station_id]))
    out.append("}};")
    out.append("")
    out.append("inline constexpr std::array<CurrentStation, %d> CurrentStations{{" % len(stations))
    constants_index = 0
    for s in stations:
        out.append("    %s," % cpp_station(s, constants_index))
        if s["type"] == "reference":
            constants_index += 1
    out.append("}};")
    return "\n".join(out) + "\n"


def main(argv):
    try:
        if argv[1:] == ["--check"]:
            check(*COMMITTED)
            return 0
        if len(argv) != 4:
            sys.stderr.write(__doc__)
            return 2
        stations, references, constants = check(argv[1], argv[2])
        names = [pathlib.Path(p).name for p in argv[1:3]]
        text = generate(stations, references, constants, names)
        with open(argv[3], "w", encoding="utf-8") as f:
            f.write(text)
        return 0
    except Refused as refusal:
        sys.stderr.write("make_table.py: %s\n" % refusal)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
