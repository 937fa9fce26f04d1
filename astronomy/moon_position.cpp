// The Moon by the truncated series of Brown's lunar theory (Improved Lunar Ephemeris): six mean
// elements, small additive corrections to them, then the periodic terms of the longitude,
// latitude and parallax series.

#include <array>
#include <cmath>
#include <math.h>

#include "astronomy/astronomy.h"
#include "astronomy/detail/moon_series.h"

namespace astronomy {

namespace {

constexpr double DegToRad = Pi / 180.0;

struct Elements {
    // Indexed by detail::Element: mean elongation of the Moon from the Sun, mean anomaly of the
    // Sun, mean anomaly of the Moon, mean argument of latitude of the Moon.
    std::array<double, 4> values{};
    double e = 0.0; // decreasing eccentricity of the Earth's orbit
};

double argument(const Elements& el, const detail::MoonTerm& term) {
    double sum = 0.0;
    for (int i = 0; i < term.partCount; ++i) {
        const auto& part = term.parts[static_cast<std::size_t>(i)];
        sum += part.multiplier * el.values[static_cast<std::size_t>(part.element)];
    }
    return sum;
}

double factor(const Elements& el, int e_power) {
    return e_power == 0 ? 1.0 : e_power == 1 ? el.e : el.e * el.e;
}

constexpr bool sameArgument(const detail::MoonTerm& a, const detail::MoonTerm& b) {
    if (a.partCount != b.partCount)
        return false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(a.partCount); ++i)
        if (a.parts[i].multiplier != b.parts[i].multiplier ||
            a.parts[i].element != b.parts[i].element)
            return false;
    return true;
}

// For each parallax term, the longitude term with the very same argument (its parts in the same
// order, so the same sum), or -1: most parallax cosines come with a longitude sine of one angle.
constexpr auto ParallaxInLongitude = [] {
    std::array<int, detail::MoonParallaxTerms.size()> shared{};
    for (std::size_t j = 0; j < shared.size(); ++j) {
        shared[j] = -1;
        for (std::size_t i = 0; i < detail::MoonLongitudeTerms.size(); ++i)
            if (sameArgument(detail::MoonParallaxTerms[j], detail::MoonLongitudeTerms[i]))
                shared[j] = static_cast<int>(i);
    }
    return shared;
}();

constexpr auto LongitudeCosineNeeded = [] {
    std::array<bool, detail::MoonLongitudeTerms.size()> needed{};
    for (int i : ParallaxInLongitude)
        if (i >= 0)
            needed[static_cast<std::size_t>(i)] = true;
    return needed;
}();

// The sines of the longitude arguments, and their cosines where the parallax needs them.
struct LongitudeAngles {
    std::array<double, detail::MoonLongitudeTerms.size()> sines{};
    std::array<double, detail::MoonLongitudeTerms.size()> cosines{};
};

LongitudeAngles longitudeAngles(const Elements& el) {
    LongitudeAngles angles;
    for (std::size_t i = 0; i < detail::MoonLongitudeTerms.size(); ++i) {
        const double a = argument(el, detail::MoonLongitudeTerms[i]);
        if (LongitudeCosineNeeded[i]) {
            // One argument reduction for both (the C library's sincos gives sin's and cos's
            // very values).
            ::sincos(a, &angles.sines[i], &angles.cosines[i]);
        } else {
            angles.sines[i] = std::sin(a);
        }
    }
    return angles;
}

double longitudeSeries(const Elements& el, const LongitudeAngles& angles) {
    double sum = 0.0;
    for (std::size_t i = 0; i < detail::MoonLongitudeTerms.size(); ++i) {
        const auto& term = detail::MoonLongitudeTerms[i];
        sum += term.coefficient * factor(el, term.ePower) * angles.sines[i];
    }
    return sum;
}

double latitudeSeries(const Elements& el) {
    double sum = 0.0;
    for (const auto& term : detail::MoonLatitudeTerms)
        sum += term.coefficient * factor(el, term.ePower) * std::sin(argument(el, term));
    return sum;
}

double parallaxSeries(const Elements& el, const LongitudeAngles& angles) {
    double sum = 0.0;
    for (std::size_t j = 0; j < detail::MoonParallaxTerms.size(); ++j) {
        const auto& term = detail::MoonParallaxTerms[j];
        const int shared = ParallaxInLongitude[j];
        const double cosine = shared >= 0 ? angles.cosines[static_cast<std::size_t>(shared)]
                                          : std::cos(argument(el, term));
        sum += term.coefficient * factor(el, term.ePower) * cosine;
    }
    return sum;
}

} // namespace

MoonPosition moonPosition(DayNumber d) {
    double t = d / 36525.0;
    double t2 = t * t;
    double q1 = revolutionDegrees(d / 27.32158213);
    double q2 = revolutionDegrees(d / 365.2596407);
    double q3 = revolutionDegrees(d / 27.55455094);
    double q4 = revolutionDegrees(d / 29.53058868);
    double q5 = revolutionDegrees(d / 27.21222039);
    double q6 = revolutionDegrees(d / 6798.363307);

    double mean_longitude = (270.434164 + q1) - (0.001133 - 1.9e-06 * t) * t2;
    double m = (358.475833 + q2) - (3.3e-06 * t + 0.00015) * t2;
    double mp = (296.104608 + q3) + (1.44e-05 * t + 0.009192) * t2;
    double dd = (350.737486 + q4) - (0.001436 - 1.9e-06 * t) * t2;
    double f = (11.250889 + q5) - (3e-07 * t + 0.003211) * t2;
    double node = (259.183275 - q6) + (2.2e-05 * t + 0.002078) * t2;

    double s1 = std::sin((20.2 * t + 51.2) * DegToRad);
    double s2 = std::sin(node * DegToRad);
    double s3 = 0.003964 * std::sin((((132.87 - 0.0091731 * t) * t) + 346.56) * DegToRad);
    double c = ((node + 275.05) - 2.3 * t) * DegToRad;
    double s4 = std::sin(c);
    mean_longitude = ((0.000233 * s1 + mean_longitude) + s3) + 0.001964 * s2;
    m = m - 0.001778 * s1;
    mp = ((0.000817 * s1 + mp) + s3) + 0.002541 * s2;
    f = ((f + s3) - 0.024691 * s2) - 0.004328 * s4;
    dd = ((0.002011 * s1 + dd) + s3) + 0.001964 * s2;

    Elements el;
    el.e = 1.0 - (7.52e-06 * t + 0.002495) * t;
    mean_longitude *= DegToRad;
    el.values[static_cast<std::size_t>(detail::Element::M)] = m * DegToRad;
    node *= DegToRad;
    el.values[static_cast<std::size_t>(detail::Element::D)] = dd * DegToRad;
    el.values[static_cast<std::size_t>(detail::Element::F)] = f * DegToRad;
    el.values[static_cast<std::size_t>(detail::Element::Mp)] = mp * DegToRad;

    const LongitudeAngles angles = longitudeAngles(el);
    MoonPosition position;
    position.longitude =
        reduceToRange(longitudeSeries(el, angles) * DegToRad + mean_longitude, TwoPi);
    position.latitude = latitudeSeries(el) * DegToRad *
                        ((1.0 - 0.0004664 * std::cos(node)) - 7.54e-05 * std::cos(c));
    position.horizontalParallax = (0.950724 + parallaxSeries(el, angles)) * DegToRad;
    return position;
}

} // namespace astronomy
