#!/usr/bin/env python3
"""Feeds tools/generate_places.py copies of the committed place list with one rule broken each
and checks that it refuses every one, naming the offending row."""
import os
import subprocess
import sys
import tempfile

repo = os.path.abspath(sys.argv[1])
source = os.path.join(repo, "locations", "data", "nh_places.tsv")
with open(source, encoding="ascii") as f:
    lines = f.read().split("\n")[:-1]


def row(index):
    return lines[index].split("\t")


def changed(index, column, value):
    fields = row(index)
    fields[column] = value
    copy = list(lines)
    copy[index] = "\t".join(fields)
    return copy


def overfull_area():
    # short names sorting after every place of the first area, until it holds 24
    first_area = row(1)[1]
    last = max(i for i in range(1, len(lines)) if row(i)[1] == first_area)
    extra = ["\t".join(row(last)[:2] + ["Gz %02d" % n] + row(last)[3:])
             for n in range(24 - last)]
    return lines[:last + 1] + extra + lines[last + 1:]


cases = [
    ("long name", changed(3, 2, "Alton Bay Extra Longname"), "line 4"),
    ("out of order", changed(5, 2, "Aaa"), "line 6"),
    ("latitude out of state", changed(7, 3, "4601"), "line 8"),
    ("longitude out of state", changed(7, 4, "6959"), "line 8"),
    ("minutes above 59", changed(9, 3, "4375"), "line 10"),
    ("heading name", changed(4, 2, "#Barnstead"), "line 5"),
    ("first place moved", changed(1, 2, "Allens Mill2"), "Allens Mills"),
    ("sample changed", [l.replace("Keene\t4256", "Keene\t4257") for l in lines], "Keene"),
    ("missing column", lines[:12] + ["\t".join(row(12)[:5])] + lines[13:], "line 13"),
]
cases.append(("too many places", overfull_area(), "line 25: Belknap A-G would have more than 23"))
failures = 0
with tempfile.TemporaryDirectory() as temp:
    for name, content, expected in cases:
        tsv = os.path.join(temp, "places.tsv")
        with open(tsv, "w", encoding="ascii") as f:
            f.write("\n".join(content) + "\n")
        result = subprocess.run([sys.executable, os.path.join(repo, "tools", "generate_places.py"),
                                 tsv, os.path.join(temp, "out.inc")], capture_output=True, text=True)
        if result.returncode != 1 or expected not in result.stderr:
            print("FAIL %s: rc %d, %s" % (name, result.returncode, result.stderr.strip()))
            failures += 1
        else:
            print("ok   %s: %s" % (name, result.stderr.strip()))
sys.exit(1 if failures else 0)
