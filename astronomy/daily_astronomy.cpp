// The daily run: sunrise, sunset, moonrise, moonset, phase and nearness for four calendar days.

#include <cmath>

#include "astronomy/astronomy.h"
#include "date/date.h"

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

} // namespace

double moonPhasePercent(DayNumber d) {
    MoonPosition moon = moonPosition(d);
    double moon_longitude = reduceToRange(moon.longitude + nutation(d).longitude, TwoPi);
    double sun_longitude = sunPosition(d);
    double elongation =
        std::acos(std::cos(moon.latitude) * std::cos(moon_longitude - sun_longitude));
    return elongation / Pi * 100.0;
}

DayAstronomyRecords computeDailyAstronomy(const PackedPlace& place, int month, int startDay,
                                          platform::Instant startInstant,
                                          const platform::TimeZone& zone) {
    AstronomyContext context;
    bool dst = daylightAt(zone, startInstant);
    context.zoneHours = static_cast<double>(place.timeZone);
    context.eastLongitude = -degreesFromPacked(place.longitude) * Pi / 180.0;
    context.latitudeRadians = degreesFromPacked(place.latitude) * Pi / 180.0;
    // 14:24 UT of the day before the start day: local noon of that day for every zone from
    // 9.6 hours east to 14.4 hours west of Greenwich falls on the intended calendar day.
    context.dayNumber =
        dayNumberFromDate(month + 1, static_cast<double>(startDay), date::PredictionYear) - 0.4;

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
        day.sunRise = riseOrSentinel(state);
        day.sunSet = setOrSentinel(state);

        findDayEvents(context, CelestialBody::Moon, state);
        float parallax = state.moonParallax;
        day.moonNearness =
            static_cast<float>((static_cast<double>(parallax) - ParallaxAtFar) / ParallaxRange);
        day.moonRise = riseOrSentinel(state);
        day.moonSet = setOrSentinel(state);

        // Wraps modulo 2^32 like the instant itself; the prediction year is far from that.
        instant = static_cast<platform::Instant>(static_cast<std::uint32_t>(instant) +
                                                 static_cast<std::uint32_t>(SecondsPerDay));
        dst = daylightAt(zone, instant);
        context.dayNumber += 1.0;
    }
    return days;
}

} // namespace astronomy
