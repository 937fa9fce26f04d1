#!/usr/bin/env python3
"""An independent prediction of a reference current station's slacks and strongest currents,
straight from the station's raw constants in currents/data/current_constituents.tsv and its
mean flow in current_stations.tsv, with node factors, nodal corrections and equilibrium
arguments evaluated continuously at every instant (not once a year), from the mean
longitudes of J2000.0. v(t) = mean flow + sum f H cos(V + u - G), t in UTC. It shares no code
or table with the program.

Usage: predict_reference.py STATION_ID DAY [DAY ...]
DAY is YYYY-MM-DD; prints, per UTC day, every slack (the current's zero crossing, to the second)
and the strongest flood and ebb between two slacks, as TSV: day, event, time (UTC), knots.
"""

import datetime
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
STATIONS = ROOT / "currents/data/current_stations.tsv"
CONSTITUENTS = ROOT / "currents/data/current_constituents.tsv"
J2000 = datetime.datetime(2000, 1, 1, 12, tzinfo=datetime.timezone.utc)
OBLIQUITY = 23.4393
LUNAR_INCLINATION = 5.145


def rad(d):
    return math.radians(d)


def astro(t):
    """Mean solar hour angle + 180 (T), Moon s, Sun h, perigee p, node N, solar perigee p1."""
    days = (t - J2000).total_seconds() / 86400.0
    c = days / 36525.0
    ut_hours = t.hour + t.minute / 60.0 + t.second / 3600.0
    return {
        "T": 180.0 + 15.0 * ut_hours,
        "s": 218.3164477 + 481267.88123421 * c,
        "h": 280.46646 + 36000.76983 * c,
        "p": 83.3532465 + 4069.0137287 * c,
        "N": 125.04452 - 1934.136261 * c,
        "p1": 282.93735 + 1.71946 * c,
    }


def node_terms(a):
    n = rad(a["N"])
    w = rad(OBLIQUITY)
    i = rad(LUNAR_INCLINATION)
    big_i = math.acos(math.cos(i) * math.cos(w) - math.sin(i) * math.sin(w) * math.cos(n))
    half_n = math.atan2(math.sin(n), math.cos(n)) / 2.0
    plus = math.atan(math.cos((w - i) / 2) / math.cos((w + i) / 2) * math.tan(half_n))
    minus = math.atan(math.sin((w - i) / 2) / math.sin((w + i) / 2) * math.tan(half_n))
    nu = plus - minus
    xi = 2 * half_n - (plus + minus)
    nu1 = math.atan2(math.sin(2 * big_i) * math.sin(nu), math.sin(2 * big_i) * math.cos(nu) + 0.3347)
    nu2 = math.atan2(math.sin(big_i) ** 2 * math.sin(2 * nu),
                     math.sin(big_i) ** 2 * math.cos(2 * nu) + 0.0727)
    big_p = rad(a["p"]) - xi
    cot2 = 1.0 / math.tan(big_i / 2) ** 2
    r = math.atan(math.sin(2 * big_p) / (cot2 / 6.0 - math.cos(2 * big_p)))
    q = math.atan2(0.483 * math.sin(big_p), math.cos(big_p))
    fm2 = math.cos(big_i / 2) ** 4 / 0.9154
    fo1 = math.sin(big_i) * math.cos(big_i / 2) ** 2 / 0.3800
    fk1 = math.sqrt(0.8965 * math.sin(2 * big_i) ** 2 +
                    0.6001 * math.sin(2 * big_i) * math.cos(nu) + 0.1006)
    fk2 = math.sqrt(19.0444 * math.sin(big_i) ** 4 +
                    2.7702 * math.sin(big_i) ** 2 * math.cos(2 * nu) + 0.0981)
    tan_half = math.tan(big_i / 2)
    return {
        "xi": math.degrees(xi), "nu": math.degrees(nu), "nu1": math.degrees(nu1),
        "nu2": math.degrees(nu2), "R": math.degrees(r), "Q": math.degrees(q),
        "fM2": fm2, "fO1": fo1, "fK1": fk1, "fK2": fk2,
        "fJ1": math.sin(2 * big_i) / 0.7214,
        "fOO1": math.sin(big_i) * math.sin(big_i / 2) ** 2 / 0.01640,
        "fMm": (2.0 / 3.0 - math.sin(big_i) ** 2) / 0.5021,
        "fMf": math.sin(big_i) ** 2 / 0.1578,
        "fL2": fm2 * math.sqrt(1 - 12 * tan_half ** 2 * math.cos(2 * big_p) + 36 * tan_half ** 4),
        "fM1": fo1 * math.sqrt(2.310 + 1.435 * math.cos(2 * big_p)),
    }


