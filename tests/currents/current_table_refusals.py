#!/usr/bin/env python3
"""Feeds tools/tide_currents/make_table.py copies of the committed current station lists with
one rule broken each and checks that it refuses every one, naming the line, and that the lists
themselves go through."""
import os
import subprocess
import sys
import tempfile

repo = os.path.abspath(sys.argv[1])
generator = os.path.join(repo, "tools", "tide_currents", "make_table.py")


def read(name):
    with open(os.path.join(repo, "currents", "data", name), encoding="utf-8") as f:
        return f.read().split("\n")[:-1]


stations = read("current_stations.tsv")
constituents = read("current_constituents.tsv")
first = next(i for i, line in enumerate(stations) if line.startswith("ACT"))
reference = next(i for i, line in enumerate(stations) if "\treference\t" in line)
first_constant = next(i for i, line in enumerate(constituents) if line[:3].isupper()
                      and "\t" in line and not line.startswith("id\t"))


def changed(lines, index, column, value):
    fields = lines[index].split("\t")
    fields[column] = value
    return lines[:index] + ["\t".join(fields)] + lines[index + 1:]


S, C = "stations", "constituents"
cases = [
    ("the lists as they are", S, stations, None),
    ("latitude not a number", S, changed(stations, first, 4, "43.x"), "line %d" % (first + 1)),
    ("unknown reference", S, changed(stations, first, 9, "XYZ0000"), "line %d" % (first + 1)),
    ("a non-commercial licence", S, changed(stations, first, 16, "CC BY-NC 4.0"),
     "line %d" % (first + 1)),
    ("a reference with corrections", S, changed(stations, reference, 11, "12"),
     "line %d" % (reference + 1)),
    ("ratio of zero", S, changed(stations, first, 14, "0.00"), "line %d" % (first + 1)),
    ("a station twice", S, stations + [stations[first]], "line %d" % (len(stations) + 1)),
    ("missing column", S, changed(stations, first, 17, "x")[:first] +
     ["\t".join(stations[first].split("\t")[:17])] + stations[first + 1:], "17 columns"),
    ("unknown constituent", C, changed(constituents, first_constant, 1, "ZZ9"),
     "line %d" % (first_constant + 1)),
    ("phase beyond a turn", C, changed(constituents, first_constant, 3, "361.0"),
     "line %d" % (first_constant + 1)),
    ("constant of a subordinate", C, changed(constituents, first_constant, 0, "ACT0756"),
     "line %d" % (first_constant + 1)),
]

failures = 0
with tempfile.TemporaryDirectory() as temp:
    for name, which, lines, expected in cases:
        paths = [os.path.join(temp, "stations.tsv"), os.path.join(temp, "constituents.tsv")]
        for path, content in zip(paths, [lines if which == S else stations,
                                         lines if which == C else constituents]):
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(content) + "\n")
        out = os.path.join(temp, "table.inc")
        result = subprocess.run([sys.executable, generator] + paths + [out],
                                capture_output=True, text=True)
        if expected is None:
            ok = result.returncode == 0 and os.path.getsize(out) > 0
        else:
            ok = result.returncode == 1 and expected in result.stderr
        if not ok:
            failures += 1
            print("FAIL %s: exit %d, %s" % (name, result.returncode, result.stderr.strip()))
        else:
            print("ok   %s" % name)
sys.exit(1 if failures else 0)
