#!/usr/bin/env python3
"""Turns tides/data/noaa_stations.tsv into the constant C++ table of the harmonic stations
(tides/noaa_stations.inc, included by tides/tides.h) and, given the station listing
tides/data/tide_stations.tsv, that into the subordinate stations and the listing of every
station (tides/tide_stations.inc). Run by the build; refuses a table that breaks a rule, naming
the line.

Usage: make_table.py INPUT.tsv OUTPUT.inc [LISTING.tsv LISTING_OUTPUT.inc]
"""

import decimal
import re
import sys

HEADER = ["station_id", "name", "latitude", "longitude", "mean_level_ft", "scale_ft",
          "constituent", "speed_deg_h", "amplitude_ft", "greenwich_deg", "epoch_deg"]
CONSTITUENT_COUNT = 37
NUMBER = re.compile(r"^-?\d+(\.\d+)?$")


class Refused(Exception):
    pass


def number(text, where, what, low, high):
    if not NUMBER.match(text):
        raise Refused("%s: %s %r is not a number" % (where, what, text))
    value = decimal.Decimal(text)
    if not low <= value <= high:
        raise Refused("%s: %s %s outside %s..%s" % (where, what, text, low, high))
    return value


def rounded(value):
    return int(value.quantize(decimal.Decimal(1), rounding=decimal.ROUND_HALF_UP))


def packed(degrees):
    """Decimal degrees as degrees * 100 + whole minutes (rounded half up), sign dropped."""
    minutes = rounded(abs(degrees) * 60)
    return minutes // 60 * 100 + minutes % 60


