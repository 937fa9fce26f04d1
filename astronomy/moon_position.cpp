// The Moon by the truncated series of Brown's lunar theory (Improved Lunar Ephemeris): six mean
// elements, small additive corrections to them, then the periodic terms of the longitude,
// latitude and parallax series.

#include <array>
#include <cmath>
#include <math.h>
#include <utility>

#include "astronomy/astronomy.h"
#include "astronomy/detail/moon_series.h"

namespace astronomy {

namespace {

constexpr double DegToRad = Pi / 180.0;

struct Elements {
    // Indexed by detail::Element: mean elongation of the Moon from the Sun, mean anomaly of the
    // Sun, mean anomaly of the Moon, mean argument of latitude of the Moon.
    std::array<double, 4> values{};
    // Powers 0, 1 and 2 of the decreasing eccentricity of the Earth's orbit.
    std::array<double, 3> ePowers{};
};

// A series row as the evaluation reads it: the multipliers as doubles (the same products as the
// integer ones) beside the elements they take.
struct SeriesRow {
    double coefficient = 0.0;
    std::size_t ePower = 0;
    std::size_t partCount = 0;
    std::array<double, 4> multipliers{};
    std::array<std::size_t, 4> elements{};
};

template <std::size_t N>
constexpr std::array<SeriesRow, N> seriesRows(const std::array<detail::MoonTerm, N>& terms) {
    std::array<SeriesRow, N> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        rows[i].coefficient = terms[i].coefficient;
        rows[i].ePower = static_cast<std::size_t>(terms[i].ePower);
        rows[i].partCount = static_cast<std::size_t>(terms[i].partCount);
        for (std::size_t k = 0; k < rows[i].partCount; ++k) {
            rows[i].multipliers[k] = terms[i].parts[k].multiplier;
            rows[i].elements[k] = static_cast<std::size_t>(terms[i].parts[k].element);
        }
    }
    return rows;
}

constexpr auto LongitudeRows = seriesRows(detail::MoonLongitudeTerms);
constexpr auto LatitudeRows = seriesRows(detail::MoonLatitudeTerms);
constexpr auto ParallaxRows = seriesRows(detail::MoonParallaxTerms);

// The row's argument: its parts summed in the order given. The rows are constants, so every
// row becomes straight code with its multipliers folded in (the same sums, term for term).
template <const auto& Rows, std::size_t I, std::size_t... K>
double argumentParts(const Elements& el, std::index_sequence<K...>) {
    double sum = 0.0;
    ((sum += Rows[I].multipliers[K] * el.values[Rows[I].elements[K]]), ...);
    return sum;
}

template <const auto& Rows, std::size_t I> double argument(const Elements& el) {
    return argumentParts<Rows, I>(el, std::make_index_sequence<Rows[I].partCount>{});
}

// The row's coefficient times its power of E, as the series multiplies them.
template <const auto& Rows, std::size_t I> double weight(const Elements& el) {
    return Rows[I].coefficient * el.ePowers[Rows[I].ePower];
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

template <std::size_t I> void longitudeAngle(const Elements& el, LongitudeAngles& angles) {
    const double a = argument<LongitudeRows, I>(el);
    if constexpr (LongitudeCosineNeeded[I]) {
        // One argument reduction for both (the C library's sincos gives sin's and cos's very
        // values).
        ::sincos(a, &angles.sines[I], &angles.cosines[I]);
    } else {
        angles.sines[I] = std::sin(a);
    }
}

template <std::size_t... I>
LongitudeAngles longitudeAngles(const Elements& el, std::index_sequence<I...>) {
    LongitudeAngles angles;
    (longitudeAngle<I>(el, angles), ...);
    return angles;
}

// Each series sums its terms in table order.
template <std::size_t... I>
double longitudeSeries(const Elements& el, const LongitudeAngles& angles,
                       std::index_sequence<I...>) {
    double sum = 0.0;
    ((sum += weight<LongitudeRows, I>(el) * angles.sines[I]), ...);
    return sum;
}

template <std::size_t... I> double latitudeSeries(const Elements& el, std::index_sequence<I...>) {
    double sum = 0.0;
    ((sum += weight<LatitudeRows, I>(el) * std::sin(argument<LatitudeRows, I>(el))), ...);
    return sum;
}

template <std::size_t J> double parallaxCosine(const Elements& el, const LongitudeAngles& angles) {
    constexpr int shared = ParallaxInLongitude[J];
    if constexpr (shared >= 0)
        return angles.cosines[static_cast<std::size_t>(shared)];
    else
        return std::cos(argument<ParallaxRows, J>(el));
}

template <std::size_t... J>
double parallaxSeries(const Elements& el, const LongitudeAngles& angles,
                      std::index_sequence<J...>) {
    double sum = 0.0;
    ((sum += weight<ParallaxRows, J>(el) * parallaxCosine<J>(el, angles)), ...);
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
    const double e = 1.0 - (7.52e-06 * t + 0.002495) * t;
    el.ePowers = {1.0, e, e * e};
    mean_longitude *= DegToRad;
    el.values[static_cast<std::size_t>(detail::Element::M)] = m * DegToRad;
    node *= DegToRad;
    el.values[static_cast<std::size_t>(detail::Element::D)] = dd * DegToRad;
    el.values[static_cast<std::size_t>(detail::Element::F)] = f * DegToRad;
    el.values[static_cast<std::size_t>(detail::Element::Mp)] = mp * DegToRad;

    constexpr auto longitude_rows = std::make_index_sequence<LongitudeRows.size()>{};
    const LongitudeAngles angles = longitudeAngles(el, longitude_rows);
    MoonPosition position;
    position.longitude = reduceToRange(
        longitudeSeries(el, angles, longitude_rows) * DegToRad + mean_longitude, TwoPi);
    position.latitude = latitudeSeries(el, std::make_index_sequence<LatitudeRows.size()>{}) *
                        DegToRad * ((1.0 - 0.0004664 * std::cos(node)) - 7.54e-05 * std::cos(c));
    position.horizontalParallax =
        (0.950724 + parallaxSeries(el, angles, std::make_index_sequence<ParallaxRows.size()>{})) *
        DegToRad;
    return position;
}

} // namespace astronomy
