#pragma once
// Astronomy for the prediction chart: the day-number time scale and sidereal time, the Sun by
// Newcomb's theory, the Moon by the truncated series of Brown's lunar theory, nutation and the
// equatorial conversion, the rise and set search, and the daily run that fills four
// DayAstronomy records. Double precision throughout; angles in radians, times of day in hours.
//
// Everything is pure computation apart from a few caches keyed by their inputs (sidereal time
// per day start, nutation and obliquity per day number, the solver's latitude), which never
// change a result, and the "Working" heartbeat hook that the chart may set.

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
// minus 2415020. A fractional part of .5 falls on 0h UT. No UT/dynamical time correction.
using DayNumber = double;

inline constexpr double Pi = 3.141592653589793;
inline constexpr double TwoPi = 6.283185307179586;

// A calendar date; years before 1 are negative with no year 0 (1 BC is -1).
struct CalendarDate {
    int month = 1;    // 1-12
    double day = 1.0; // day of month, may carry a fraction of a day
    int year = 1900;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Day number of a date (Gregorian from 1582 October 15, Julian before).
DayNumber dayNumberFromDate(int month, double day, int year);

// Calendar date of a day number.
CalendarDate dateFromDayNumber(DayNumber d);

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

// The working record of one astronomy run, read by findDayEvents.
struct AstronomyContext {
    DayNumber dayNumber = 0.0;    // reference day number of the day being computed
    double latitudeRadians = 0.0; // north positive
    double eastLongitude = 0.0;   // radians, east positive (west of Greenwich is negative)
    double zoneHours = 0.0; // hours the clock is behind UT (5 for EST), one less on daylight time
    // The "Working" heartbeat: called twice per search iteration while positions are computed
    // (the chart blinks its readout). Empty: nothing.
    std::function<void()> heartbeat;
};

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

// Local sidereal times at which a body at (ra, dec) crosses the altitude -h0 at latitude phi.
SiderealCrossings riseSetSiderealTimes(double right_ascension_rad, double declination_rad,
                                       double latitude_rad, double h0_rad);

// Working state of the search, kept between the calls of one day.
struct EventSearchState {
    CelestialBody body = CelestialBody::Sun;
    double offsetHours = 0.0;  // offset of the current trial instant from local noon
    double riseHours = 0.0;    // hours after local midnight; kept when no rise is found
    double setHours = 0.0;     // as riseHours
    float moonParallax = 0.0F; // radians, of the last Moon position evaluated
    double riseLst = 0.0;      // from the last evaluation with status 0
    double setLst = 0.0;
    int iteration = 0; // 1..6 within a search
    bool noRise = false;
    bool noSet = false;
    bool neverCrosses = false; // an evaluation reported status 1, -1 or 2
    int status = StatusNormal; // of the last evaluation
};

// Recomputes the body's apparent position at t and its sidereal crossing times into state.
void evaluateBody(const AstronomyContext& context, DayNumber t, EventSearchState& state);

// Rise and set of the body on the calendar day whose local noon the context gives. When the
// body never crosses the horizon at local noon (neverCrosses) the search stops there and
// both noRise and noSet are set.
void findDayEvents(const AstronomyContext& context, CelestialBody body, EventSearchState& state);

// ---- Daily astronomy run ---------------------------------------------------------------------

// Sentinels of a day without the event.
inline constexpr double NoRise = 0.0;
inline constexpr double NoSet = 24.0;

// The results of one calendar day, in local clock hours after local midnight.
struct DayAstronomy {
    double sunRise = NoRise; // NoRise when no sunrise was found
    double sunSet = NoSet;   // NoSet when no sunset was found
    double moonRise = NoRise;
    double moonSet = NoSet;
    float phasePercent = 0.0F; // elongation as % of 180 degrees: 0 new, 100 full
    float moonNearness = 0.0F; // (parallax - 0.0156) / 0.0023: ~0.04 apogee, ~0.99 perigee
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

// One calendar day of the run: reference is 14:24 UT of that day (its local noon lies on the
// day for every zone the places allow), zoneHours the hours the day's clock is behind UT (one
// less on daylight time). Days computed one by one equal those of a four-day run. heartbeat is
// the searches' "Working" heartbeat.
DayAstronomy computeDayAstronomy(const PackedPlace& place, DayNumber reference, double zoneHours,
                                 const std::function<void()>& heartbeat = {});

// Runs the four days for a place and a start date. startInstant (seconds since 1970 UTC, the
// chart passes 16:00 local time of day 0) and each instant one day later decide whether a day
// is searched on daylight time; every event's clock time then uses the offset in force at its
// own instant. The clock is the place's own (platform::placeTimeZone of its zone and zone).
// heartbeat is the searches' "Working" heartbeat.
DayAstronomyRecords computeDailyAstronomy(const PackedPlace& place, date::CivilDate startDay,
                                          platform::Instant startInstant,
                                          const platform::TimeZone& zone,
                                          const std::function<void()>& heartbeat = {});

// A day's events, found on the clock of zoneHours, on the clock in force at each event's own
// instant in zone (the daily run's correction on the days daylight time starts and ends).
DayAstronomy onTheClockOfEachEvent(DayAstronomy day, DayNumber reference, double zoneHours,
                                   const platform::TimeZone& zone);

// On the day daylight time ends, searched on the standard clock of zoneHours: an event that
// search misses because it falls in the day's first hour (00:00-01:00 daylight time), taken
// from a search on the daylight clock.
DayAstronomy withTheFirstHourOfTheEndDay(DayAstronomy day, const PackedPlace& place,
                                         DayNumber reference, double zoneHours,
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
MoonGrid moonGrid(DayNumber from, DayNumber to);
// As the functions above, interpolated on the grid (evaluated exactly outside it).
double moonHourAngle(const MoonGrid& grid, DayNumber d, double east_longitude_rad);
std::vector<MoonTransit> moonTransits(const MoonGrid& grid, DayNumber from, DayNumber to,
                                      double east_longitude_rad);
MoonDisk moonDisk(const MoonGrid& grid, DayNumber d);

// "new", "waxing crescent", "first quarter", ...
std::string_view moonPhaseName(MoonPhase phase);

} // namespace astronomy