def semidiurnal_lunar(a, n):
    return (2 * a["T"] - 2 * a["s"] + 2 * a["h"], 2 * n["xi"] - 2 * n["nu"], n["fM2"])


# Each constituent: (V, u, f) in degrees, degrees and a factor, from the arguments a and the
# node terms n.
def arguments(name, a, n):
    m2v, m2u, m2f = semidiurnal_lunar(a, n)
    k1 = (a["T"] + a["h"] - 90, -n["nu1"], n["fK1"])
    o1 = (a["T"] - 2 * a["s"] + a["h"] + 90, 2 * n["xi"] - n["nu"], n["fO1"])
    n2 = (2 * a["T"] - 3 * a["s"] + 2 * a["h"] + a["p"], m2u, m2f)
    table = {
        "M2": (m2v, m2u, m2f),
        "S2": (2 * a["T"], 0, 1),
        "N2": n2,
        "K1": k1,
        "O1": o1,
        "M4": (2 * m2v, 2 * m2u, m2f ** 2),
        "M6": (3 * m2v, 3 * m2u, m2f ** 3),
        "M8": (4 * m2v, 4 * m2u, m2f ** 4),
        "MK3": (m2v + k1[0], m2u + k1[1], m2f * k1[2]),
        "2MK3": (2 * m2v - k1[0], 2 * m2u - k1[1], m2f ** 2 * k1[2]),
        "S4": (4 * a["T"], 0, 1),
        "S6": (6 * a["T"], 0, 1),
        "S1": (a["T"], 0, 1),
        "MN4": (m2v + n2[0], 2 * m2u, m2f ** 2),
        "MS4": (m2v + 2 * a["T"], m2u, m2f),
        "2SM2": (4 * a["T"] - m2v, -m2u, m2f),
        "M3": (1.5 * m2v, 1.5 * m2u, m2f ** 1.5),
        "2N2": (2 * a["T"] - 4 * a["s"] + 2 * a["h"] + 2 * a["p"], m2u, m2f),
        "MU2": (2 * a["T"] - 4 * a["s"] + 4 * a["h"], m2u, m2f),
        "NU2": (2 * a["T"] - 3 * a["s"] + 4 * a["h"] - a["p"], m2u, m2f),
        "LAM2": (2 * a["T"] - a["s"] + a["p"] + 180, m2u, m2f),
        "L2": (2 * a["T"] - a["s"] + 2 * a["h"] - a["p"] + 180, m2u - n["R"], n["fL2"]),
        "K2": (2 * a["T"] + 2 * a["h"], -n["nu2"], n["fK2"]),
        "T2": (2 * a["T"] - a["h"] + a["p1"], 0, 1),
        "R2": (2 * a["T"] + a["h"] - a["p1"] + 180, 0, 1),
        "OO1": (a["T"] + 2 * a["s"] + a["h"] - 90, -2 * n["xi"] - n["nu"], n["fOO1"]),
        "M1": (a["T"] - a["s"] + a["h"] - 90, n["xi"] - n["nu"] + n["Q"], n["fM1"]),
        "J1": (a["T"] + a["s"] + a["h"] - a["p"] - 90, -n["nu"], n["fJ1"]),
        "Q1": (a["T"] - 3 * a["s"] + a["h"] + a["p"] + 90, o1[1], o1[2]),
        "2Q1": (a["T"] - 4 * a["s"] + a["h"] + 2 * a["p"] + 90, o1[1], o1[2]),
        "RHO": (a["T"] - 3 * a["s"] + 3 * a["h"] - a["p"] + 90, o1[1], o1[2]),
        "P1": (a["T"] - a["h"] + 90, 0, 1),
        "MM": (a["s"] - a["p"], 0, n["fMm"]),
        "MF": (2 * a["s"], -2 * n["xi"], n["fMf"]),
        "MSF": (2 * a["s"] - 2 * a["h"], 2 * n["xi"] - 2 * n["nu"], m2f),
        "SA": (a["h"], 0, 1),
        "SSA": (2 * a["h"], 0, 1),
    }
    return table[name]


