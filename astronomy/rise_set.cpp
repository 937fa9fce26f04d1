// Rise and set of the Sun and the Moon: the closed hour-angle formula for a fixed position,
// iterated from local noon while the body moves.

#include <algorithm>
#include <cmath>
#include <utility>

#include "astronomy/astronomy.h"

namespace astronomy {

namespace {

// 50 arc minutes: refraction at the horizon (34') plus the Sun's semi-diameter (16').
constexpr double StandardAltitude = 0.01454441043328608;
// Annual aberration, 20.4 arc seconds.
constexpr double Aberration = 9.890199094634533e-05;
// The Moon's semi-diameter is 0.27249 of its horizontal parallax.
constexpr double MoonRadiusOverParallax = 0.27249;
// Sidereal to mean solar hours, and one sidereal day in mean solar hours.
constexpr double SolarPerSiderealHour = 0.9972695677;
constexpr double SiderealDayHours = 23.9344696248;
// An offset that moves less than 15 seconds between steps has settled.
constexpr double SettledHours = 0.004166666666666667;
constexpr int MaxIterations = 6;

// The solver's cosine and sine of the latitude last seen.
struct LatitudeCache {
    double latitude = 0.0;
    double cosine = 1.0;
    double sine = 0.0;
};
// One per thread, as the days of a table are searched in parallel.
thread_local LatitudeCache latitude_cache;

void toggleWorking(const AstronomyContext& context) {
    if (context.heartbeat)
        context.heartbeat();
}

enum class Event { Rise, Set };

// One search from local noon t0 (local sidereal time s) for the body's rise or set; leaves
// state.offsetHours. Found when two successive offsets agree within 15 seconds.
bool searchEvent(const AstronomyContext& context, Event kind, double s, DayNumber t0,
                 EventSearchState& state) {
    double previous = 1000.0;
    for (state.iteration = 1; state.iteration < MaxIterations; ++state.iteration) {
        toggleWorking(context);
        double lst = kind == Event::Rise ? state.riseLst : state.setLst;
        state.offsetHours = (lst - s) * SolarPerSiderealHour;
        if (state.offsetHours > 12.0)
            state.offsetHours -= SiderealDayHours;
        else if (state.offsetHours < -12.0)
            state.offsetHours += SiderealDayHours;
        evaluateBody(context, t0 + state.offsetHours / 24.0, state);
        toggleWorking(context);
        if (state.status != StatusNormal) {
            state.neverCrosses = true;
            return false;
        }
        if (std::fabs(state.offsetHours - previous) < SettledHours)
            return true;
        previous = state.offsetHours;
    }
    return false;
}

} // namespace

SiderealCrossings riseSetSiderealTimes(double right_ascension_rad, double declination_rad,
                                       double latitude_rad, double h0_rad) {
    if (latitude_rad != latitude_cache.latitude)
        latitude_cache = {latitude_rad, std::cos(latitude_rad), std::sin(latitude_rad)};
    const double cos_phi = latitude_cache.cosine;
    const double sin_phi = latitude_cache.sine;

    SiderealCrossings result;
    double cd = std::cos(declination_rad);
    if (std::fabs(cd * cos_phi) < 1e-10) {
        result.status = StatusUndefined;
        return result;
    }
    double e = std::clamp(sin_phi / cd, -1.0, 1.0);
    double psi = std::acos(e);
    double y = h0_rad * std::sin(psi);
    // Cosine of the event's hour angle, with the declination shifted by h0 x e.
    double c = (-1.0 * sin_phi) * std::tan(h0_rad * e + declination_rad) / cos_phi;
    if (c < -1.0) {
        result.status = StatusNeverSets;
        return result;
    }
    if (c > 1.0) {
        result.status = StatusNeverRises;
        return result;
    }
    double h = std::acos(c) + y;
    result.riseLst = reduceToRange((right_ascension_rad - h) * 180.0 / Pi / 15.0 + 24.0, 24.0);
    result.setLst = reduceToRange((right_ascension_rad + h) * 180.0 / Pi / 15.0, 24.0);
    return result;
}

void evaluateBody(const AstronomyContext& context, DayNumber t, EventSearchState& state) {
    Equatorial position;
    double h0 = StandardAltitude;
    if (state.body == CelestialBody::Sun) {
        double lam = sunPosition(t);
        lam += nutation(t).longitude;
        lam -= Aberration;
        position = eclipticToEquatorial(t, lam, 0.0);
    } else {
        MoonPosition moon = moonPosition(t);
        double lam = moon.longitude + nutation(t).longitude;
        position = eclipticToEquatorial(t, lam, moon.latitude);
        double p = moon.horizontalParallax;
        h0 = std::sin(p) * MoonRadiusOverParallax - p + StandardAltitude;
        state.moonParallax = static_cast<float>(p);
    }
    SiderealCrossings crossings = riseSetSiderealTimes(
        position.rightAscension, position.declination, context.latitudeRadians, h0);
    state.status = crossings.status;
    if (crossings.status == StatusNormal) {
        state.riseLst = crossings.riseLst;
        state.setLst = crossings.setLst;
    }
}

void findDayEvents(const AstronomyContext& context, CelestialBody body, EventSearchState& state) {
    state.body = body;
    state.noRise = false;
    state.noSet = false;
    state.neverCrosses = false;
    DayNumber t0 =
        dayStart(context.dayNumber - context.zoneHours / 24.0) + (12.0 + context.zoneHours) / 24.0;
    double s = localSiderealTime(t0, context.eastLongitude);
    evaluateBody(context, t0, state);
    if (state.status != StatusNormal) {
        // Above or below the horizon all day: neither event exists.
        state.neverCrosses = true;
        state.noRise = true;
        state.noSet = true;
        return;
    }
    if (searchEvent(context, Event::Rise, s, t0, state))
        state.riseHours = 12.0 + state.offsetHours;
    else
        state.noRise = true;
    if (searchEvent(context, Event::Set, s, t0, state))
        state.setHours = 12.0 + state.offsetHours;
    else
        state.noSet = true;
}

} // namespace astronomy
