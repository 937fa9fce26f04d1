// The daily run: sunrise, sunset, moonrise, moonset, phase and nearness of local calendar days.

#include <chrono>
#include <cmath>

#include "astronomy/astronomy.h"
#include "astronomy/detail/turn.h"

namespace astronomy {

namespace {

// The Moon's parallax maps onto a 0-1 nearness scale: 0.0156 rad is about its apogee value
// and 0.0156 + 0.0023 about its perigee value.
constexpr double ParallaxAtFar = 0.0156;
constexpr double ParallaxRange = 0.0023;
constexpr platform::Instant SecondsPerDay = 86400;
// The phase figure's instant, 14:24 UT, after the date's 0h UT.
constexpr DayNumber PhaseReference = 0.6;
// A clock is never more than this many hours off UT.
constexpr platform::Instant FarthestOffset = 16 * 3600;

platform::Instant utcMidnight(date::CivilDate date) {
    return static_cast<platform::Instant>(std::chrono::sys_days{date}.time_since_epoch().count()) *
           SecondsPerDay;
}

// Seconds the clock shows at t past 0:00 of date (negative on the day before).
platform::Instant secondsPastMidnightOf(date::CivilDate date, const platform::TimeZone& clock,
                                        platform::Instant t) {
    const platform::LocalTime local = platform::localTime(clock, t);
    const date::CivilDate shown = date::civilDate(local.year, local.month, local.day);
    return utcMidnight(shown) - utcMidnight(date) + local.hour * 3600 + local.minute * 60 +
           local.second;
}

// Seconds of an instant on the clock in force at it, after its midnight, as hours; a rise at
// the very instant of midnight stays apart from the sentinel of no rise.
double clockHours(const platform::TimeZone& clock, DayNumber t) {
    const double seconds = (t - UnixEpochDayNumber) * 86400.0;
    const double whole = std::floor(seconds);
    const platform::LocalTime local =
        platform::localTime(clock, static_cast<platform::Instant>(whole));
    const double hours =
        (local.hour * 3600 + local.minute * 60 + local.second + (seconds - whole)) / 3600.0;
    return hours > 0.0 ? hours : 1e-9;
}

struct BodyDay {
    std::vector<DayNumber> rises, sets;
};

BodyDay crossingsOf(CelestialBody body, const HorizonSite& site, DayNumber from, DayNumber to,
                    const std::function<void()>& heartbeat) {
    BodyDay day;
    for (const HorizonCrossing& c : horizonCrossings(body, site, from, to, heartbeat))
        (c.kind == CrossingKind::Rise ? day.rises : day.sets).push_back(c.time);
    return day;
}

std::vector<platform::Instant> instantsOf(const std::vector<DayNumber>& times) {
    std::vector<platform::Instant> instants;
    instants.reserve(times.size());
    for (DayNumber t : times)
        instants.push_back(instantOfDayNumber(t));
    return instants;
}

double firstOr(const std::vector<DayNumber>& times, const platform::TimeZone& clock, double none) {
    return times.empty() ? none : clockHours(clock, times.front());
}

} // namespace

double moonPhasePercent(DayNumber d) {
    MoonPosition moon = moonPosition(d);
    double moon_longitude = reduceToRange(moon.longitude + nutation(d).longitude, TwoPi);
    double sun_longitude = sunPosition(d);
    double elongation = std::acos(detail::turnOf(moon.latitude).cosine *
                                  detail::turnOf(moon_longitude - sun_longitude).cosine);
    return elongation / Pi * 100.0;
}

LocalDay localDay(date::CivilDate date, const platform::TimeZone& clock) {
    // The first instant whose clock shows the date (or a later one), by bisection over the
    // span every clock's midnight falls in.
    auto firstInstantOf = [&clock](date::CivilDate d) {
        platform::Instant low = utcMidnight(d) - FarthestOffset;
        platform::Instant high = utcMidnight(d) + FarthestOffset;
        // The usual answer first: the offset in force near midnight.
        const platform::Instant guess =
            utcMidnight(d) + platform::localTime(clock, utcMidnight(d)).offsetSecondsWest;
        for (const platform::Instant t : {guess, guess - 3600, guess + 3600})
            if (secondsPastMidnightOf(d, clock, t) == 0 &&
                secondsPastMidnightOf(d, clock, t - 1) < 0)
                return t;
        while (high - low > 1) {
            const platform::Instant middle = low + (high - low) / 2;
            (secondsPastMidnightOf(d, clock, middle) >= 0 ? high : low) = middle;
        }
        return high;
    };
    const date::CivilDate next{std::chrono::sys_days{date} + std::chrono::days{1}};
    return {firstInstantOf(date), firstInstantOf(next)};
}

DayAstronomy computeDayAstronomy(const PackedPlace& place, date::CivilDate date,
                                 const platform::TimeZone& clock,
                                 const std::function<void()>& heartbeat) {
    const HorizonSite site{degreesFromPacked(place.latitude) * Pi / 180.0,
                           -degreesFromPacked(place.longitude) * Pi / 180.0};
    const LocalDay span = localDay(date, clock);
    const DayNumber from = dayNumberOfInstant(span.midnight);
    const DayNumber to = dayNumberOfInstant(span.nextMidnight);

    DayAstronomy day;
    day.phasePercent = static_cast<float>(
        moonPhasePercent(dayNumberOfInstant(utcMidnight(date)) + PhaseReference));
    const BodyDay sun = crossingsOf(CelestialBody::Sun, site, from, to, heartbeat);
    day.sunRise = firstOr(sun.rises, clock, NoRise);
    day.sunSet = firstOr(sun.sets, clock, NoSet);
    day.sunRises = instantsOf(sun.rises);
    day.sunSets = instantsOf(sun.sets);

    const BodyDay moon = crossingsOf(CelestialBody::Moon, site, from, to, heartbeat);
    day.moonRise = firstOr(moon.rises, clock, NoRise);
    day.moonSet = firstOr(moon.sets, clock, NoSet);
    day.moonRises = instantsOf(moon.rises);
    day.moonSets = instantsOf(moon.sets);
    const DayNumber near = moon.sets.empty() ? to : moon.sets.front();
    const auto parallax = static_cast<float>(moonPosition(near).horizontalParallax);
    day.moonNearness =
        static_cast<float>((static_cast<double>(parallax) - ParallaxAtFar) / ParallaxRange);
    return day;
}

DayAstronomyRecords computeDailyAstronomy(const PackedPlace& place, date::CivilDate startDay,
                                          const platform::TimeZone& zone,
                                          const std::function<void()>& heartbeat) {
    const platform::TimeZone clock = platform::placeTimeZone(place.timeZone, zone);
    DayAstronomyRecords days{};
    std::chrono::sys_days date = std::chrono::sys_days{startDay} - std::chrono::days{1};
    for (auto& day : days) {
        day = computeDayAstronomy(place, date::CivilDate{date}, clock, heartbeat);
        date += std::chrono::days{1};
    }
    return days;
}

} // namespace astronomy
