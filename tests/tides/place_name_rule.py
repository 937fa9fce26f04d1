#!/usr/bin/env python3
"""The rule that shortens station names to the picker's width (tools/tide_stations/extract.py,
shared by the current stations' places): abbreviations first, then a cut between words that
leaves no parenthesis open and keeps "No." with its number; and every place name of both
station regions follows it."""
import csv
import os
import re
import subprocess
import sys

repo = os.path.abspath(sys.argv[1])
sys.path.insert(0, os.path.join(repo, "tools", "tide_stations"))
from extract import ABBREVIATIONS, PLACE_WIDTH, abbreviated, shortened  # noqa: E402

CASES = [
    ("Portland Breakwater Light", "Portland Breakwater Lt"),
    ("Boston Harbor (Deer Island Light)", "Boston Hbr (Deer I. Lt)"),
    ("Boston Channel Light No.5", "Boston Channel Lt No.5"),
    ("Lucksee Sound Between Hope and Cliff Is.", "Lucksee Snd betw Hope"),
    ("Rainsford I. and Windmill Pt.", "Rainsford I. & Windmill"),
    # A whole word only: Lighthouse keeps its name.
    ("Lighthouse Point Between Two Ledges", "Lighthouse Pt betw Two"),
    # "No." goes with its number or not at all; an open parenthesis goes with what follows.
    ("Great Northern Channel Buoy No. 12", "Great Northern Chan"),
    ("Outer Basin Anchorage (Western Side)", "Outer Bsn Anchorage"),
    ("Short Name", "Short Name"),
    ("Averyveryveryverylongsingleword", "Averyveryveryverylongsi"),
]


def check_rule():
    failures = []
    for name, expected in CASES:
        got = shortened(name)
        if got != expected:
            failures.append("%r -> %r, expected %r" % (name, got, expected))
    for name, expected in [("Fort Independence", "Ft Independence"),
                           ("Stellwagen Basin", "Stellwagen Bsn")]:
        got = shortened(name, PLACE_WIDTH - len(" BOS1134"))
        if got != expected:
            failures.append("%r in 15 -> %r, expected %r" % (name, got, expected))
    return failures


def words(text):
    return [word for word in re.split(r"[ ,]+", text) if word]


def cut_between_words(place, station_name):
    """Whether a place name is its station's name abbreviated and cut between words: each of
    its words is a whole word of the fully abbreviated name, its parentheses are balanced and
    it ends in no comma, ampersand, parenthesis or hyphen."""
    full = station_name
    for long, short in ABBREVIATIONS:
        full = abbreviated(full, long, short)
    whole = set(words(full)) | set(words(station_name))
    return (all(word in whole for word in words(place)) and
            place.count("(") == place.count(")") and not re.search(r"[,&(-]$", place) and
            len(place) <= PLACE_WIDTH)


def read_rows(*parts):
    with open(os.path.join(repo, *parts), encoding="utf-8") as f:
        lines = [line for line in f if not line.startswith("#")]
    return list(csv.DictReader(lines, delimiter="\t"))


def check_tables():
    failures = []
    official = {row["station_id"]: row["name"]
                for row in read_rows("tides", "data", "tide_stations.tsv")}
    places = [(row["place"], official[row["station_id"]])
              for row in read_rows("locations", "data", "tide_station_places.tsv")]
    currents = {row["id"]: row["name"]
                for row in read_rows("currents", "data", "current_stations.tsv")}
    listed = subprocess.run([sys.executable, os.path.join(repo, "tools", "tide_currents",
                                                          "make_places.py"),
                             "--list", os.path.join(repo, "currents", "data",
                                                    "current_stations.tsv")],
                            capture_output=True, text=True, check=True).stdout
    for line in listed.splitlines():
        _, place, station_id = line.split("\t")
        suffix = " " + station_id
        places.append((place[:-len(suffix)] if place.endswith(suffix) else place,
                       currents[station_id]))
    for place, name in places:
        if not cut_between_words(place, name):
            failures.append("%r is not %r cut between words" % (place, name))
    return failures


failures = check_rule() + check_tables()
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
