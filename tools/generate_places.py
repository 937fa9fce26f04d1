#!/usr/bin/env python3
"""Turn the inland place list of an edition (a TSV file) into the constant C++ tables of
locations/data/. Refuses a file that breaks a rule of the database, naming the row.

Usage: generate_places.py INPUT.tsv OUTPUT.inc

Input columns: region, area, name, latitude, longitude, source (a header line first). Rows of
one area are together and sorted; areas of one region are together; regions in order.
"""
import re
import sys

# The edition: its state, the bounds every coordinate must lie in, and the time zone of its
# areas (the TSV does not carry one; all New Hampshire areas are Eastern).
STATE_NAME = "New Hampshire"
LATITUDE_MIN, LATITUDE_MAX = 4200, 4600
LONGITUDE_MIN, LONGITUDE_MAX = 7000, 7300
TIME_ZONE = 5

MAX_PLACE_NAME = 19
MAX_AREA_NAME = 16
MAX_AREA_PLACES = 23

# Rows the edition is known by: (area or None for anywhere, name, latitude, longitude). The
# first two must also be the first two places of their area.
FIRST_ROWS = [("Belknap A-G", "Allens Mills", 4325, 7127), ("Belknap A-G", "Alton", 4327, 7113)]
SAMPLE_ROWS = FIRST_ROWS + [
    (None, "Laconia", 4332, 7128),
    (None, "Berlin", 4428, 7111),
    (None, "Pittsburg", 4503, 7124),
    (None, "Keene", 4256, 7217),
    (None, "Concord", 4312, 7132),
    (None, "Manchester", 4300, 7127),
    (None, "Nashua", 4246, 7128),
]

HEADER = ["region", "area", "name", "latitude", "longitude", "source"]
AREA_NAME = re.compile(r"^(.+) ([A-Z])-([A-Z])$")


class Refused(Exception):
    pass


def coordinate(text, low, high, what, where):
    if not re.fullmatch(r"[0-9]{4}", text):
        raise Refused("%s: %s %r is not degrees*100+minutes" % (where, what, text))
    value = int(text)
    if value % 100 > 59:
        raise Refused("%s: %s %d has minutes above 59" % (where, what, value))
    if not low <= value <= high:
        raise Refused("%s: %s %d outside the state (%d..%d)" % (where, what, value, low, high))
    return value


def check_name(name, where):
    if not 1 <= len(name) <= MAX_PLACE_NAME:
        raise Refused("%s: name %r is not 1..%d characters" % (where, name, MAX_PLACE_NAME))
    if name != name.strip() or not all(32 <= ord(c) < 127 for c in name) or '"' in name \
            or "\\" in name:
        raise Refused("%s: name %r has blanks at an end or a character not allowed" % (where, name))
    if name[0] in "#-.":
        raise Refused("%s: name %r begins like a heading, separator or indented entry"
                      % (where, name))


