#!/usr/bin/env python3
"""Feeds the station listing and place generators (tools/tide_stations/make_table.py with a
listing, make_places.py) copies of the committed tables with one rule broken each and checks
that each is refused, naming the line, and that the tables themselves go through."""
import os
import subprocess
import sys
import tempfile

repo = os.path.abspath(sys.argv[1])
tools = os.path.join(repo, "tools", "tide_stations")
constants = os.path.join(repo, "tides", "data", "noaa_stations.tsv")


def read(*parts):
    with open(os.path.join(repo, *parts), encoding="utf-8") as f:
        return f.read().split("\n")[:-1]


listing = read("tides", "data", "tide_stations.tsv")
places = read("locations", "data", "tide_station_places.tsv")


def first_row(lines, word):
    return next(i for i, line in enumerate(lines) if word in line.split("\t"))


def changed(lines, index, column, value):
    fields = lines[index].split("\t")
    fields[column] = value
    return lines[:index] + ["\t".join(fields)] + lines[index + 1:]


sub = first_row(listing, "subordinate")
ref = first_row(listing, "reference")
place = next(i for i, line in enumerate(places) if line[:1].isalpha() and "\t" in line
             and not line.startswith("area"))
listing_cases = [
    ("the listing as it is", listing, None),
    ("a reference without constants", changed(listing, sub, 6, "8400000"), "line %d" % (sub + 1)),
    ("an unknown level kind", changed(listing, sub, 10, "times"), "line %d" % (sub + 1)),
    ("minutes not whole", changed(listing, sub, 7, "14.5"), "line %d" % (sub + 1)),
    ("a reference with corrections", changed(listing, ref, 7, "10"), "line %d" % (ref + 1)),
    ("a station twice", listing + [listing[sub]], "repeated"),
]
places_cases = [
    ("the places as they are", places, None),
    ("a name too long", changed(places, place, 1, "A" * 24), "line %d" % (place + 1)),
    ("a station twice", places + [places[place]], "repeated"),
    ("an area coming back", places + ["Boothbay ME\tSomewhere\t1"], "comes back"),
]
failures = 0
with tempfile.TemporaryDirectory() as temp:
    def run(name, content, expected, command):
        global failures
        path = os.path.join(temp, "table.tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(content) + "\n")
        result = subprocess.run([sys.executable] + command(path), capture_output=True, text=True)
        ok = result.returncode == 0 if expected is None else \
            result.returncode == 1 and expected in result.stderr
        print("%s %s: %s" % ("ok  " if ok else "FAIL", name, result.stderr.strip()))
        failures += not ok

    out = os.path.join(temp, "out.inc")
    for case in listing_cases:
        run(*case, lambda path: [os.path.join(tools, "make_table.py"), constants, out, path,
                                 out + "2"])
    for case in places_cases:
        run(*case, lambda path: [os.path.join(tools, "make_places.py"), path, out])
sys.exit(1 if failures else 0)
