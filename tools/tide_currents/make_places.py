#!/usr/bin/env python3
"""Turns currents/data/current_stations.tsv into the areas of the "Tidal Currents" region
(locations/current_station_places.inc, included by locations/database.cpp). Run by the build;
refuses a list whose areas or names break a rule of the picker, naming the station.

Every station is a place of its waterway's area, named as the data names it and shortened by
the tide stations' rule (`shortened` of tools/tide_stations/extract.py: its abbreviations, then
a cut between words); a
name two stations of one waterway share gets the station's id after it, the name shortened to
leave it room. Areas follow WATERWAYS from the north-east;
their places run north to south. A waterway with more places than a list shows is split into
ranges of initial letters ("Boston Harbor A-F"), its places then in name order, as the inland
counties are.

Usage: make_places.py STATIONS.tsv OUTPUT.inc
       make_places.py --list STATIONS.tsv      (area, place and id of every station)
"""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tide_stations"))
from extract import MAX_LIST_ITEMS, PLACE_WIDTH, shortened  # noqa: E402  the stations' rule

WATERWAYS = ["Kennebec", "Casco Bay", "Piscataqua", "Great Bay", "Merrimack", "Cape Ann",
             "Salem Sound", "Boston Harbor", "Massachusetts Bay", "Cape Cod Canal",
             "Narragansett Bay"]
AREA_WIDTH = 18
ZONE = 5  # every station of this coast keeps Eastern time
# The region's area list holds its areas and the special places' item.
MAX_AREAS = MAX_LIST_ITEMS - 1


class Refused(Exception):
    pass


def read_stations(path):
    """(index in the table, id, name, waterway, latitude, longitude) of every row."""
    rows = []
    header = None
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if header is None:
                header = fields
                continue
            row = dict(zip(header, fields))
            rows.append((len(rows), row["id"], row["name"], row["waterway"],
                         float(row["latitude"]), float(row["longitude"])))
    return rows


def packed(degrees):
    """Decimal degrees as degrees * 100 + whole minutes (rounded half up), sign dropped."""
    minutes = int(abs(degrees) * 60 + 0.5)
    return minutes // 60 * 100 + minutes % 60


def named(stations):
    """Each station with its place name, unique within its waterway."""
    counts = {}
    for station in stations:
        counts[station[2]] = counts.get(station[2], 0) + 1
    out = []
    for station in stations:
        if counts[station[2]] == 1:
            out.append((shortened(station[2]), station))
        else:
            suffix = " " + station[1]
            out.append((shortened(station[2], PLACE_WIDTH - len(suffix)) + suffix, station))
    if len({name for name, _ in out}) != len(out):
        clash = sorted(name for name, _ in out if [n for n, _ in out].count(name) > 1)
        raise Refused("two places named %r in %s" % (clash[0], stations[0][3]))
    return out


def letter_ranges(places):
    """places (name order) cut into the fewest runs of whole initial letters that each fit a
    list, as (first letter, last letter, places)."""
    by_letter = {}
    for place in places:
        by_letter.setdefault(place[0][0].upper(), []).append(place)
    runs = []
    for letter in sorted(by_letter):
        group = by_letter[letter]
        if len(group) > MAX_LIST_ITEMS:
            raise Refused("%d places begin with %s in one waterway" % (len(group), letter))
        if runs and len(runs[-1][2]) + len(group) <= MAX_LIST_ITEMS:
            runs[-1] = (runs[-1][0], letter, runs[-1][2] + group)
        else:
            runs.append((letter, letter, group))
    return runs


def areas_of(stations):
    by_waterway = {waterway: [] for waterway in WATERWAYS}
    for station in stations:
        if station[3] not in by_waterway:
            raise Refused("%s: waterway %r is not in WATERWAYS" % (station[1], station[3]))
        by_waterway[station[3]].append(station)
    areas = []
    for waterway in WATERWAYS:
        members = by_waterway[waterway]
        if not members:
            continue
        places = named(members)
        if len(places) <= MAX_LIST_ITEMS:
            places.sort(key=lambda p: (-p[1][4], p[1][1]))
            areas.append((waterway, places))
            continue
        places.sort(key=lambda p: (p[0], p[1][1]))
        for first, last, run in letter_ranges(places):
            letters = first if first == last else "%s-%s" % (first, last)
            areas.append(("%s %s" % (waterway, letters), run))
    for area, _ in areas:
        if len(area) > AREA_WIDTH:
            raise Refused("area name %r is longer than %d" % (area, AREA_WIDTH))
    if len(areas) > MAX_AREAS:
        raise Refused("%d areas, more than the region's list shows" % len(areas))
    for _, places in areas:
        for name, station in places:
            if not 1 <= len(name) <= PLACE_WIDTH or name[0] in "#-." or '"' in name \
                    or "\\" in name or not all(32 <= ord(c) < 127 for c in name):
                raise Refused("%s: place name %r" % (station[1], name))
    return areas


def render(areas):
    out = ["// generated by tools/tide_currents/make_places.py from "
           "currents/data/current_stations.tsv — do not edit",
           "// clang-format off", "", "namespace locations::data {", ""]
    for index, (area, places) in enumerate(areas):
        out.append("// %s: place name, position, the station's row of currents::CurrentStations"
                   % area)
        out.append("inline constexpr std::array<CoastalPlace, %d> CurrentPlaces%d{{"
                   % (len(places), index))
        for name, station in places:
            out.append('    currentPlace("%s", %d, %d, %d), // %s'
                       % (name, packed(station[4]), packed(station[5]), station[0], station[1]))
        out += ["}};", ""]
    out.append("inline constexpr std::array<CoastalArea, %d> CurrentAreas{{" % len(areas))
    out += ['    {"%s", nullptr, CurrentPlaces%d, %d},' % (area, index, ZONE)
            for index, (area, _) in enumerate(areas)]
    out += ["}};", "", "} // namespace locations::data", "", "// clang-format on"]
    return "\n".join(out) + "\n"


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == "--list":
            for area, places in areas_of(read_stations(argv[2])):
                for name, station in places:
                    print("%s\t%s\t%s" % (area, name, station[1]))
            return 0
        if len(argv) != 3:
            print(__doc__.strip().splitlines()[-2], file=sys.stderr)
            return 2
        text = render(areas_of(read_stations(argv[1])))
    except Refused as e:
        print("make_places.py: refused: %s" % e, file=sys.stderr)
        return 1
    with open(argv[2], "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
