#!/usr/bin/env python3
"""Writes the tables of every tide station within 150 km of Portsmouth NH from the dump of
Debian's xtide-data harmonics file: tides/data/noaa_stations.tsv (the harmonic constants of the
reference stations), tides/data/tide_stations.tsv (every station, with a subordinate's
corrections) and locations/data/tide_station_places.tsv (the places of the "Tide Stations"
region).

Usage: extract.py [--dump BASE | --tcd FILE.tcd] [--check]

Without --dump the harmonics file (--tcd, default the xtide-data one) is dumped with
restore_tide_db (tcd-utils) into a temporary folder; --dump BASE reads BASE.txt and BASE.xml.
--check compares instead of writing and fails when a committed table differs.
"""

import argparse
import decimal
import math
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUTPUT = ROOT / "tides/data/noaa_stations.tsv"
LISTING = ROOT / "tides/data/tide_stations.tsv"
PLACES = ROOT / "locations/data/tide_station_places.tsv"
DEFAULT_TCD = "/usr/share/xtide/harmonics-dwf-20191229-free.tcd"
SOURCE_NAME = "harmonics-dwf-20191229-free.tcd (Debian xtide-data 20191229)"

# The stations whose constants the program had first come first, in their old order; every
# other reference follows by NOS id.
STATION_IDS = [8423898, 8419870, 8420411, 8423005, 8418150, 8419317, 8440466, 8443970]

# Which stations: those within RADIUS_KM of Portsmouth NH.
CENTRE = (43.07, -70.76)
RADIUS_KM = 150
EARTH_RADIUS_KM = 6371.0

STATES = {"Maine": "ME", "New Hampshire": "NH", "Massachusetts": "MA", "Rhode Island": "RI"}

# A place name fits the pick list as the coastal entries do.
PLACE_WIDTH = 23
MAX_LIST_ITEMS = 23

# Applied in turn, each only while the name is still too long; a word is replaced only as a
# whole word ("Light", never the start of "Lighthouse").
ABBREVIATIONS = [
    ("River", "R."), ("Island", "I."), ("Harbor", "Hbr"), ("Bridge", "Br"), ("bridge", "br"),
    ("entrance", "ent"), ("Sta. ", ""), ("south end", "S end"), ("Head", "Hd"), ("below", "blw"),
    (", ", ","), ("Light", "Lt"), ("Entrance", "Ent"), ("Channel", "Chan"), ("Point", "Pt"),
    ("Fort", "Ft"), ("Sound", "Snd"), ("Between", "betw"), ("Basin", "Bsn"), ("Works", "Wks"),
    ("Ledge", "Ldg"), (" and ", " & "),
]

# The areas of the region along the coast from the north-east: state and a test on latitude and
# longitude (decimal degrees, east positive). The first that holds takes the station.
AREAS = [
    ("Boothbay ME", "ME", lambda lat, lon: lon > -69.72),
    ("Kennebec ME", "ME", lambda lat, lon: lon > -69.90),
    ("Casco Bay ME", "ME", lambda lat, lon: lat >= 43.6),
    ("York County ME", "ME", lambda lat, lon: True),
    ("Piscataqua NH", "NH", lambda lat, lon: lat >= 43.0),
    ("Shoals-Hampton NH", "NH", lambda lat, lon: True),
    ("Merrimack MA", "MA", lambda lat, lon: lat >= 42.7),
    ("Cape Ann MA", "MA", lambda lat, lon: lat >= 42.45),
    ("Boston Harbor MA", "MA", lambda lat, lon: lat >= 42.24),
    ("South Shore MA", "MA", lambda lat, lon: lat >= 41.9 and lon < -70.6),
    ("Cape Cod MA", "MA", lambda lat, lon: True),
    ("Providence RI", "RI", lambda lat, lon: True),
]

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
LISTING_HEADER = ["station_id", "name", "state", "latitude", "longitude", "kind", "reference_id",
                  "high_minutes", "low_minutes", "high_level", "high_kind", "low_level",
                  "low_kind", "mean_level_ft", "scale_ft"]
PLACES_HEADER = ["area", "place", "station_id"]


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