def read_stations(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    stations = []
    header_seen = False
    for index, line in enumerate(lines, 1):
        where = "%s line %d" % (path, index)
        if line.startswith("#"):
            continue
        fields = line.split("\t")
        if not header_seen:
            if fields != HEADER:
                raise Refused("%s: header is not %s" % (where, "\t".join(HEADER)))
            header_seen = True
            continue
        if len(fields) != len(HEADER):
            raise Refused("%s: %d columns, expected %d" % (where, len(fields), len(HEADER)))
        row = dict(zip(HEADER, fields))
        if not row["station_id"].isdigit():
            raise Refused("%s: station id %r" % (where, row["station_id"]))
        if not row["name"] or '"' in row["name"] or "\\" in row["name"]:
            raise Refused("%s: station name %r" % (where, row["name"]))
        station = (row["station_id"], row["name"], row["latitude"], row["longitude"],
                   row["mean_level_ft"], row["scale_ft"])
        if stations and stations[-1]["key"][0] == station[0] and stations[-1]["key"] != station:
            raise Refused("%s: station %s: name, position, mean level or scale differ from its "
                          "first row" % (where, station[0]))
        if not stations or stations[-1]["key"] != station:
            if stations and len(stations[-1]["rows"]) != CONSTITUENT_COUNT:
                raise Refused("%s: station %s has %d constituents, expected %d"
                              % (where, stations[-1]["key"][0], len(stations[-1]["rows"]),
                                 CONSTITUENT_COUNT))
            if any(s["key"][0] == row["station_id"] for s in stations):
                raise Refused("%s: station %s appears again" % (where, row["station_id"]))
            stations.append({
                "key": station,
                "latitude": packed(number(row["latitude"], where, "latitude", -90, 90)),
                "longitude": packed(number(row["longitude"], where, "longitude", -180, 0)),
                "mean": rounded(number(row["mean_level_ft"], where, "mean level", 0, 3000) * 10),
                "mean_hundredths": rounded(number(row["mean_level_ft"], where, "mean level", 0,
                                                  300) * 100),
                "scale": rounded(number(row["scale_ft"], where, "scale", 0, 3000) * 10),
                "rows": [],
            })
        amplitude = rounded(number(row["amplitude_ft"], where, "amplitude", 0, 32) * 1000)
        epoch = rounded(number(row["epoch_deg"], where, "epoch", 0, 360) * 10) % 3600
        if not re.match(r"^[0-9A-Z]+$", row["constituent"]):
            raise Refused("%s: constituent %r" % (where, row["constituent"]))
        stations[-1]["rows"].append((row["constituent"], amplitude, epoch))
    if not stations:
        raise Refused("%s: no stations" % path)
    if len(stations[-1]["rows"]) != CONSTITUENT_COUNT:
        raise Refused("%s: station %s has %d constituents, expected %d"
                      % (path, stations[-1]["key"][0], len(stations[-1]["rows"]),
                         CONSTITUENT_COUNT))
    order = [name for name, _, _ in stations[0]["rows"]]
    for station in stations:
        if [name for name, _, _ in station["rows"]] != order:
            raise Refused("%s: station %s lists the constituents in another order"
                          % (path, station["key"][0]))
    return stations


def render(stations, source_name):
    out = [
        "// generated by tools/tide_stations/make_table.py from %s — do not edit" % source_name,
        "// clang-format off",
        "",
        "// NOS id, name, latitude, longitude, mean level (hundredths of a foot), then scale and",
        "// mean level (tenths of a foot) and",
        "// per constituent the amplitude (thousandths of a foot) and the local epoch (tenths of",
        "// a degree), in the order of the constituent table, and the mean level again in",
        "// hundredths for the station's own constants",
        "inline constexpr std::array<HarmonicStation, %d> NoaaStations = {{" % len(stations),
    ]
    for station in stations:
        station_id, name = station["key"][0], station["key"][1]
        out.append('    {%s, "%s", %d, %d, %d, detail::makeStation(%d, %d, {{'
                   % (station_id, name, station["latitude"], station["longitude"],
                      station["mean_hundredths"], station["scale"], station["mean"]))
        for constituent, amplitude, epoch in station["rows"]:
            out.append("        {%5d, %4d}, // %s" % (amplitude, epoch, constituent))
        out.append("    }}, %d)}," % station["mean_hundredths"])
    out += ["}};", "", "// the constituent order of every row above",
            "inline constexpr std::array<std::string_view, ConstituentCount> "
            "NoaaStationConstituents = {{",
            "}};", "", "// clang-format on"]
    names = ['"%s",' % name for name, _, _ in stations[0]["rows"]]
    out[-3:-3] = ["    " + " ".join(names[i:i + 10]) for i in range(0, len(names), 10)]
    return "\n".join(out) + "\n"


LISTING_HEADER = ["station_id", "name", "state", "latitude", "longitude", "kind", "reference_id",
                  "high_minutes", "low_minutes", "high_level", "high_kind", "low_level",
                  "low_kind", "mean_level_ft", "scale_ft"]
STATES = {"ME", "NH", "MA", "RI"}
LEVEL_KINDS = {"ratio": "LevelCorrection::Ratio", "add": "LevelCorrection::Add"}


def read_listing(path, references):
    """The listing's rows, checked: each station once, every subordinate's reference among the
    harmonic stations, corrections numbers of the right kind."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    rows = []
    header_seen = False
    for index, line in enumerate(lines, 1):
        where = "%s line %d" % (path, index)
        if line.startswith("#"):
            continue
        fields = line.split("\t")
        if not header_seen:
            if fields != LISTING_HEADER:
                raise Refused("%s: header is not %s" % (where, "\t".join(LISTING_HEADER)))
            header_seen = True
            continue
        if len(fields) != len(LISTING_HEADER):
            raise Refused("%s: %d columns, expected %d" % (where, len(fields),
                                                           len(LISTING_HEADER)))
        row = dict(zip(LISTING_HEADER, fields))
        if not row["station_id"].isdigit() or any(r["id"] == row["station_id"] for r in rows):
            raise Refused("%s: station id %r missing or repeated" % (where, row["station_id"]))
        if not row["name"] or '"' in row["name"] or "\\" in row["name"]:
            raise Refused("%s: station name %r" % (where, row["name"]))
        if row["state"] not in STATES:
            raise Refused("%s: state %r" % (where, row["state"]))
        entry = {
            "id": row["station_id"], "name": row["name"], "state": row["state"],
            "latitude": packed(number(row["latitude"], where, "latitude", -90, 90)),
            "longitude": packed(number(row["longitude"], where, "longitude", -180, 0)),
            "latitude_text": row["latitude"], "longitude_text": row["longitude"],
            "kind": row["kind"],
        }
        if row["kind"] == "reference":
            if row["station_id"] not in references:
                raise Refused("%s: reference %s has no harmonic constants"
                              % (where, row["station_id"]))
            if any(row[k] for k in LISTING_HEADER[6:13]):
                raise Refused("%s: a reference station with corrections" % where)
        elif row["kind"] == "subordinate":
            if row["reference_id"] not in references:
                raise Refused("%s: reference %r has no harmonic constants"
                              % (where, row["reference_id"]))
            entry["reference"] = row["reference_id"]
            for turn in ("high", "low"):
                minutes = number(row[turn + "_minutes"], where, turn + " minutes", -720, 720)
                if minutes != int(minutes):
                    raise Refused("%s: %s minutes %s not whole" % (where, turn, minutes))
                kind = row[turn + "_kind"]
                if kind not in LEVEL_KINDS:
                    raise Refused("%s: %s kind %r" % (where, turn, kind))
                low, high = (0, 10) if kind == "ratio" else (-50, 50)
                level = number(row[turn + "_level"], where, turn + " level", low, high)
                entry[turn] = (int(minutes), level, LEVEL_KINDS[kind])
            entry["mean"] = rounded(number(row["mean_level_ft"], where, "mean level", 0, 300) * 10)
            entry["mean_hundredths"] = rounded(number(row["mean_level_ft"], where, "mean level", 0,
                                                      300) * 100)
            entry["scale"] = rounded(number(row["scale_ft"], where, "scale", 0, 300) * 10)
        else:
            raise Refused("%s: kind %r" % (where, row["kind"]))
        rows.append(entry)
    if not rows:
        raise Refused("%s: no stations" % path)
    return rows


def render_listing(rows, source_name):
    subordinates = [row for row in rows if row["kind"] == "subordinate"]
    out = [
        "// generated by tools/tide_stations/make_table.py from %s — do not edit" % source_name,
        "// clang-format off",
        "",
        "// reference, then minutes, level and its kind for highs and for lows",
        "inline constexpr std::array<SubordinateCorrections, %d> SubordinateCorrectionTable = {{"
        % len(subordinates),
    ]
    for row in subordinates:
        turns = ", ".join("{%d, %sf, %s}" % (m, level, kind)
                          for m, level, kind in (row["high"], row["low"]))
        out.append("    {findHarmonicStation(%s), %s}, // %s" % (row["reference"], turns, row["id"]))
    out += [
        "}};",
        "",
        "// scale and mean level (tenths of a foot), the corrections and the mean level in",
        "// hundredths, as a TideStation",
        "inline constexpr std::array<TideStation, %d> SubordinateTideStations = {{"
        % len(subordinates),
    ]
    for k, row in enumerate(subordinates):
        out.append("    detail::makeSubordinate(%d, %d, &SubordinateCorrectionTable[%d], %d), // %s"
                   % (row["scale"], row["mean"], k, row["mean_hundredths"], row["id"]))
    out += [
        "}};",
        "",
        "// NOS id, official name, state, packed latitude and longitude, the station to predict",
        "// with, a subordinate's reference, and the position in decimal degrees (east positive)",
        "inline constexpr std::array<StationListing, %d> TideStationListing = {{" % len(rows),
    ]
    k = 0
    for row in rows:
        if row["kind"] == "reference":
            tide, reference = "&findHarmonicStation(%s)->constants" % row["id"], "0"
        else:
            tide, reference = "&SubordinateTideStations[%d]" % k, row["reference"]
            k += 1
        out.append('    {%s, "%s", "%s", %d, %d, %s, %s, %s, %s},'
                   % (row["id"], row["name"], row["state"], row["latitude"], row["longitude"],
                      tide, reference, row["latitude_text"], row["longitude_text"]))
    out += ["}};", "", "// clang-format on"]
    return "\n".join(out) + "\n"


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main(argv):
    if len(argv) not in (3, 5):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    try:
        stations = read_stations(argv[1])
        text = render(stations, "tides/data/noaa_stations.tsv")
        if len(argv) == 5:
            references = {station["key"][0] for station in stations}
            listing = render_listing(read_listing(argv[3], references),
                                     "tides/data/tide_stations.tsv")
    except Refused as e:
        print("make_table.py: refused: %s" % e, file=sys.stderr)
        return 1
    write(argv[2], text)
    if len(argv) == 5:
        write(argv[4], listing)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
