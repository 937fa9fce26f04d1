#!/usr/bin/env python3
"""Compares the highs and lows of subordinate tide stations as tidewick-report lists them
(--days --json) with an independent prediction: the reference station's turns from the
xtide-data constants (reference_tides.py, in double precision with the file's own yearly
tables), each high moved and scaled by the subordinate's high correction and each low by its
low correction, read here from the harmonics file's own XML dump (a missing timeadd is 0).
Nothing of the program or its committed tables is used. Every predicted turn of the span must
be listed once, of its kind, within 3 minutes and 0.2 ft, and nothing else.

Usage: subordinate_turns_check.py REPORT START DAYS STATION_ID:PLACE:AREA...
START is YYYY-MM-DD; times are compared in UTC.
"""

import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_tides  # noqa: E402

TIME_TOLERANCE_MIN = 3.0
HEIGHT_TOLERANCE_FT = 0.2
# Turns this close to either end of the span may fall on the other side of a day boundary.
EDGE = datetime.timedelta(hours=3)


def dump():
    """(text dump, XML dump) of the installed harmonics file."""
    tool = shutil.which("restore_tide_db")
    if tool is None or not os.path.isfile(reference_tides.TCD):
        sys.exit("restore_tide_db or %s not found" % reference_tides.TCD)
    with tempfile.TemporaryDirectory() as temp:
        base = os.path.join(temp, "d")
        subprocess.run([tool, reference_tides.TCD, base], check=True, stdout=subprocess.DEVNULL)
        texts = []
        for suffix in (".txt", ".xml"):
            with open(base + suffix, encoding="latin-1") as f:
                texts.append(f.read())
        return texts


def minutes(text):
    sign = -1 if text.startswith("-") else 1
    hours, mins = text.lstrip("+-").split(":")
    return sign * (int(hours) * 60 + int(mins))


def correction(element):
    time = element.find("timeadd")
    multiply, add = element.find("levelmultiply"), element.find("leveladd")
    level = (lambda h: h + float(add.get("value"))) if add is not None else \
        (lambda h: h * float(multiply.get("value") if multiply is not None else 1.0))
    return (minutes(time.get("value")) if time is not None else 0), level


def subordinate(xml_text, station_id):
    """(reference name, high correction, low correction) of the subordinate station_id."""
    root = ET.fromstring(re.sub(r"&(?!amp;|lt;|gt;|quot;|apos;|#)", "&amp;", xml_text))
    for element in root.iter("subordinatestation"):
        if element.get("station_id") == str(station_id) and \
                not element.get("name").endswith("(sub)"):
            offsets = element.find("offsets")
            if offsets is None:
                same = correction(element.find("simpleoffsets"))
                return element.get("reference"), same, same
            return (element.get("reference"), correction(offsets.find("max")),
                    correction(offsets.find("min")))
    sys.exit("subordinate %d not in the dump" % station_id)


def reference_id(text, name):
    lines = text.split("\n")
    station = None
    for line in lines:
        if line.startswith("# station_id: "):
            station = line.split(": ", 1)[1].strip()
        elif line.strip() == name and station:
            return int(station)
        elif not line.startswith("#"):
            station = None if line.strip() else station
    sys.exit("reference %s not in the dump" % name)


def expected_turns(text, xml_text, station_id, start, end):
    name, high, low = subordinate(xml_text, station_id)
    harmonics = reference_tides.Harmonics(text, reference_id(text, name))
    hours = (end - start).total_seconds() / 3600.0 + 12
    turns = []
    for when, height, kind in harmonics.turns(start - datetime.timedelta(hours=6), hours):
        shift, level = high if kind == "high" else low
        turns.append((when + datetime.timedelta(minutes=shift), level(height), kind))
    return [t for t in turns if start <= t[0] < end]


def program_turns(report, place, area, start, days):
    result = subprocess.run([report, "--place", place, "--area", area, "--date", start,
                             "--days", str(days), "--json"], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("%s: %s" % (place, result.stderr.strip()))
    turns = []
    for day in json.loads(result.stdout)["days"]:
        for tide in day["tides"]:
            when = datetime.datetime.fromisoformat(tide["time"]["time"])
            turns.append((when.astimezone(datetime.timezone.utc), tide["feet"], tide["kind"]))
    return turns


def main(argv):
    if len(argv) < 5:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    report, start_text, days = argv[1], argv[2], int(argv[3])
    text, xml_text = dump()
    start = datetime.datetime.fromisoformat(start_text).replace(
        tzinfo=datetime.timezone(datetime.timedelta(hours=-5)))
    end = start + datetime.timedelta(days=days)
    failures = 0
    for entry in argv[4:]:
        station_id, place, area = entry.split(":")
        found = program_turns(report, place, area, start_text, days)
        expected = expected_turns(text, xml_text, int(station_id), start + EDGE, end - EDGE)
        worst_min = worst_ft = 0.0
        used = set()
        for when, height, kind in expected:
            near = [(abs((t - when).total_seconds()) / 60.0, i) for i, (t, _, k) in
                    enumerate(found) if k == kind and i not in used]
            off_min, index = min(near) if near else (1e9, None)
            off_ft = abs(found[index][1] - height) if index is not None else 1e9
            if off_min > TIME_TOLERANCE_MIN or off_ft > HEIGHT_TOLERANCE_FT:
                print("FAIL %s: %s water %s UTC %.2f ft: off by %.1f min, %.2f ft"
                      % (place, kind, when.strftime("%Y-%m-%d %H:%M"), height, off_min, off_ft))
                failures += 1
                continue
            used.add(index)
            worst_min, worst_ft = max(worst_min, off_min), max(worst_ft, off_ft)
        inside = [i for i, (t, _, _) in enumerate(found) if start + EDGE <= t < end - EDGE]
        extra = [found[i] for i in inside if i not in used]
        for when, height, kind in extra:
            print("FAIL %s: the program lists a %s water at %s UTC that the reference has not"
                  % (place, kind, when.strftime("%Y-%m-%d %H:%M")))
            failures += 1
        print("%s %s (%s): %d turns, worst %.2f min, %.3f ft"
              % ("ok  " if not failures else "    ", place, station_id, len(expected), worst_min,
                 worst_ft))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