def read_regions(path):
    """[(region name, [(area name, [(name, lat, lon)])])] in file order."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError as e:
        raise Refused("%s: not ASCII (byte %d)" % (path, e.start))
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0].split("\t") != HEADER:
        raise Refused("%s line 1: header is not %s" % (path, "\t".join(HEADER)))
    regions = []
    seen_regions = set()
    seen_areas = set()
    for number, line in enumerate(lines[1:], 2):
        where = "%s line %d" % (path, number)
        fields = line.split("\t")
        if len(fields) != len(HEADER):
            raise Refused("%s: %d columns, expected %d" % (where, len(fields), len(HEADER)))
        region, area, name, lat, lon, _source = fields
        check_name(name, where)
        latitude = coordinate(lat, LATITUDE_MIN, LATITUDE_MAX, "latitude", where)
        longitude = coordinate(lon, LONGITUDE_MIN, LONGITUDE_MAX, "longitude", where)
        if not regions or regions[-1][0] != region:
            if region in seen_regions:
                raise Refused("%s: region %r appears again after another region" % (where, region))
            if not region or len(region) > 30:
                raise Refused("%s: region name %r is not 1..30 characters" % (where, region))
            seen_regions.add(region)
            regions.append((region, []))
        areas = regions[-1][1]
        if not areas or areas[-1][0] != area:
            if area in seen_areas:
                raise Refused("%s: area %r appears again after another area" % (where, area))
            if not AREA_NAME.match(area) or len(area) > MAX_AREA_NAME:
                raise Refused("%s: area %r is not 'County X-Y' of at most %d characters"
                              % (where, area, MAX_AREA_NAME))
            seen_areas.add(area)
            areas.append((area, []))
        places = areas[-1][1]
        _, first, last = AREA_NAME.match(area).groups()
        if not first <= name[0].upper() <= last:
            raise Refused("%s: %r outside the letter range of %s" % (where, name, area))
        if places and places[-1][0].encode() >= name.encode():
            raise Refused("%s: %r not after %r in character-code order"
                          % (where, name, places[-1][0]))
        if len(places) == MAX_AREA_PLACES:
            raise Refused("%s: %s would have more than %d places" % (where, area, MAX_AREA_PLACES))
        places.append((name, latitude, longitude))
    if not regions:
        raise Refused("%s: no places" % path)
    return regions


def check_samples(regions, path):
    rows = {}
    for _, areas in regions:
        for area, places in areas:
            for name, lat, lon in places:
                rows.setdefault(name, []).append((area, lat, lon))
    for area, name, lat, lon in SAMPLE_ROWS:
        found = [r for r in rows.get(name, []) if area is None or r[0] == area]
        if not any(r[1:] == (lat, lon) for r in found):
            raise Refused("%s: sample row %s %d %d missing or changed (have %s)"
                          % (path, name, lat, lon, found))
    areas = {a: p for _, areas_ in regions for a, p in areas_}
    for index, (area, name, _, _) in enumerate(FIRST_ROWS):
        places = areas.get(area, [])
        if len(places) <= index or places[index][0] != name:
            raise Refused("%s: %r is not place %d of %s" % (path, name, index, area))


def identifier(prefix, text):
    return prefix + "".join(w[:1].upper() + w[1:] for w in re.split(r"[^A-Za-z0-9]+", text) if w)


def generate(regions, source_name):
    out = ["// generated by tools/generate_places.py from %s — do not edit" % source_name,
           "// Inland places of the %s edition. Included by locations/database.cpp only."
           % STATE_NAME,
           "// clang-format off",
           "",
           "namespace locations::data {",
           "",
           'inline constexpr const char* StateName = "%s";' % STATE_NAME,
           "inline constexpr Bounds StateBounds{%d, %d, %d, %d};"
           % (LATITUDE_MIN, LATITUDE_MAX, LONGITUDE_MIN, LONGITUDE_MAX),
           ""]
    total = 0
    names = set()
    for region, areas in regions:
        for area, places in areas:
            ident = identifier("Places", area)
            if ident in names:
                raise Refused("two areas give the identifier %s" % ident)
            names.add(ident)
            out.append("// %s: name, latitude, longitude" % area)
            out.append("inline constexpr std::array<Place, %d> %s{{" % (len(places), ident))
            for name, lat, lon in places:
                out.append('    {"%s", %d, %d},' % (name, lat, lon))
            out.append("}};")
            out.append("")
            total += len(places)
    for index, (region, areas) in enumerate(regions):
        out.append("// %s: name, places, time zone" % region)
        out.append("inline constexpr std::array<Area, %d> Region%dAreas{{" % (len(areas), index))
        for area, _ in areas:
            out.append('    {"%s", %s, %d},' % (area, identifier("Places", area), TIME_ZONE))
        out.append("}};")
        out.append("")
    out.append("inline constexpr std::array<Region, %d> Regions{{" % len(regions))
    for index, (region, _) in enumerate(regions):
        out.append('    {"%s", Region%dAreas},' % (region, index))
    out.append("}};")
    out.append("")
    out.append("inline constexpr int InlandPlaceCount = %d;" % total)
    sums = " + ".join("Region%dAreas.size()" % i for i in range(len(regions)))
    out.append("static_assert(Regions.size() == %d && %s == %d);"
               % (len(regions), sums, sum(len(a) for _, a in regions)))
    out.append("")
    out.append("} // namespace locations::data")
    out.append("// clang-format on")
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    source, target = argv[1], argv[2]
    try:
        regions = read_regions(source)
        check_samples(regions, source)
        text = generate(regions, "locations/data/nh_places.tsv")
    except Refused as e:
        print("generate_places.py: refused: %s" % e, file=sys.stderr)
        return 1
    with open(target, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
