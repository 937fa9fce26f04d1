// The Moon by the truncated series of Brown's lunar theory (Improved Lunar Ephemeris): six mean
// elements, small additive corrections to them, then the periodic terms of the longitude,
// latitude and parallax series.

#include <cmath>

#include "astronomy/astronomy.h"
#include "astronomy/detail/moon_series.h"

namespace astronomy {

namespace {

constexpr double DegToRad = Pi / 180.0;

struct Elements {
    double d = 0.0;  // mean elongation of the Moon from the Sun
    double m = 0.0;  // mean anomaly of the Sun
    double mp = 0.0; // mean anomaly of the Moon
    double f = 0.0;  // mean argument of latitude of the Moon
    double e = 0.0;  // decreasing eccentricity of the Earth's orbit
};

double element(const Elements& el, detail::Element which) {
    switch (which) {
    case detail::Element::D:
        return el.d;
    case detail::Element::M:
        return el.m;
    case detail::Element::Mp:
        return el.mp;
    case detail::Element::F:
        return el.f;
    }
    return 0.0;
}

double argument(const Elements& el, const detail::MoonTerm& term) {
    double sum = 0.0;
    for (int i = 0; i < term.partCount; ++i) {
        const auto& part = term.parts[static_cast<std::size_t>(i)];
        sum += part.multiplier * element(el, part.element);
    }
    return sum;
}

double factor(const Elements& el, int e_power) {
    return e_power == 0 ? 1.0 : e_power == 1 ? el.e : el.e * el.e;
}

template <std::size_t N>
double sineSeries(const Elements& el, const std::array<detail::MoonTerm, N>& terms) {
    double sum = 0.0;
    for (const auto& term : terms)
        sum += term.coefficient * factor(el, term.ePower) * std::sin(argument(el, term));
    return sum;
}

template <std::size_t N>
double cosineSeries(const Elements& el, const std::array<detail::MoonTerm, N>& terms) {
    double sum = 0.0;
    for (const auto& term : terms)
        sum += term.coefficient * factor(el, term.ePower) * std::cos(argument(el, term));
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
    el.m = m * DegToRad;
    node *= DegToRad;
    el.d = dd * DegToRad;
    el.f = f * DegToRad;
    el.mp = mp * DegToRad;

    MoonPosition position;
    position.longitude = reduceToRange(
        sineSeries(el, detail::MoonLongitudeTerms) * DegToRad + mean_longitude, TwoPi);
    position.latitude = sineSeries(el, detail::MoonLatitudeTerms) * DegToRad *
                        ((1.0 - 0.0004664 * std::cos(node)) - 7.54e-05 * std::cos(c));
    position.horizontalParallax =
        (0.950724 + cosineSeries(el, detail::MoonParallaxTerms)) * DegToRad;
    return position;
}

} // namespace astronomy
