// The Moon by the truncated series of Brown's lunar theory (Improved Lunar Ephemeris): six mean
// elements, small additive corrections to them, then the periodic terms of the longitude,
// latitude and parallax series.

#include <array>
#include <cmath>
#include <utility>

#include "astronomy/astronomy.h"
#include "astronomy/detail/moon_series.h"
#include "astronomy/detail/turn.h"

namespace astronomy {

namespace {

constexpr double DegToRad = Pi / 180.0;

// A series row as the evaluation reads it.
struct SeriesRow {
    double coefficient = 0.0;
    std::size_t ePower = 0;
    std::size_t partCount = 0;
    std::array<int, 4> multipliers{};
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

using detail::Turn;

// Every argument is a sum of small whole multiples of the elements: their cosines and sines
// from one sincos per element and products of those (the angle-addition formulas) instead of
// a sine for each of the 125 terms.
constexpr int MaxMultiple = 4;

template <std::size_t N> constexpr bool multiplesWithin(const std::array<SeriesRow, N>& rows) {
    for (const SeriesRow& row : rows)
        for (std::size_t k = 0; k < row.partCount; ++k)
            if (row.multipliers[k] == 0 || row.multipliers[k] > MaxMultiple ||
                row.multipliers[k] < -MaxMultiple)
                return false;
    return true;
}
static_assert(multiplesWithin(LongitudeRows) && multiplesWithin(LatitudeRows) &&
              multiplesWithin(ParallaxRows));

// The turns of k X for k = -MaxMultiple ... MaxMultiple of each element X.
struct Multiples {
    std::array<std::array<Turn, 2 * MaxMultiple + 1>, 4> of{};

    const Turn& at(std::size_t element, int k) const {
        return of[element][static_cast<std::size_t>(k + MaxMultiple)];
    }
};

Multiples multiplesOf(const std::array<double, 4>& elements) {
    Multiples m;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        auto& turns = m.of[e];
        constexpr auto Zero = static_cast<std::size_t>(MaxMultiple);
        const Turn once = detail::turnOf(elements[e]);
        // Each multiple from as few products as may be (2X = X + X, 3X = 2X + X, 4X = 2X + 2X)
        // so that the rounding errors stay a few units in the last place.
        const Turn twice = detail::sumOf(once, once);
        turns[Zero + 1] = once;
        turns[Zero + 2] = twice;
        turns[Zero + 3] = detail::sumOf(twice, once);
        turns[Zero + 4] = detail::sumOf(twice, twice);
        for (std::size_t k = 1; k <= Zero; ++k)
            turns[Zero - k] = detail::opposite(turns[Zero + k]);
    }
    return m;
}

// The row's argument's turn: its parts added in the order given. The rows are constants, so
// every row becomes straight code with its multiples picked out at compile time.
template <const auto& Rows, std::size_t I, std::size_t... K>
Turn argumentParts(const Multiples& m, std::index_sequence<K...>) {
    Turn turn = m.at(Rows[I].elements[0], Rows[I].multipliers[0]);
    ((turn = detail::sumOf(turn, m.at(Rows[I].elements[K + 1], Rows[I].multipliers[K + 1]))), ...);
    return turn;
}

template <const auto& Rows, std::size_t I> Turn argument(const Multiples& m) {
    return argumentParts<Rows, I>(m, std::make_index_sequence<Rows[I].partCount - 1>{});
}

// The row's coefficient times its power of E, as the series multiplies them.
template <const auto& Rows, std::size_t I> double weight(const std::array<double, 3>& e_powers) {
    return Rows[I].coefficient * e_powers[Rows[I].ePower];
}

// Each series sums its terms in table order: sines for the longitude and latitude, cosines for
// the parallax.
template <std::size_t... I>
double longitudeSeries(const Multiples& m, const std::array<double, 3>& e_powers,
                       std::index_sequence<I...>) {
    double sum = 0.0;
    ((sum += weight<LongitudeRows, I>(e_powers) * argument<LongitudeRows, I>(m).sine), ...);
    return sum;
}

template <std::size_t... I>
double latitudeSeries(const Multiples& m, const std::array<double, 3>& e_powers,
                      std::index_sequence<I...>) {
    double sum = 0.0;
    ((sum += weight<LatitudeRows, I>(e_powers) * argument<LatitudeRows, I>(m).sine), ...);
    return sum;
}

template <std::size_t... I>
double parallaxSeries(const Multiples& m, const std::array<double, 3>& e_powers,
                      std::index_sequence<I...>) {
    double sum = 0.0;
    ((sum += weight<ParallaxRows, I>(e_powers) * argument<ParallaxRows, I>(m).cosine), ...);
    return sum;
}

} // namespace

namespace detail {

MoonSeriesSums moonSeriesSums(const std::array<double, 4>& elements, double e) {
    const Multiples m = multiplesOf(elements);
    const std::array<double, 3> e_powers{1.0, e, e * e};
    return {
        longitudeSeries(m, e_powers, std::make_index_sequence<LongitudeRows.size()>{}),
        latitudeSeries(m, e_powers, std::make_index_sequence<LatitudeRows.size()>{}),
        parallaxSeries(m, e_powers, std::make_index_sequence<ParallaxRows.size()>{}),
    };
}

} // namespace detail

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

    double s1 = detail::turnOf((20.2 * t + 51.2) * DegToRad).sine;
    const detail::Turn node_turn = detail::turnOf(node * DegToRad);
    double s2 = node_turn.sine;
    double s3 =
        0.003964 * detail::turnOf((((132.87 - 0.0091731 * t) * t) + 346.56) * DegToRad).sine;
    const detail::Turn c = detail::turnOf(((node + 275.05) - 2.3 * t) * DegToRad);
    double s4 = c.sine;
    mean_longitude = ((0.000233 * s1 + mean_longitude) + s3) + 0.001964 * s2;
    m = m - 0.001778 * s1;
    mp = ((0.000817 * s1 + mp) + s3) + 0.002541 * s2;
    f = ((f + s3) - 0.024691 * s2) - 0.004328 * s4;
    dd = ((0.002011 * s1 + dd) + s3) + 0.001964 * s2;

    const double e = 1.0 - (7.52e-06 * t + 0.002495) * t;
    mean_longitude *= DegToRad;
    // The mean elongation of the Moon from the Sun, the mean anomalies of the Sun and of the
    // Moon, the Moon's mean argument of latitude; E, the decreasing eccentricity of the Earth's
    // orbit, weighs the terms of the Sun's anomaly.
    std::array<double, 4> elements{};
    elements[static_cast<std::size_t>(detail::Element::D)] = dd * DegToRad;
    elements[static_cast<std::size_t>(detail::Element::M)] = m * DegToRad;
    elements[static_cast<std::size_t>(detail::Element::Mp)] = mp * DegToRad;
    elements[static_cast<std::size_t>(detail::Element::F)] = f * DegToRad;

    const detail::MoonSeriesSums sums = detail::moonSeriesSums(elements, e);
    MoonPosition position;
    position.longitude = reduceToRange(sums.longitude * DegToRad + mean_longitude, TwoPi);
    position.latitude =
        sums.latitude * DegToRad * ((1.0 - 0.0004664 * node_turn.cosine) - 7.54e-05 * c.cosine);
    position.horizontalParallax = (0.950724 + sums.parallax) * DegToRad;
    return position;
}

} // namespace astronomy
