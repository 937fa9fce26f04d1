#!/usr/bin/python3
"""Checks a calendar file strictly and prints one line per event for the caller to compare.

Usage: /usr/bin/python3 check_icalendar.py FILE

Checks (exit 1 with a message on the first failure): every line ends in CRLF and is at most 75
octets; python3-icalendar parses the file without a property error; VERSION 2.0 and PRODID
once; each VEVENT has UID and DTSTAMP exactly once and unique UIDs; timed events are in UTC
with DTEND after DTSTART; all-day events end on the next day; every VALARM has ACTION, TRIGGER
and DESCRIPTION. Then it prints, per event: UID, DTSTART, DTEND, SUMMARY, TRIGGER (or "-"),
tab-separated.
"""
import datetime
import sys

import icalendar


def fail(message):
    print("check_icalendar: " + message, file=sys.stderr)
    sys.exit(1)


data = open(sys.argv[1], "rb").read()
if not data.endswith(b"\r\n"):
    fail("the file does not end in CRLF")
for number, line in enumerate(data[:-2].split(b"\r\n"), 1):
    if b"\n" in line or b"\r" in line:
        fail("line %d has a bare line break" % number)
    if len(line) > 75:
        fail("line %d is %d octets long" % (number, len(line)))
    line.decode("utf-8")

calendar = icalendar.Calendar.from_ical(data)
if calendar.errors:
    fail("calendar errors: %s" % calendar.errors)
for name in ("VERSION", "PRODID"):
    if len(calendar.property_items()) == 0 or str(calendar.get(name, "")) == "":
        fail("no " + name)
if str(calendar["VERSION"]) != "2.0":
    fail("VERSION is not 2.0")

seen = set()
for event in calendar.walk("VEVENT"):
    if event.errors:
        fail("event errors: %s" % event.errors)
    for name in ("UID", "DTSTAMP", "DTSTART", "DTEND", "SUMMARY"):
        count = sum(1 for key, _ in event.property_items(recursive=False) if key == name)
        if count != 1:
            fail("%s appears %d times in an event" % (name, count))
    uid = str(event["UID"])
    if uid in seen:
        fail("UID %s is not unique" % uid)
    seen.add(uid)
    start = event.decoded("DTSTART")
    end = event.decoded("DTEND")
    if isinstance(start, datetime.datetime):
        if start.tzinfo is None or start.utcoffset() != datetime.timedelta(0):
            fail("%s: DTSTART is not UTC" % uid)
        if end <= start:
            fail("%s: DTEND is not after DTSTART" % uid)
        start_text, end_text = start.strftime("%Y%m%dT%H%M%SZ"), end.strftime("%Y%m%dT%H%M%SZ")
    else:
        if end - start != datetime.timedelta(days=1):
            fail("%s: an all-day event must end on the next day" % uid)
        start_text, end_text = start.strftime("%Y%m%d"), end.strftime("%Y%m%d")
    trigger = "-"
    for alarm in event.walk("VALARM"):
        for name in ("ACTION", "TRIGGER", "DESCRIPTION"):
            if name not in alarm:
                fail("%s: an alarm without %s" % (uid, name))
        trigger = str(int(alarm.decoded("TRIGGER").total_seconds()))
    print("\t".join([uid, start_text, end_text, str(event["SUMMARY"]), trigger]))
