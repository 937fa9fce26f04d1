#!/usr/bin/env python3
"""An independent tide prediction for the harmonic stations, straight from the text dump of the
xtide-data harmonics file (restore_tide_db): the file's own Greenwich phases, its yearly tables
of equilibrium arguments (V0+u at 00:00 UTC on 1 January) and node factors (f at mid-year), and
the harmonic sum h(t) = datum + sum f A cos(speed (t - t_year) + (V0+u) - G), in double
precision with t in UTC. It shares no code or table with the program.

Usage: reference_tides.py [--dump DUMP.txt] STATION_ID heights UTC_START HOURS STEP_MIN
       reference_tides.py [--dump DUMP.txt] STATION_ID turns UTC_START HOURS
UTC_START is YYYY-MM-DDTHH:MM. Fails when neither the dump nor restore_tide_db is there.
"""

import datetime
import math
import os
import shutil
import subprocess
import sys
import tempfile

TCD = "/usr/share/xtide/harmonics-dwf-20191229-free.tcd"


def dump_text(path=None):
    if path:
        with open(path, encoding="latin-1") as f:
            return f.read()
    tool = shutil.which("restore_tide_db")
    if tool is None or not os.path.isfile(TCD):
        sys.exit("restore_tide_db or %s not found (Debian packages tcd-utils, xtide-data)" % TCD)
    with tempfile.TemporaryDirectory() as temp:
        subprocess.run([tool, TCD, os.path.join(temp, "d")], check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(temp, "d.txt"), encoding="latin-1") as f:
            return f.read()


class Harmonics:
    """The constituent speeds, yearly tables and one station's constants of the dump."""

    def __init__(self, text, station_id):
        data = [line for line in text.split("\n") if line.strip() and not line.startswith("#")]
        count = int(data[0])
        self.names = [line.split()[0] for line in data[1:1 + count]]
        self.speeds = [float(line.split()[1]) for line in data[1:1 + count]]
        self.first_year = int(data[1 + count])
        tokens_at = 2 + count
        self.arguments, tokens_at = self._year_table(data, tokens_at)
        self.factors, tokens_at = self._year_table(data, tokens_at)
        self.constants = None
        lines = text.split("\n")
        wanted = "# station_id: %d" % station_id
        for index, line in enumerate(lines):
            if line.strip() == wanted:
                at = index + 1
                while lines[at].startswith("#"):
                    at += 1
                self.name = lines[at]
                self.datum = float(lines[at + 2].split()[0])
                self.constants = []
                for k in range(count):
                    fields = lines[at + 3 + k].split()
                    amplitude, phase = float(fields[1]), float(fields[2])
                    self.constants.append((amplitude, phase))
                break
        if self.constants is None:
            sys.exit("station %d not in the dump" % station_id)

    def _year_table(self, data, at):
        years = int(data[at])
        tokens = []
        at += 1
        while data[at].strip() != "*END*":
            tokens.extend(data[at].split())
            at += 1
        table = []
        for k in range(len(self.names)):
            row = tokens[k * (years + 1):(k + 1) * (years + 1)]
            assert row[0] == self.names[k], row[0]
            table.append([float(v) for v in row[1:]])
        return table, at + 1

    def _year_terms(self, year):
        y = year - self.first_year
        return [(self.factors[k][y] * a, self.speeds[k], self.arguments[k][y] - g)
                for k, (a, g) in enumerate(self.constants) if a != 0]

    def height(self, when):
        """Feet above mean lower low water at the UTC datetime when; and its rate (ft/h)."""
        start = datetime.datetime(when.year, 1, 1, tzinfo=datetime.timezone.utc)
        hours = (when - start).total_seconds() / 3600.0
        value = self.datum
        rate = 0.0
        for amplitude, speed, offset in self._year_terms(when.year):
            angle = math.radians(speed * hours + offset)
            value += amplitude * math.cos(angle)
            rate -= amplitude * math.radians(speed) * math.sin(angle)
        return value, rate

    def turns(self, start, hours):
        """(UTC datetime, height, 'high' or 'low') of each turn in [start, start + hours)."""
        found = []
        step = datetime.timedelta(minutes=10)
        t = start
        _, rate = self.height(t)
        while t < start + datetime.timedelta(hours=hours):
            u = t + step
            _, next_rate = self.height(u)
            if rate > 0 >= next_rate or rate < 0 <= next_rate:
                lo, hi = t, u
                for _ in range(40):
                    mid = lo + (hi - lo) / 2
                    if (self.height(mid)[1] > 0) == (rate > 0):
                        lo = mid
                    else:
                        hi = mid
                turn = lo + (hi - lo) / 2
                found.append((turn, self.height(turn)[0], "high" if rate > 0 else "low"))
            t, rate = u, next_rate
        return found


def parse_utc(text):
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M").replace(
        tzinfo=datetime.timezone.utc)


def main(argv):
    dump = None
    if len(argv) > 2 and argv[1] == "--dump":
        dump, argv = argv[2], argv[:1] + argv[3:]
    if len(argv) < 5:
        print(__doc__.strip().splitlines()[-3], file=sys.stderr)
        return 2
    harmonics = Harmonics(dump_text(dump), int(argv[1]))
    start = parse_utc(argv[3])
    hours = float(argv[4])
    if argv[2] == "heights":
        step = float(argv[5])
        t = start
        while t < start + datetime.timedelta(hours=hours):
            print("%s %.4f" % (t.strftime("%Y-%m-%dT%H:%M"), harmonics.height(t)[0]))
            t += datetime.timedelta(minutes=step)
    else:
        for turn, height, kind in harmonics.turns(start, hours):
            print("%s %.3f %s" % (turn.strftime("%Y-%m-%dT%H:%M:%S"), height, kind))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