def read_station(station_id):
    mean_flow = None
    for line in STATIONS.read_text(encoding="utf-8").split("\n"):
        fields = line.split("\t")
        if fields[0] == station_id and fields[1] == "reference":
            mean_flow = float(fields[8])
    if mean_flow is None:
        sys.exit("%s is not a reference station of %s" % (station_id, STATIONS))
    constants = []
    for line in CONSTITUENTS.read_text(encoding="utf-8").split("\n"):
        fields = line.split("\t")
        if fields[0] == station_id:
            constants.append((fields[1], float(fields[2]), float(fields[3])))
    return mean_flow, constants


def knots(station, t):
    mean_flow, constants = station
    a = astro(t)
    n = node_terms(a)
    total = mean_flow
    for name, amplitude, phase in constants:
        v, u, f = arguments(name, a, n)
        total += f * amplitude * math.cos(rad(v + u - phase))
    return total


def slack_between(station, low, high):
    positive = knots(station, high) > 0
    while (high - low).total_seconds() > 1:
        middle = low + (high - low) / 2
        middle = middle.replace(microsecond=0)
        if (knots(station, middle) > 0) == positive:
            high = middle
        else:
            low = middle
    return high, positive


def events_of_day(station, day):
    start = datetime.datetime.combine(day, datetime.time(), datetime.timezone.utc)
    step = datetime.timedelta(minutes=1)
    first = start - datetime.timedelta(hours=14)
    samples = [(first + step * k, None) for k in range(int(52 * 60) + 1)]
    samples = [(t, knots(station, t)) for t, _ in samples]
    slacks = []
    for (t0, v0), (t1, v1) in zip(samples, samples[1:]):
        if (v0 > 0) != (v1 > 0):
            slacks.append(slack_between(station, t0, t1))
    events = []
    for (t0, flood), (t1, _) in zip(slacks, slacks[1:]):
        sign = 1 if flood else -1
        inside = [(t, v) for t, v in samples if t0 <= t <= t1]
        best = max(range(len(inside)), key=lambda k: sign * inside[k][1])
        t_best = inside[best][0]
        around = [t_best + datetime.timedelta(seconds=s) for s in range(-60, 61)]
        t_best = max(around, key=lambda t: sign * knots(station, t))
        events.append((t0, "slack before flood" if flood else "slack before ebb", 0.0))
        events.append((t_best, "strongest flood" if flood else "strongest ebb",
                       knots(station, t_best)))
    end = start + datetime.timedelta(days=1)
    return sorted(e for e in events if start <= e[0] < end)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    station = read_station(argv[1])
    print("# %s: independent prediction by tools/tide_currents/predict_reference.py" % argv[1])
    print("day\tevent\ttime_utc\tknots")
    for text in argv[2:]:
        day = datetime.date.fromisoformat(text)
        for t, kind, speed in events_of_day(station, day):
            print("%s\t%s\t%s\t%.3f" % (day, kind, t.strftime("%Y-%m-%dT%H:%M:%SZ"), speed))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
