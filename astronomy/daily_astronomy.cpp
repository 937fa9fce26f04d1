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

// Day number of 1970-01-01 00:00 UT, where instants count from.
constexpr DayNumber UnixEpochDayNumber = 25567.5;

platform::Instant instantOf(DayNumber d) {
    return std::llround((d - UnixEpochDayNumber) * static_cast<double>(SecondsPerDay));
}

// An event found at clock hours on the day's clock of context.zoneHours, on the clock in force
// at its own instant: on the day daylight time starts, a rise before 02:00 keeps standard time,
// and on the day it ends one before 02:00 keeps daylight time. An event that this moves off
// the day belongs to the neighbouring day, which finds it itself: there is none on this day.
double clockAtEvent(const AstronomyContext& context, const platform::TimeZone& zone, double hours,
                    double none) {
    if (hours == none)
        return hours;
    const DayNumber midnight =
        dayStart(context.dayNumber - context.zoneHours / 24.0) + context.zoneHours / 24.0;
    const platform::Instant at = instantOf(midnight + hours / 24.0);
    const double zone_hours = platform::localTime(zone, at).offsetSecondsWest / 3600.0;
    const double clock = hours + context.zoneHours - zone_hours;
    return clock < 0.0 || clock >= 24.0 ? none : clock;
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

DayAstronomyRecords computeDailyAstronomy(const PackedPlace& place, platform::CivilDate startDay,
                                          platform::Instant startInstant,
                                          const platform::TimeZone& tz) {
    const platform::TimeZone zone = platform::placeTimeZone(place.timeZone, tz);
    AstronomyContext context;
    bool dst = daylightAt(zone, startInstant);
    context.zoneHours = static_cast<double>(place.timeZone);
    context.eastLongitude = -degreesFromPacked(place.longitude) * Pi / 180.0;
    context.latitudeRadians = degreesFromPacked(place.latitude) * Pi / 180.0;
    // 14:24 UT of the day before the start day: local noon of that day for every zone from
    // 9.6 hours east to 14.4 hours west of Greenwich falls on the intended calendar day.
    context.dayNumber =
        dayNumberFromDate(static_cast<int>(static_cast<unsigned>(startDay.month())),
                          static_cast<double>(static_cast<unsigned>(startDay.day())),
                          static_cast<int>(startDay.year())) -
        0.4;

    bool applied = false;
    bool ended = false;
    DayAstronomyRecords days{};
    EventSearchState state;
    platform::Instant instant = startInstant;
    for (auto& day : days) {
        day.phasePercent = static_cast<float>(moonPhasePercent(context.dayNumber));

        // The clock moves to daylight time at most once and back at most once per run.
        if (dst && !applied && !ended) {
            applied = true;
            context.zoneHours -= 1.0;
        }
        if (applied && !dst && !ended) {
            ended = true;
            context.zoneHours += 1.0;
        }

        findDayEvents(context, CelestialBody::Sun, state);
        day.sunRise = clockAtEvent(context, zone, riseOrSentinel(state), NoRise);
        day.sunSet = clockAtEvent(context, zone, setOrSentinel(state), NoSet);

        findDayEvents(context, CelestialBody::Moon, state);
        float parallax = state.moonParallax;
        day.moonNearness =
            static_cast<float>((static_cast<double>(parallax) - ParallaxAtFar) / ParallaxRange);
        day.moonRise = clockAtEvent(context, zone, riseOrSentinel(state), NoRise);
        day.moonSet = clockAtEvent(context, zone, setOrSentinel(state), NoSet);

        instant += SecondsPerDay;
        dst = daylightAt(zone, instant);
        context.dayNumber += 1.0;
    }
    return days;
}

} // namespace astronomy
