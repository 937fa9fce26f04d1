#!/usr/bin/env python3
"""Memorial Bridge's slacks and strongest currents as tidewick-report gives them (its JSON day
table) against the independent prediction in data/pir0705_reference_events.tsv (written by
tools/tide_currents/predict_reference.py): every slack within 5 minutes, every strongest flood
and ebb within 12 minutes and 0.15 knots, and nothing more or less on those days.

Usage: report_matches_independent.py TIDEWICK_REPORT
"""

import datetime
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "data", "pir0705_reference_events.tsv")
SLACK_MINUTES, STRONGEST_MINUTES, STRONGEST_KNOTS = 5.0, 12.0, 0.15


def utc(text):
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ")


def expected_days():
    days = {}
    with open(FIXTURE, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or line.startswith("day\t"):
                continue
            day, kind, time, knots = line.rstrip("\n").split("\t")
            days.setdefault(day, []).append((kind, utc(time), float(knots)))
    return days


def report_events(report, day):
    """The report's events from the local day before to the local day after a UTC day."""
    start = datetime.date.fromisoformat(day) - datetime.timedelta(days=1)
    result = subprocess.run([report, "--place", "Memorial Bridge", "--date", start.isoformat(),
                             "--days", "3", "--json"], capture_output=True, text=True,
                            env=dict(os.environ, TZ="EST5EDT"))
    if result.returncode != 0:
        sys.exit("tidewick-report failed: %s" % result.stderr)
    document = json.loads(result.stdout)
    events = []
    for entry in document["days"]:
        for event in entry["currents"]:
            assert event["station"] == "PIR0705", event
            signed = {"flood": 1, "ebb": -1, "slack": 0}[event["event"]] * event["speed"]
            events.append((event["kind"], utc(event["utc"]), signed))
    return events


def main(argv):
    report = argv[1]
    failures = 0
    checked = 0
    for day, expected in sorted(expected_days().items()):
        begin = datetime.datetime.fromisoformat(day)
        end = begin + datetime.timedelta(days=1)
        ours = [e for e in report_events(report, day) if begin <= e[1] < end]
        if [e[0] for e in ours] != [e[0] for e in expected]:
            print("FAIL %s: events %s, expected %s" % (day, [e[0] for e in ours],
                                                      [e[0] for e in expected]))
            failures += 1
            continue
        for (kind, time, knots), (_, want_time, want_knots) in zip(ours, expected):
            minutes = abs((time - want_time).total_seconds()) / 60.0
            slack = kind.startswith("slack")
            ok = minutes <= (SLACK_MINUTES if slack else STRONGEST_MINUTES) and \
                (slack or abs(knots - want_knots) <= STRONGEST_KNOTS)
            checked += 1
            print("%s %s %s: %s against %s (%.1f min), %.2f kn against %.3f" % (
                "ok  " if ok else "FAIL", day, kind, time.strftime("%H:%M:%S"),
                want_time.strftime("%H:%M:%S"), minutes, knots, want_knots))
            failures += 0 if ok else 1
    if checked == 0:
        print("FAIL: nothing compared")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
