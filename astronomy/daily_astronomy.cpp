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

DayAstronomy computeDayAstronomy(const PackedPlace& place, DayNumber reference, double zoneHours) {
    AstronomyContext context;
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

DayAstronomyRecords computeDailyAstronomy(const PackedPlace& place, int month, int startDay,
                                          platform::Instant startInstant,
                                          const platform::TimeZone& zone) {
    bool dst = daylightAt(zone, startInstant);
    bool applied = false;
    bool ended = false;
    DayAstronomyRecords days{};
    double zone_hours = static_cast<double>(place.timeZone);
    DayNumber reference =
        dayNumberFromDate(month + 1, static_cast<double>(startDay), date::PredictionYear) - 0.4;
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
        day = computeDayAstronomy(place, reference, zone_hours);

        // Wraps modulo 2^32 like the instant itself; the prediction year is far from that.
        instant = static_cast<platform::Instant>(static_cast<std::uint32_t>(instant) +
                                                 static_cast<std::uint32_t>(SecondsPerDay));
        dst = daylightAt(zone, instant);
        reference += 1.0;
    }
    return days;
}

} // namespace astronomy
