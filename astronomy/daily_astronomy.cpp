// The daily run: sunrise, sunset, moonrise, moonset, phase and nearness for four calendar days.

#include <cmath>

#include "astronomy/astronomy.h"

namespace astronomy {

namespace {

// The Moon's parallax maps onto a 0-1 nearness scale: 0.0156 rad is about its apogee value
// and 0.0156 + 0.0023 about its perigee value.
constexpr double ParallaxAtFar = 0.0156;
constexpr double ParallaxRange = 0.0023;
constexpr platform::Instant SecondsPerDay = 86400;

double riseOrSentinel(const EventSearchState& state) {
    return state.noRise ? NoRise : state.riseHours;
}
double setOrSentinel(const EventSearchState& state) {
    return state.noSet ? NoSet : state.setHours;
}

bool daylightAt(const platform::TimeZone& zone, platform::Instant t) {
    return platform::localTime(zone, t).daylight;
}

// An event found at clock hours on a day's clock of zone_hours (reference: the day's 14:24 UT),
// on the clock in force at its own instant: on the day daylight time starts, a rise before
// 02:00 keeps standard time, and on the day it ends one before 02:00 keeps daylight time. An
// event that this moves off the day belongs to the neighbouring day, which finds it itself:
// there is none on this day.
double clockAtEvent(DayNumber reference, double zone_hours, const platform::TimeZone& zone,
                    double hours, double none) {
    if (hours == none)
        return hours;
    const DayNumber midnight = dayStart(reference - zone_hours / 24.0) + zone_hours / 24.0;
    const platform::Instant at = instantOfDayNumber(midnight + hours / 24.0);
    const double offset_hours = platform::localTime(zone, at).offsetSecondsWest / 3600.0;
    const double clock = hours + zone_hours - offset_hours;
    return clock < 0.0 || clock >= 24.0 ? none : clock;
}

// The chart's instant of a day, 16:00 local standard time, after its standard midnight.
constexpr platform::Instant AfternoonSeconds = 16 * 3600;

// An event missing from a day, taken from another search of it when that finds it in the
// day's first hour (clock hours below 1).
double filledFromFirstHour(double shown, double other, double none) {
    return shown == none && other != none && other < 1.0 ? other : shown;
}

} // namespace

double moonPhasePercent(DayNumber d) {
    MoonPosition moon = moonPosition(d);
    double moon_longitude = reduceToRange(moon.longitude + nutation(d).longitude, TwoPi);
    double sun_longitude = sunPosition(d);
    double elongation =
        std::acos(std::cos(moon.latitude) * std::cos(moon_longitude - sun_longitude));
    return elongation / Pi * 100.0;
}

DayAstronomy computeDayAstronomy(const PackedPlace& place, DayNumber reference, double zoneHours,
                                 const std::function<void()>& heartbeat) {
    AstronomyContext context;
    context.heartbeat = heartbeat;
    context.dayNumber = reference;
    context.zoneHours = zoneHours;
    context.eastLongitude = -degreesFromPacked(place.longitude) * Pi / 180.0;
    context.latitudeRadians = degreesFromPacked(place.latitude) * Pi / 180.0;

    DayAstronomy day;
    day.phasePercent = static_cast<float>(moonPhasePercent(reference));
    EventSearchState state;
    findDayEvents(context, CelestialBody::Sun, state);
    day.sunRise = riseOrSentinel(state);
    day.sunSet = setOrSentinel(state);

    findDayEvents(context, CelestialBody::Moon, state);
    float parallax = state.moonParallax;
    day.moonNearness =
        static_cast<float>((static_cast<double>(parallax) - ParallaxAtFar) / ParallaxRange);
    day.moonRise = riseOrSentinel(state);
    day.moonSet = setOrSentinel(state);
    return day;
}

DayAstronomyRecords computeDailyAstronomy(const PackedPlace& place, date::CivilDate startDay,
                                          platform::Instant startInstant,
                                          const platform::TimeZone& tz,
                                          const std::function<void()>& heartbeat) {
    const platform::TimeZone zone = platform::placeTimeZone(place.timeZone, tz);
    bool dst = daylightAt(zone, startInstant);
    bool applied = false;
    bool ended = false;
    DayAstronomyRecords days{};
    double zone_hours = static_cast<double>(place.timeZone);
    // 14:24 UT of the day before the start day: local noon of that day for every zone from
    // 9.6 hours east to 14.4 hours west of Greenwich falls on the intended calendar day.
    DayNumber reference =
        dayNumberFromDate(static_cast<int>(static_cast<unsigned>(startDay.month())),
                          static_cast<double>(static_cast<unsigned>(startDay.day())),
                          static_cast<int>(startDay.year())) -
        0.4;
    platform::Instant instant = startInstant;
    for (auto& day : days) {
        // The clock moves to daylight time at most once and back at most once per run.
        if (dst && !applied && !ended) {
            applied = true;
            zone_hours -= 1.0;
        }
        if (applied && !dst && !ended) {
            ended = true;
            zone_hours += 1.0;
        }
        day = onTheClockOfEachEvent(computeDayAstronomy(place, reference, zone_hours, heartbeat),
                                    reference, zone_hours, zone);
        if (daylightAt(zone, instant - AfternoonSeconds) && !dst)
            day = withTheFirstHourOfTheEndDay(day, place, reference, zone_hours, zone, heartbeat);

        instant += SecondsPerDay;
        dst = daylightAt(zone, instant);
        reference += 1.0;
    }
    return days;
}

DayAstronomy withTheFirstHourOfTheEndDay(DayAstronomy day, const PackedPlace& place,
                                         DayNumber reference, double zoneHours,
                                         const platform::TimeZone& zone,
                                         const std::function<void()>& heartbeat) {
    // The day daylight time ends has 25 hours; the search on standard time starts at its
    // 01:00 daylight time, the day before's search ended at its 00:00. What happens in that
    // first hour only a search on the daylight clock finds.
    const double daylight_hours = zoneHours - 1.0;
    const DayAstronomy early =
        onTheClockOfEachEvent(computeDayAstronomy(place, reference, daylight_hours, heartbeat),
                              reference, daylight_hours, zone);
    day.sunRise = filledFromFirstHour(day.sunRise, early.sunRise, NoRise);
    day.sunSet = filledFromFirstHour(day.sunSet, early.sunSet, NoSet);
    day.moonRise = filledFromFirstHour(day.moonRise, early.moonRise, NoRise);
    day.moonSet = filledFromFirstHour(day.moonSet, early.moonSet, NoSet);
    return day;
}

DayAstronomy onTheClockOfEachEvent(DayAstronomy day, DayNumber reference, double zoneHours,
                                   const platform::TimeZone& zone) {
    day.sunRise = clockAtEvent(reference, zoneHours, zone, day.sunRise, NoRise);
    day.sunSet = clockAtEvent(reference, zoneHours, zone, day.sunSet, NoSet);
    day.moonRise = clockAtEvent(reference, zoneHours, zone, day.moonRise, NoRise);
    day.moonSet = clockAtEvent(reference, zoneHours, zone, day.moonSet, NoSet);
    return day;
}

} // namespace astronomy
