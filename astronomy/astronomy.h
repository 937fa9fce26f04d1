#pragma once
// Astronomy for the prediction chart: the day-number time scale and sidereal time, the Sun by
// Newcomb's theory, the Moon by the truncated series of Brown's lunar theory, nutation and the
// equatorial conversion, the rise and set search, and the daily run that fills four
// DayAstronomy records. Double precision throughout; angles in radians, times of day in hours.
//
// Everything is pure computation apart from a few caches keyed by their inputs (sidereal time
// per day start, nutation and obliquity per day number, the sine, cosine and centre distance of the
// latitude last asked for), which never change a result and are kept per thread, and the "Working"
// heartbeat hook that the chart may set.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "date/calendar.h"
#include "platform/local_time.h"

namespace astronomy {

// ---- Time scale ------------------------------------------------------------------------------

// Day number: days since 1900 January 0.5 (12:00 UT on 1899 December 31), i.e. Julian date
// minus 2415020, in universal time. A fractional part of .5 falls on 0h UT.
using DayNumber = double;

inline constexpr double Pi = 3.141592653589793;
inline constexpr double TwoPi = 6.283185307179586;

// Day number of a date (Gregorian from 1582 October 15, Julian before); day may carry a
// fraction of a day.
DayNumber dayNumberFromDate(int month, double day, int year);

// The calendar date of a day number, in the program's civil date: Gregorian from 1582 October
// 15, the Julian calendar's day before (the fields as that calendar writes them); years before
// 1 are negative with no year 0 (1 BC is -1).
date::CivilDate dateFromDayNumber(DayNumber d);
// The part of the date's day gone at d, 0 ... 1 (0 at 0h UT).
double dayFractionOf(DayNumber d);

// Day number of 1970-01-01 00:00 UT, where the program's instants count from.
inline constexpr DayNumber UnixEpochDayNumber = 25567.5;
// The day number of an instant (seconds since 1970-01-01 00:00 UTC).
constexpr DayNumber dayNumberOfInstant(platform::Instant t) {
    return UnixEpochDayNumber + static_cast<double>(t) / 86400.0;
}
// The instant of a day number, to the nearest second.
platform::Instant instantOfDayNumber(DayNumber d);

// value brought into [0, period) by adding or subtracting whole periods.
double reduceToRange(double value, double period);

// Day number of 0h UT of the UT day containing d.
DayNumber dayStart(DayNumber d);

// UT hours since dayStart(d).
double hoursIntoDay(DayNumber d);

// Sidereal offset T0 (hours, not reduced) at a 0h UT instant.
double siderealTimeAtDayStart(DayNumber d0);

// Greenwich sidereal time (hours, [0, 24)) at ut_hours after the 0h UT instant d0.
double greenwichSiderealTime(DayNumber d0, double ut_hours);

// Local sidereal time (hours, [0, 24)) at d for an east longitude (radians, east positive).
double localSiderealTime(DayNumber d, double east_longitude_rad);

// Dynamical time less universal time at d, seconds (Espenak and Meeus's fits, 1900-2150; the
// nearest end beyond): the series of the Sun and the Moon run on dynamical time.
double deltaTSeconds(DayNumber d);

// 360 (x - trunc(x)) degrees: the angle of a fractional revolution count (negative for x < 0).
double revolutionDegrees(double x);

// Degrees from a packed degrees x 100 + minutes value (4327 is 43 deg 27 min = 43.45).
double degreesFromPacked(std::int16_t packed);

// ---- Sun -------------------------------------------------------------------------------------

// The Sun's geometric ecliptic longitude (radians, [0, 2 pi)), mean equinox of date.
double sunPosition(DayNumber d);

// True anomaly (radians, (-pi, pi)) for a mean anomaly and eccentricity, by Newton's method.
double solveKepler(double mean_anomaly_rad, double eccentricity);

// ---- Moon ------------------------------------------------------------------------------------

struct MoonPosition {
    double longitude = 0.0;          // radians, [0, 2 pi), mean equinox of date
    double latitude = 0.0;           // radians
    double horizontalParallax = 0.0; // radians
};

// The Moon's geocentric ecliptic position and equatorial horizontal parallax.
MoonPosition moonPosition(DayNumber d);

// ---- Nutation and equatorial coordinates -----------------------------------------------------

struct Nutation {
    double obliquity = 0.0; // nutation in obliquity, radians
    double longitude = 0.0; // nutation in longitude, radians
};

struct Equatorial {
    double rightAscension = 0.0; // radians, [0, 2 pi)
    double declination = 0.0;    // radians, [-pi/2, pi/2]
};

// Nutation by Woolard's series (13 terms in longitude, 9 in obliquity).
Nutation nutation(DayNumber d);

// Newcomb's mean obliquity of the ecliptic (radians).
double meanObliquity(DayNumber d);

// Ecliptic longitude and latitude to right ascension and declination (true obliquity of date).
Equatorial eclipticToEquatorial(DayNumber d, double longitude_rad, double latitude_rad);

// ---- Rise and set search ---------------------------------------------------------------------

enum class CelestialBody { Sun, Moon };

// Altitude allowances: how far below the geometric horizon the body's centre stands at the moment
// that counts as rising or setting (radians). Refraction at the horizon is 34 arc minutes; the
// Sun's centre is 16' (its semi-diameter) further down.
inline constexpr double StandardRefraction = 0.009890199094634533; // 34'
inline constexpr double SunAllowance = 0.01454441043328608;        // 50'
// The Sun's horizontal parallax, 8.794 arc seconds: its centre seen from the surface stands that
// much lower than from the Earth's centre, which matters where it only grazes the horizon.
inline constexpr double SunHorizontalParallax = 4.263451516784691e-05;
// The Moon's upper limb on the horizon: refraction plus its semi-diameter (0.27249 sin p) less
// its horizontal parallax p (the geocentric place stands that much lower than the observed one).
double moonAllowance(double horizontal_parallax);

// The body's apparent geocentric place at the universal time t (its series evaluated at the
// dynamical time t + delta T) with its allowance, the horizontal parallax taken off.
struct BodyPlace {
    Equatorial position;
    double allowance = SunAllowance - SunHorizontalParallax;
    double horizontalParallax = SunHorizontalParallax; // radians
};
BodyPlace bodyPlace(CelestialBody body, DayNumber t);

// Where the search looks from.
struct HorizonSite {
    double latitudeRadians = 0.0; // north positive
    double eastLongitude = 0.0;   // radians, east positive (west of Greenwich is negative)
};

enum class CrossingKind { Rise, Set };

struct HorizonCrossing {
    DayNumber time = 0.0;
    CrossingKind kind = CrossingKind::Rise;
};

// sin(altitude) + sin(allowance) of the body at t, from its exact place and the parallax the
// site sees at its distance from the Earth's centre: positive while it counts as up, zero at a
// rise or set.
double heightAboveAllowance(CelestialBody body, const HorizonSite& site, DayNumber t);

// Every rise and set of the body in [from, to), in time order, each to a second: the altitude is
// sampled every hour and at both ends, each change of sign refined, and where two samples lie
// near the horizon the turn of the altitude between them is looked at too, so a body that only
// grazes the horizon is not lost. Each crossing is then moved onto the exact altitude (the one
// of heightAboveAllowance). Any latitude: a body up or down all the time has none.
// heartbeat (the chart's "Working" blink) is called twice for each exact place computed.
std::vector<HorizonCrossing> horizonCrossings(CelestialBody body, const HorizonSite& site,
                                              DayNumber from, DayNumber to,
                                              const std::function<void()>& heartbeat = {});

// Solver status of riseSetSiderealTimes.
inline constexpr int StatusNormal = 0;     // both sidereal times valid
inline constexpr int StatusNeverRises = 1; // below the horizon all day
inline constexpr int StatusNeverSets = -1; // above the horizon all day
inline constexpr int StatusUndefined = 2;  // at a pole (cos dec x cos lat below 1e-10)

struct SiderealCrossings {
    double riseLst = 0.0; // hours, [0, 24); valid only for StatusNormal
    double setLst = 0.0;
    int status = StatusNormal;
};

// Local sidereal times at which a body fixed at (ra, dec) crosses the altitude -h0 at latitude
// phi: the closed formula, for a first estimate.
SiderealCrossings riseSetSiderealTimes(double right_ascension_rad, double declination_rad,
                                       double latitude_rad, double h0_rad);

// ---- Daily astronomy run ---------------------------------------------------------------------

// Sentinels of a day without the event.
inline constexpr double NoRise = 0.0;
inline constexpr double NoSet = 24.0;

// The results of one calendar day, in local clock hours after local midnight: the clock in
// force at each event's instant (an event in the repeated hour of the day daylight time ends
// shows the hour it shows on the clock then).
struct DayAstronomy {
    double sunRise = NoRise; // the day's first sunrise; NoRise when it has none
    double sunSet = NoSet;   // the day's first sunset; NoSet when it has none
    double moonRise = NoRise;
    double moonSet = NoSet;
    float phasePercent = 0.0F; // elongation as % of 180 degrees: 0 new, 100 full
    float moonNearness = 0.0F; // (parallax - 0.0156) / 0.0023: ~0.04 apogee, ~0.99 perigee
    // Every event of the day, in time order; the fields above hold the first of each. A day
    // holds two of a kind where the body turns near the horizon (far north or south) or where
    // the day is longer than the time between two of them.
    std::vector<platform::Instant> sunRises, sunSets, moonRises, moonSets;
    bool operator==(const DayAstronomy&) const = default;
};

// The place as the location records store it.
struct PackedPlace {
    std::int16_t latitude = 0;  // degrees x 100 + minutes, north positive
    std::int16_t longitude = 0; // degrees x 100 + minutes, west positive
    std::int16_t timeZone = 0;  // whole hours behind Greenwich (5 = EST)
};

// Day 0 is the day before the start day; days 1-3 are the start day and the two after it.
using DayAstronomyRecords = std::array<DayAstronomy, 4>;

// The Moon's elongation from the Sun as a percentage of 180 degrees.
double moonPhasePercent(DayNumber d);

// A calendar day on a clock: from the instant it shows 0:00 on the date (the date's first
// instant, where the clock skips midnight) to that of the next date; 23 to 25 hours.
struct LocalDay {
    platform::Instant midnight = 0;
    platform::Instant nextMidnight = 0;
};
LocalDay localDay(date::CivilDate date, const platform::TimeZone& clock);

// One calendar day at the place on clock (the place's own, platform::placeTimeZone of its zone):
// every rise and set from the day's midnight to the next, found by instants, so that days near
// a clock switch or far from the zone's meridian lose none. phasePercent is taken at 14:24 UT
// of the date; moonNearness from the Moon's parallax at the day's first moonset (at the day's
// end when it has none). heartbeat is the searches' "Working" heartbeat.
DayAstronomy computeDayAstronomy(const PackedPlace& place, date::CivilDate date,
                                 const platform::TimeZone& clock,
                                 const std::function<void()>& heartbeat = {});

// The four days of the chart for a place and a start date: the day before it and three from
// it, on the place's own clock (platform::placeTimeZone of its zone and zone).
DayAstronomyRecords computeDailyAstronomy(const PackedPlace& place, date::CivilDate startDay,
                                          const platform::TimeZone& zone,
                                          const std::function<void()>& heartbeat = {});

// ---- Meridian transits and the lit disk ------------------------------------------------------

// The Moon crossing the meridian: overhead (hour angle 0) or underfoot (hour angle 12 h).
enum class TransitKind { Upper, Lower };

struct MoonTransit {
    DayNumber time = 0.0;
    TransitKind kind = TransitKind::Upper;
};

// The Moon's apparent geocentric right ascension and declination (nutation in longitude added).
Equatorial moonApparentPosition(DayNumber d);

// The Moon's local hour angle (radians, [0, 2 pi)) at an east longitude.
double moonHourAngle(DayNumber d, double east_longitude_rad);

// Every transit of the Moon in [from, to), in time order, refined to a second. A lunar
// day is about 24 h 50 min, so a calendar day has one upper and one lower transit or misses one.
std::vector<MoonTransit> moonTransits(DayNumber from, DayNumber to, double east_longitude_rad);

// The Moon's ecliptic longitude less the Sun's (radians, [0, 2 pi)): 0 new, pi full, below pi
// waxing.
double moonElongationLongitude(DayNumber d);

// The illuminated fraction of the Moon's disk (0 ... 1), from the phase angle.
double moonLitFraction(DayNumber d);

enum class MoonPhase {
    New,
    WaxingCrescent,
    FirstQuarter,
    WaxingGibbous,
    Full,
    WaningGibbous,
    LastQuarter,
    WaningCrescent,
};

// The elongation in longitude and the lit fraction from one evaluation of the Moon and Sun.
struct MoonDisk {
    double elongationLongitude = 0; // as moonElongationLongitude
    double litFraction = 0;         // as moonLitFraction
};
MoonDisk moonDisk(DayNumber d);

// The phase of a span of time (a local day from..to): a principal phase when its instant falls
// within the span, otherwise the crescent or gibbous between them, judged at the span's middle.
MoonPhase moonPhaseOfSpan(DayNumber from, DayNumber to);
// The same from the elongations in longitude at the span's start, middle and end (a table of
// days shares each midnight's between two days).
MoonPhase moonPhaseFromElongations(double start, double middle, double end);

// The Moon's apparent right ascension, elongation and lit fraction at nodes every Step days
// across a range (with two nodes beyond each end), for a run that needs many instants of it:
// between nodes they follow a cubic through the four nearest, within a few hundredths of a
// second of transit time and a millionth of the lit fraction.
struct MoonGrid {
    static constexpr double Step = 0.5;      // days
    DayNumber first = 0.0;                   // the first node
    std::vector<double> rightAscension;      // radians, unwrapped along the grid
    std::vector<double> elongationLongitude; // radians, unwrapped along the grid
    std::vector<double> litFraction;
};
// Runs work(i) for every i below count, in any order and on any threads (the caller's choice).
using ForEachIndex = std::function<void(int count, const std::function<void(int)>& work)>;
// The grid of [from, to]; its nodes are computed through forEachNode when given (the result
// is the same either way).
MoonGrid moonGrid(DayNumber from, DayNumber to, const ForEachIndex& forEachNode = {});
// As the functions above, interpolated on the grid (evaluated exactly outside it).
double moonHourAngle(const MoonGrid& grid, DayNumber d, double east_longitude_rad);
std::vector<MoonTransit> moonTransits(const MoonGrid& grid, DayNumber from, DayNumber to,
                                      double east_longitude_rad);
MoonDisk moonDisk(const MoonGrid& grid, DayNumber d);

// "new", "waxing crescent", "first quarter", ...
std::string_view moonPhaseName(MoonPhase phase);

} // namespace astronomy
