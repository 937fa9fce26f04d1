// The Moon's meridian transits, its lit fraction and the name of its phase.

#include <algorithm>
#include <array>
#include <cmath>

#include "astronomy/astronomy.h"
#include "astronomy/detail/turn.h"

namespace astronomy {

namespace {

// The Moon's hour angle gains a revolution in a mean lunar day of 24 h 50.5 min; its real rate
// varies by a few per cent, which the refinement below absorbs.
constexpr double MeanLunarDay = 1.0350501;
constexpr double HourAngleRate = TwoPi / MeanLunarDay; // radians per day
// A secant step below this (1.4 min) leaves an error far below a second: the hour angle's rate
// changes by a few per cent a week, so the secant's error is about 0.003/day times the product
// of the last two errors.
constexpr double SettledDays = 1.0e-3;
constexpr int MaxRefinements = 8;

// Earth's equatorial radius and the mean Sun distance, km: the Moon's distance follows from
// its parallax, and the Sun's changes the phase angle by well under a hundredth of a degree.
constexpr double EarthRadius = 6378.14;
constexpr double SunDistance = 149597870.7;

// An angle brought into (-pi, pi].
double wrapped(double angle) {
    angle = std::remainder(angle, TwoPi);
    return angle <= -Pi ? angle + TwoPi : angle;
}

// The instant near guess at which the hour angle equals target: one step at the mean rate,
// then secant steps; usually two evaluations in all.
template <typename HourAngle>
DayNumber refineTransit(DayNumber guess, double target, const HourAngle& hour_angle) {
    DayNumber t0 = guess;
    double f0 = wrapped(hour_angle(t0) - target);
    DayNumber t1 = t0 - f0 / HourAngleRate;
    for (int i = 0; i < MaxRefinements; ++i) {
        const double f1 = wrapped(hour_angle(t1) - target);
        const double slope = (f1 - f0) / (t1 - t0);
        const DayNumber next =
            t1 - f1 / (std::isfinite(slope) && slope > 0 ? slope : HourAngleRate);
        const bool settled = std::fabs(next - t1) < SettledDays;
        t0 = t1;
        f0 = f1;
        t1 = next;
        if (settled)
            break;
    }
    return t1;
}

// Every transit in [from, to) of an hour angle given as a function of time.
template <typename HourAngle>
std::vector<MoonTransit> transitsOf(DayNumber from, DayNumber to, const HourAngle& hour_angle) {
    std::vector<MoonTransit> transits;
    // The first multiple of 12 h the hour angle reaches: underfoot at pi, overhead at 2 pi.
    const double h = hour_angle(from);
    double target = h < Pi ? Pi : TwoPi;
    DayNumber guess = from + (target - h) / HourAngleRate;
    for (;;) {
        const DayNumber found = refineTransit(guess, target, hour_angle);
        if (found >= to)
            break;
        if (found >= from)
            transits.push_back({found, target == Pi ? TransitKind::Lower : TransitKind::Upper});
        // Overhead and underfoot alternate, half a lunar day apart.
        target = target == Pi ? TwoPi : Pi;
        guess = found + MeanLunarDay / 2.0;
    }
    return transits;
}

// The lit disk from a Moon position already computed for d.
MoonDisk diskOf(DayNumber d, const MoonPosition& moon, double nutation_longitude) {
    const double moon_longitude = moon.longitude + nutation_longitude;
    const double sun_longitude = sunPosition(d);
    MoonDisk disk;
    disk.elongationLongitude = reduceToRange(moon_longitude - sun_longitude, TwoPi);
    // The phase angle i at the Moon from the geocentric elongation psi (Meeus, Astronomical
    // Algorithms, ch. 48): tan i = R sin psi / (delta - R cos psi); k = (1 + cos i) / 2. The
    // Sun's longitude takes the same nutation, which cancels in the difference.
    const double psi =
        std::acos(detail::turnOf(moon.latitude).cosine *
                  detail::turnOf(moon_longitude - sun_longitude - nutation_longitude).cosine);
    const double moon_distance = EarthRadius / detail::turnOf(moon.horizontalParallax).sine;
    const detail::Turn psi_turn = detail::turnOf(psi);
    const double i =
        std::atan2(SunDistance * psi_turn.sine, moon_distance - SunDistance * psi_turn.cosine);
    disk.litFraction = (1.0 + detail::turnOf(i).cosine) / 2.0;
    return disk;
}

// An angle brought next to a neighbour: the one of angle + 2 pi k nearest to near.
double unwrappedNear(double angle, double near) {
    return near + wrapped(angle - near);
}

// The cubic through four equally spaced values y[0..3] at s = -1, 0, 1, 2, evaluated at s.
double cubicThrough(const double* y, double s) {
    const double c = (y[0] + y[2]) / 2.0 - y[1];
    const double d = (y[3] - y[0] + 3.0 * (y[1] - y[2])) / 6.0;
    const double b = y[2] - y[1] - c - d;
    return y[1] + s * (b + s * (c + s * d));
}

// The interval of the grid holding d and d's place in it (0 ... 1), or false when d lies
// outside the part of the grid with a node on either side of its interval.
bool gridPlace(const MoonGrid& grid, DayNumber d, std::size_t& index, double& s) {
    if (grid.rightAscension.size() < 4)
        return false;
    const double x = (d - grid.first) / MoonGrid::Step;
    const double cell = std::floor(x);
    if (!(cell >= 1.0 && cell <= static_cast<double>(grid.rightAscension.size() - 3)))
        return false;
    index = static_cast<std::size_t>(cell) - 1;
    s = x - cell;
    return true;
}

} // namespace

MoonGrid moonGrid(DayNumber from, DayNumber to, const ForEachIndex& forEachNode) {
    MoonGrid grid;
    // Two nodes beyond each end, so every instant of [from, to] has two on either side.
    grid.first = from - 2.0 * MoonGrid::Step;
    const auto nodes = static_cast<std::size_t>(std::ceil((to - from) / MoonGrid::Step)) + 5;
    // Each node on its own first, then both angles unwrapped along the grid in order: each
    // grows by far less than pi a step.
    std::vector<double> ra(nodes);
    std::vector<MoonDisk> disks(nodes);
    const auto node = [&grid, &ra, &disks](int i) {
        const auto n = static_cast<std::size_t>(i);
        const DayNumber d = grid.first + static_cast<double>(n) * MoonGrid::Step;
        const MoonPosition moon = moonPosition(d);
        const double nutation_longitude = nutation(d).longitude;
        ra[n] = eclipticToEquatorial(d, moon.longitude + nutation_longitude, moon.latitude)
                    .rightAscension;
        disks[n] = diskOf(d, moon, nutation_longitude);
    };
    if (forEachNode)
        forEachNode(static_cast<int>(nodes), node);
    else
        for (std::size_t n = 0; n < nodes; ++n)
            node(static_cast<int>(n));
    grid.rightAscension.reserve(nodes);
    grid.elongationLongitude.reserve(nodes);
    grid.litFraction.reserve(nodes);
    for (std::size_t n = 0; n < nodes; ++n) {
        const bool later = n > 0;
        grid.rightAscension.push_back(later ? unwrappedNear(ra[n], grid.rightAscension.back())
                                            : ra[n]);
        grid.elongationLongitude.push_back(
            later ? unwrappedNear(disks[n].elongationLongitude, grid.elongationLongitude.back())
                  : disks[n].elongationLongitude);
        grid.litFraction.push_back(disks[n].litFraction);
    }
    return grid;
}

double moonHourAngle(const MoonGrid& grid, DayNumber d, double east_longitude_rad) {
    std::size_t index = 0;
    double s = 0.0;
    if (!gridPlace(grid, d, index, s))
        return moonHourAngle(d, east_longitude_rad);
    const double lst_rad = localSiderealTime(d, east_longitude_rad) * 15.0 * Pi / 180.0;
    return reduceToRange(lst_rad - cubicThrough(&grid.rightAscension[index], s), TwoPi);
}

std::vector<MoonTransit> moonTransits(const MoonGrid& grid, DayNumber from, DayNumber to,
                                      double east_longitude_rad) {
    return transitsOf(from, to, [&grid, east_longitude_rad](DayNumber d) {
        return moonHourAngle(grid, d, east_longitude_rad);
    });
}

MoonDisk moonDisk(const MoonGrid& grid, DayNumber d) {
    std::size_t index = 0;
    double s = 0.0;
    if (!gridPlace(grid, d, index, s))
        return moonDisk(d);
    MoonDisk disk;
    disk.elongationLongitude =
        reduceToRange(cubicThrough(&grid.elongationLongitude[index], s), TwoPi);
    disk.litFraction = std::clamp(cubicThrough(&grid.litFraction[index], s), 0.0, 1.0);
    return disk;
}

Equatorial moonApparentPosition(DayNumber d) {
    MoonPosition moon = moonPosition(d);
    return eclipticToEquatorial(d, moon.longitude + nutation(d).longitude, moon.latitude);
}

double moonHourAngle(DayNumber d, double east_longitude_rad) {
    double lst_rad = localSiderealTime(d, east_longitude_rad) * 15.0 * Pi / 180.0;
    return reduceToRange(lst_rad - moonApparentPosition(d).rightAscension, TwoPi);
}

std::vector<MoonTransit> moonTransits(DayNumber from, DayNumber to, double east_longitude_rad) {
    return transitsOf(from, to, [east_longitude_rad](DayNumber d) {
        return moonHourAngle(d, east_longitude_rad);
    });
}

MoonDisk moonDisk(DayNumber d) {
    return diskOf(d, moonPosition(d), nutation(d).longitude);
}

double moonElongationLongitude(DayNumber d) {
    return moonDisk(d).elongationLongitude;
}

double moonLitFraction(DayNumber d) {
    return moonDisk(d).litFraction;
}

MoonPhase moonPhaseFromElongations(double start, double middle, double end) {
    // The principal phases are the instants the elongation passes 0, 90, 180 and 270 degrees;
    // it grows by about 12 degrees a day, so a day holds at most one of them.
    if (end < start)
        end += TwoPi;
    for (int quarter = 1; quarter <= 4; ++quarter) {
        double angle = quarter * Pi / 2.0;
        if (start < angle && angle <= end)
            return static_cast<MoonPhase>(quarter % 4 * 2);
    }
    return static_cast<MoonPhase>(static_cast<int>(middle / (Pi / 2.0)) % 4 * 2 + 1);
}

MoonPhase moonPhaseOfSpan(DayNumber from, DayNumber to) {
    return moonPhaseFromElongations(moonElongationLongitude(from),
                                    moonElongationLongitude((from + to) / 2.0),
                                    moonElongationLongitude(to));
}

std::string_view moonPhaseName(MoonPhase phase) {
    constexpr std::array<std::string_view, 8> Names = {
        "new",  "waxing crescent", "first quarter", "waxing gibbous",
        "full", "waning gibbous",  "last quarter",  "waning crescent"};
    return Names[static_cast<std::size_t>(phase)];
}

} // namespace astronomy
