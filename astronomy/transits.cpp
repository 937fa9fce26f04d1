// The Moon's meridian transits, its lit fraction and the name of its phase.

#include <algorithm>
#include <array>
#include <cmath>

#include "astronomy/astronomy.h"

namespace astronomy {

namespace {

// The Moon's hour angle gains a revolution in a mean lunar day of 24 h 50.5 min; its real rate
// varies by a few per cent, which the refinement below absorbs.
constexpr double MeanLunarDay = 1.0350501;
constexpr double HourAngleRate = TwoPi / MeanLunarDay; // radians per day
// A refinement step below this (about 0.1 s) has converged.
constexpr double SettledDays = 1.0e-6;
constexpr int MaxRefinements = 8;
// After a transit the search restarts this far on, clear of the one just found.
constexpr double RestartDays = 0.05;

// Earth's equatorial radius and the mean Sun distance, km: the Moon's distance follows from
// its parallax, and the Sun's changes the phase angle by well under a hundredth of a degree.
constexpr double EarthRadius = 6378.14;
constexpr double SunDistance = 149597870.7;

// An angle brought into (-pi, pi].
double wrapped(double angle) {
    angle = std::remainder(angle, TwoPi);
    return angle <= -Pi ? angle + TwoPi : angle;
}

// The instant near guess at which the hour angle equals target.
DayNumber refineTransit(DayNumber guess, double target, double east_longitude_rad) {
    for (int i = 0; i < MaxRefinements; ++i) {
        double step = wrapped(moonHourAngle(guess, east_longitude_rad) - target) / HourAngleRate;
        guess -= step;
        if (std::fabs(step) < SettledDays)
            break;
    }
    return guess;
}

} // namespace

Equatorial moonApparentPosition(DayNumber d) {
    MoonPosition moon = moonPosition(d);
    return eclipticToEquatorial(d, moon.longitude + nutation(d).longitude, moon.latitude);
}

double moonHourAngle(DayNumber d, double east_longitude_rad) {
    double lst_rad = localSiderealTime(d, east_longitude_rad) * 15.0 * Pi / 180.0;
    return reduceToRange(lst_rad - moonApparentPosition(d).rightAscension, TwoPi);
}

std::vector<MoonTransit> moonTransits(DayNumber from, DayNumber to, double east_longitude_rad) {
    std::vector<MoonTransit> transits;
    DayNumber t = from;
    while (t < to) {
        // The next multiple of 12 h the hour angle reaches: underfoot at pi, overhead at 2 pi.
        double h = moonHourAngle(t, east_longitude_rad);
        double target = h < Pi ? Pi : TwoPi;
        DayNumber found =
            refineTransit(t + (target - h) / HourAngleRate, target, east_longitude_rad);
        if (found >= to)
            break;
        if (found >= from)
            transits.push_back({found, target == Pi ? TransitKind::Lower : TransitKind::Upper});
        t = std::max(found, t) + RestartDays;
    }
    return transits;
}

double moonElongationLongitude(DayNumber d) {
    MoonPosition moon = moonPosition(d);
    return reduceToRange(moon.longitude + nutation(d).longitude - sunPosition(d), TwoPi);
}

double moonLitFraction(DayNumber d) {
    // The phase angle i at the Moon from the geocentric elongation psi (Meeus, Astronomical
    // Algorithms, ch. 48): tan i = R sin psi / (delta - R cos psi); k = (1 + cos i) / 2.
    MoonPosition moon = moonPosition(d);
    double moon_longitude = moon.longitude + nutation(d).longitude;
    double sun_longitude = sunPosition(d) + nutation(d).longitude;
    double psi = std::acos(std::cos(moon.latitude) * std::cos(moon_longitude - sun_longitude));
    double moon_distance = EarthRadius / std::sin(moon.horizontalParallax);
    double i = std::atan2(SunDistance * std::sin(psi), moon_distance - SunDistance * std::cos(psi));
    return (1.0 + std::cos(i)) / 2.0;
}

MoonPhase moonPhaseOfSpan(DayNumber from, DayNumber to) {
    // The principal phases are the instants the elongation passes 0, 90, 180 and 270 degrees;
    // it grows by about 12 degrees a day, so a day holds at most one of them.
    double start = moonElongationLongitude(from);
    double end = moonElongationLongitude(to);
    if (end < start)
        end += TwoPi;
    for (int quarter = 1; quarter <= 4; ++quarter) {
        double angle = quarter * Pi / 2.0;
        if (start < angle && angle <= end)
            return static_cast<MoonPhase>(quarter % 4 * 2);
    }
    double middle = moonElongationLongitude((from + to) / 2.0);
    return static_cast<MoonPhase>(static_cast<int>(middle / (Pi / 2.0)) % 4 * 2 + 1);
}

std::string_view moonPhaseName(MoonPhase phase) {
    constexpr std::array<std::string_view, 8> Names = {
        "new",  "waxing crescent", "first quarter", "waxing gibbous",
        "full", "waning gibbous",  "last quarter",  "waning crescent"};
    return Names[static_cast<std::size_t>(phase)];
}

} // namespace astronomy
