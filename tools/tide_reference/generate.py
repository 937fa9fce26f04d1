#!/usr/bin/env python3
"""Per-year node factors and equilibrium arguments of an independent harmonics file.

Dumps Debian's xtide-data harmonics file to text with restore_tide_db (tcd-utils) and writes,
for a few years, the node factor f and the equilibrium argument V0 + u of the 37 constituents
that tides/tides.h knows. The tide tests compare the program's own computed values with it.

    python3 tools/tide_reference/generate.py          # rewrite the committed table
    python3 tools/tide_reference/generate.py --check  # fail if it differs from the package
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HARMONICS = "/usr/share/xtide/harmonics-dwf-20191229-free.tcd"
OUTPUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "tides", "data",
                      "reference_year_factors.tsv")
YEARS = (1900, 1950, 2026, 2100)

# The program's constituent order, and the file's name where it spells one differently.
CONSTITUENTS = ("M2 S2 N2 K1 M4 O1 M6 MK3 S4 MN4 NU2 S6 MU2 2N2 OO1 LAM2 S1 M1 J1 MM SSA SA "
                "MSF MF RHO Q1 T2 R2 2Q1 P1 2SM2 M3 L2 2MK3 K2 M8 MS4").split()
FILE_NAMES = {"LAM2": "LDA2", "RHO": "RHO1"}


def dump_text(harmonics):
    with tempfile.TemporaryDirectory() as folder:
        base = os.path.join(folder, "dump")
        subprocess.run(["restore_tide_db", harmonics, base], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(base + ".txt", encoding="latin-1") as text:
            return text.read().splitlines()


def data_lines(lines):
    """The lines that are not comments, in order."""
    return [line for line in lines if line.strip() and not line.startswith("#")]


def read_year_table(tokens, position, names, years):
    """One table of per-year values: name, then `years` numbers per constituent, then *END*."""
    table = {}
    for name in names:
        if tokens[position] != name:
            raise SystemExit(f"expected {name}, found {tokens[position]}")
        values = [float(v) for v in tokens[position + 1:position + 1 + years]]
        table[name] = values
        position += 1 + years
    if tokens[position] != "*END*":
        raise SystemExit("a per-year table does not end with *END*")
    return table, position + 1


def read_harmonics(lines):
    lines = data_lines(lines)
    count = int(lines[0])
    names = [line.split()[0] for line in lines[1:1 + count]]
    first_year = int(lines[1 + count])
    tokens = " ".join(lines[2 + count:]).split()
    years = int(tokens[0])
    arguments, position = read_year_table(tokens, 1, names, years)
    if int(tokens[position]) != years:
        raise SystemExit("the two per-year tables cover different years")
    factors, _ = read_year_table(tokens, position + 1, names, years)
    return first_year, arguments, factors


def table_text(first_year, arguments, factors, harmonics):
    out = [
        "# Node factors f and equilibrium arguments V0+u (degrees, Greenwich, 00:00 UTC 1 January)",
        f"# from {os.path.basename(harmonics)} of Debian's xtide-data (public-domain US data),",
        "# dumped with restore_tide_db of tcd-utils; written by tools/tide_reference/generate.py.",
        "year\tconstituent\tnode_factor\tequilibrium_deg",
    ]
    for year in YEARS:
        column = year - first_year
        for name in CONSTITUENTS:
            file_name = FILE_NAMES.get(name, name)
            out.append(f"{year}\t{name}\t{factors[file_name][column]:.4f}\t"
                       f"{arguments[file_name][column]:.2f}")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--harmonics", default=HARMONICS)
    parser.add_argument("--output", default=OUTPUT)
    args = parser.parse_args()
    if args.check and (shutil.which("restore_tide_db") is None
                       or not os.path.exists(args.harmonics)):
        print("xtide-data or tcd-utils is not installed: nothing to check against", file=sys.stderr)
        return 1
    text = table_text(*read_harmonics(dump_text(args.harmonics)), args.harmonics)
    if args.check:
        with open(args.output, encoding="utf-8") as committed:
            if committed.read() != text:
                print(f"{args.output} differs from {args.harmonics}", file=sys.stderr)
                return 1
        return 0
    os.makedirs(os.path.dirname(args.output), exist_ok=True)
    with open(args.output, "w", encoding="utf-8") as table:
        table.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
