#!/usr/bin/env python3
"""Feeds tools/tide_stations/make_table.py copies of the committed station list with one rule
broken each and checks that it refuses every one, naming the line, and that the list itself
goes through."""
import os
import subprocess
import sys
import tempfile

repo = os.path.abspath(sys.argv[1])
generator = os.path.join(repo, "tools", "tide_stations", "make_table.py")
with open(os.path.join(repo, "tides", "data", "noaa_stations.tsv"), encoding="utf-8") as f:
    lines = f.read().split("\n")[:-1]
first = next(i for i, line in enumerate(lines) if line[:1].isdigit())  # first data row


def changed(index, column, value):
    fields = lines[index].split("\t")
    fields[column] = value
    return lines[:index] + ["\t".join(fields)] + lines[index + 1:]


cases = [
    ("the list as it is", lines, None),
    ("amplitude not a number", changed(first + 2, 8, "0.9x"), "line %d" % (first + 3)),
    ("epoch beyond a turn", changed(first, 10, "361.00"), "line %d" % (first + 1)),
    ("a constituent missing", lines[:first + 5] + lines[first + 6:], "has 36 constituents"),
    ("station fields differ", changed(first + 1, 4, "4.70"), "line %d: station 8423898" % (first + 2)),
    ("missing column", lines[:first] + ["\t".join(lines[first].split("\t")[:10])] +
     lines[first + 1:], "line %d: 10 columns" % (first + 1)),
]
failures = 0
with tempfile.TemporaryDirectory() as temp:
    for name, content, expected in cases:
        tsv = os.path.join(temp, "stations.tsv")
        with open(tsv, "w", encoding="utf-8") as f:
            f.write("\n".join(content) + "\n")
        result = subprocess.run([sys.executable, generator, tsv, os.path.join(temp, "out.inc")],
                                capture_output=True, text=True)
        if expected is None:
            ok = result.returncode == 0
        else:
            ok = result.returncode == 1 and expected in result.stderr
        print("%s %s: %s" % ("ok  " if ok else "FAIL", name, result.stderr.strip()))
        failures += not ok
sys.exit(1 if failures else 0)