def distance_km(latitude, longitude):
    """Great-circle distance from Portsmouth (haversine, mean Earth radius)."""
    p1, p2 = math.radians(CENTRE[0]), math.radians(latitude)
    dl = math.radians(longitude - CENTRE[1])
    a = math.sin((p2 - p1) / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    return 2 * EARTH_RADIUS_KM * math.asin(math.sqrt(a))


def state_of(name):
    last = name.removesuffix(" (sub)").rsplit(", ", 1)[-1]
    if last not in STATES:
        fail("%s: no state of the program's coast" % name)
    return STATES[last]


def clock_minutes(text):
    """A timeadd value (+HH:MM or -HH:MM) in minutes."""
    sign = -1 if text.startswith("-") else 1
    hours, minutes = text.lstrip("+-").split(":")
    return sign * (int(hours) * 60 + int(minutes))


def correction(element, station_name):
    """(minutes, level, kind) of a <max> or <min> element; a missing timeadd is 0 and a
    missing level correction multiplies by 1."""
    if element is None:
        fail("%s: offsets without max or min" % station_name)
    time = element.find("timeadd")
    minutes = clock_minutes(time.get("value")) if time is not None else 0
    multiply = element.find("levelmultiply")
    add = element.find("leveladd")
    if multiply is not None and add is not None:
        fail("%s: both a multiplied and an added level" % station_name)
    if add is not None:
        return minutes, add.get("value"), "add"
    return minutes, multiply.get("value") if multiply is not None else "1.000", "ratio"


def read_subordinates(xml_text):
    """Subordinate stations by id: name, position, reference name and corrections. The dump
    writes names such as "C&D Canal" with a bare '&', which XML must have escaped."""
    escaped = re.sub(r"&(?!amp;|lt;|gt;|quot;|apos;|#)", "&amp;", xml_text)
    root = ET.fromstring(escaped)
    stations = {}
    for element in root.iter("subordinatestation"):
        name = element.get("name")
        if not element.get("station_id", "").isdigit():
            continue
        offsets = element.find("offsets")
        if offsets is not None:
            high = correction(offsets.find("max"), name)
            low = correction(offsets.find("min"), name)
        else:
            # <simpleoffsets> holds one correction for highs and lows alike.
            high = low = correction(element.find("simpleoffsets"), name)
        stations.setdefault(int(element.get("station_id")), []).append({
            "name": name, "latitude": element.get("latitude"),
            "longitude": element.get("longitude"), "reference": element.get("reference"),
            "high": high, "low": low, "restriction": element.get("restriction"),
        })
    return stations


def within_radius(record):
    return distance_km(float(record["latitude"]), float(record["longitude"])) <= RADIUS_KM


def select(stations, subordinates):
    """(reference ids to tabulate, listing rows) of the stations within the radius. A
    subordinate whose id is a reference's within the radius is that station again (the file's
    "(sub)" copies) and is left to the reference."""
    by_name = {s["name"]: station_id for station_id, s in stations.items()}
    references = [i for i, s in stations.items() if within_radius(s["comments"])]
    listing = []
    for station_id in references:
        s = stations[station_id]
        listing.append({"id": station_id, "name": s["name"], "latitude": s["comments"]["latitude"],
                        "longitude": s["comments"]["longitude"], "reference": None})
    for station_id, records in subordinates.items():
        for record in records:
            if not within_radius(record) or station_id in references:
                continue
            if record["reference"] not in by_name:
                fail("%s: reference %s not in the file" % (record["name"], record["reference"]))
            listing.append({"id": station_id, "name": record["name"],
                            "latitude": record["latitude"], "longitude": record["longitude"],
                            "reference": by_name[record["reference"]], "record": record})
    ids = [row["id"] for row in listing]
    if len(set(ids)) != len(ids):
        fail("a station id appears twice within the radius")
    tabulated = list(STATION_IDS) + sorted(
        {row["reference"] or row["id"] for row in listing} - set(STATION_IDS))
    return tabulated, sorted(listing, key=lambda row: row["id"])


def reach(rows):
    """(mean level, scale) of a reference's rows as Decimals."""
    return decimal.Decimal(rows[0][4]), decimal.Decimal(rows[0][5])


def subordinate_levels(reference_mean, reference_scale, high, low):
    """Mean level and chart scale of a subordinate from its reference's: the corrected highs
    and lows lie within the reference's reach, each scaled or shifted by its own correction."""
    if high[2] == "ratio" and low[2] == "ratio":
        rh, rl = decimal.Decimal(high[1]), decimal.Decimal(low[1])
        mean = reference_mean * (rh + rl) / 2
        scale = reference_scale * max(rh, rl) + reference_mean * abs(rh - rl) / 2
    elif high[2] == "add" and low[2] == "add":
        ah, al = decimal.Decimal(high[1]), decimal.Decimal(low[1])
        mean = reference_mean + (ah + al) / 2
        scale = reference_scale + abs(ah - al) / 2
    else:
        fail("a subordinate mixes a multiplied and an added level")
    return (half_up(mean, 2),
            scale.quantize(decimal.Decimal("0.1"), rounding=decimal.ROUND_CEILING))


def listing_rows(listing, constants, stations):
    out = []
    for row in listing:
        name = row["name"].removesuffix(" (sub)")
        if row["reference"] is None:
            mean, scale = reach(constants[row["id"]])
            fields = ["reference", "", "", "", "", "", "", ""]
        else:
            record = row["record"]
            mean, scale = subordinate_levels(*reach(constants[row["reference"]]),
                                             record["high"], record["low"])
            fields = ["subordinate", str(row["reference"]),
                      str(record["high"][0]), str(record["low"][0]),
                      str(half_up(record["high"][1], 3)), record["high"][2],
                      str(half_up(record["low"][1], 3)), record["low"][2]]
        out.append([str(row["id"]), name, state_of(row["name"]),
                    str(half_up(row["latitude"], 4)), str(half_up(row["longitude"], 4))] +
                   fields + [str(mean), str(scale)])
    return out


def abbreviated(name, long, short):
    """name with long replaced by short, a long that begins or ends with a letter only where it
    is a whole word."""
    before = r"(?<![A-Za-z])" if long[0].isalpha() else ""
    after = r"(?![A-Za-z])" if long[-1].isalpha() else ""
    return re.sub(before + re.escape(long) + after, lambda _: short, name)


def cut_words(name, width):
    """The words of name that fit width, cut only between words: "No." goes with the number
    after it or not at all, an opened parenthesis is closed in what is kept or dropped with
    what follows it, and no comma, ampersand or hyphen is left at the end."""
    words = re.findall(r"No\. \S+|\S+", name)
    kept = ""
    for word in words:
        longer = word if not kept else kept + " " + word
        if len(longer) > width:
            break
        kept = longer
    while True:
        opened = kept.count("(") - kept.count(")")
        if opened > 0:
            kept = kept[:kept.rindex("(")]
        kept = kept.rstrip(" ,&-")
        if kept.count("(") <= kept.count(")"):
            break
    if not kept:  # a first word longer than the width: nothing else to do but cut it
        kept = name[:width].rstrip()
    return kept


def shortened(name, width=PLACE_WIDTH):
    """A name cut to the picker's width: the abbreviations in turn until it fits, then whole
    words only."""
    for long, short in ABBREVIATIONS:
        if len(name) <= width:
            break
        name = abbreviated(name, long, short)
    return name if len(name) <= width else cut_words(name, width)


def area_of(state, latitude, longitude):
    for area, area_state, test in AREAS:
        if area_state == state and test(latitude, longitude):
            return area
    fail("no area for a station at %s %s in %s" % (latitude, longitude, state))


def place_rows(listing_table):
    """(area, place, id) in display order: areas in AREAS order, north to south within."""
    by_area = {area: [] for area, _, _ in AREAS}
    for row in listing_table:
        station_id, name, state, latitude, longitude = row[:5]
        area = area_of(state, float(latitude), float(longitude))
        by_area[area].append((float(latitude), name.split(", "), station_id))
    out = []
    for area, entries in by_area.items():
        if len(entries) > MAX_LIST_ITEMS:
            fail("area %s has %d places, more than a list shows" % (area, len(entries)))
        firsts = [parts[0] for _, parts, _ in entries]
        names = []
        for latitude, parts, station_id in sorted(entries, key=lambda e: (-e[0], e[2])):
            name = parts[0]
            if firsts.count(name) > 1:
                name += ", " + parts[1]
            names.append((shortened(name), station_id))
        if len({n for n, _ in names}) != len(names):
            fail("area %s: two places of one name" % area)
        out.extend([area, n, i] for n, i in names)
    return out


def render(dump_text, xml_text):
    """The three tables' texts: constants, station listing, places."""
    speeds, first_year, node_factors, stations = read_dump(dump_text)
    tabulated, listing = select(stations, read_subordinates(xml_text))
    out = [
        "# Harmonic constants of NOS tide stations, from " + SOURCE_NAME + ",",
        "# dumped with restore_tide_db and taken by tools/tide_stations/extract.py. US government",
        "# data (NOAA CO-OPS), public domain. Heights in feet above mean lower low water;",
        "# greenwich_deg is the file's phase (meridian 0), epoch_deg the phase lag for the local",
        "# standard meridian (75 W) that the program uses. scale_ft: the largest reach above the",
        "# mean level over 1900-2100. See tides/data/SOURCE.md.",
        "\t".join(HEADER),
    ]
    constants = {}
    for station_id in tabulated:
        if station_id not in stations:
            fail("station %d is not in the dump" % station_id)
        station = stations[station_id]
        out.append("# %d imported %s, %s" % (station_id, station["comments"].get("date_imported"),
                                             station["comments"].get("restriction")))
        rows = station_rows(station_id, station, speeds, first_year, node_factors)
        constants[station_id] = rows
        for row in rows:
            out.append("\t".join(row))
    table = listing_rows(listing, constants, stations)
    restrictions = {s["comments"].get("restriction") for s in stations.values()
                    if s["comments"].get("station_id", "").isdigit() and
                    int(s["comments"]["station_id"]) in tabulated}
    restrictions |= {row["record"]["restriction"] for row in listing if row["reference"]}
    if restrictions != {"Public domain"}:
        fail("stations with restrictions %s" % sorted(restrictions))
    listing_text = [
        "# Every tide station of " + SOURCE_NAME + " within %d km of" % RADIUS_KM,
        "# Portsmouth NH (43.07 N, 70.76 W), taken by tools/tide_stations/extract.py. US government",
        "# data (NOAA CO-OPS), public domain. A subordinate's highs are its reference's highs",
        "# moved by high_minutes, their heights above MLLW times high_level (kind ratio) or plus",
        "# high_level feet (kind add); lows likewise. See tides/data/SOURCE.md.",
        "\t".join(LISTING_HEADER),
    ] + ["\t".join(row) for row in table]
    places_text = [
        "# The places of the region \"Tide Stations\", written by tools/tide_stations/extract.py",
        "# from tides/data/tide_stations.tsv: areas north to south, the name shortened by the rule",
        "# in tools/tide_stations/README.md.",
        "\t".join(PLACES_HEADER),
    ] + ["\t".join(row) for row in place_rows(table)]
    return {OUTPUT: "\n".join(out) + "\n", LISTING: "\n".join(listing_text) + "\n",
            PLACES: "\n".join(places_text) + "\n"}


def dump_tcd(tcd):
    tool = shutil.which("restore_tide_db")
    if tool is None or not os.path.isfile(tcd):
        return None
    with tempfile.TemporaryDirectory() as temp:
        base = os.path.join(temp, "dump")
        subprocess.run([tool, tcd, base], check=True, stdout=subprocess.DEVNULL)
        return read_base(base)


def read_base(base):
    texts = []
    for suffix in (".txt", ".xml"):
        with open(base + suffix, encoding="latin-1") as f:
            texts.append(f.read())
    return texts


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--dump", help="dump of the harmonics file: BASE.txt and BASE.xml")
    parser.add_argument("--tcd", default=DEFAULT_TCD, help="harmonics file to dump")
    parser.add_argument("--check", action="store_true", help="compare, do not write")
    args = parser.parse_args()
    if args.dump:
        dump = read_base(args.dump)
    else:
        dump = dump_tcd(args.tcd)
        if dump is None:
            fail("restore_tide_db or %s not found" % args.tcd)
    texts = render(*dump)
    if args.check:
        stale = [str(path.relative_to(ROOT)) for path, text in texts.items()
                 if not path.exists() or path.read_text(encoding="utf-8") != text]
        if stale:
            fail("%s differ from the harmonics file; run tools/tide_stations/extract.py"
                 % ", ".join(stale))
        print("the station tables agree with the harmonics file")
        return
    for path, text in texts.items():
        path.parent.mkdir(exist_ok=True)
        path.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
