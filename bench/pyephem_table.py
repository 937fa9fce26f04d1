#!/usr/bin/python3
"""The day table's astronomy computed by PyEphem, the yardstick of the year table's speed.

For each of DAYS local days from START at a place (Concord, New Hampshire by default): sunrise,
sunset, moonrise, moonset, the moon's upper and lower transits (overhead, underfoot) and its
lit fraction, one line a day, as tidewick-report --days prints them (times in local standard
time, no daylight saving: the speed is the point, not the last minute). Usage:
    pyephem_table.py [--days N] [--start YYYY-MM-DD] [--lat DEG] [--lon DEG] [--zone HOURS]
"""

import argparse
import datetime

import ephem


def local_text(when, zone_hours):
    if when is None:
        return "-"
    moment = ephem.Date(when - zone_hours * ephem.hour).datetime()
    return moment.strftime("%H:%M")


def event(function, body, observer):
    try:
        return function(body, use_center=False)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None


def day_line(day, observer, zone_hours):
    sun, moon = ephem.Sun(), ephem.Moon()
    midnight = ephem.Date(datetime.datetime(day.year, day.month, day.day)) + zone_hours * ephem.hour
    observer.date = midnight
    times = []
    for body in (sun, moon):
        for function in (observer.next_rising, observer.next_setting):
            observer.date = midnight
            found = event(function, body, observer)
            times.append(found if found is not None and found < midnight + 1 else None)
    for function in (observer.next_transit, observer.next_antitransit):
        observer.date = midnight
        found = function(moon)
        times.append(found if found < midnight + 1 else None)
    observer.date = midnight + 0.5
    moon.compute(observer)
    texts = [local_text(t, zone_hours) for t in times]
    return "%s %s %3d" % (day.isoformat(), " ".join(texts), round(moon.moon_phase * 100))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--days", type=int, default=366)
    parser.add_argument("--start", default="2026-01-01")
    parser.add_argument("--lat", default="43:12")
    parser.add_argument("--lon", default="-71:32")
    parser.add_argument("--zone", type=int, default=5)
    options = parser.parse_args()
    observer = ephem.Observer()
    observer.lat, observer.lon = options.lat, options.lon
    observer.pressure = 0  # the horizon's refraction as the standard -0:34
    observer.horizon = "-0:34"
    start = datetime.date.fromisoformat(options.start)
    lines = [day_line(start + datetime.timedelta(days=i), observer, options.zone)
             for i in range(options.days)]
    print("\n".join(lines))


if __name__ == "__main__":
    main()
