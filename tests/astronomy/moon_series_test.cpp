#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <random>

#include "astronomy/astronomy.h"
#include "astronomy/detail/moon_series.h"

namespace astronomy::detail {
namespace {

// The series as written: each term's argument summed from its parts, then its own sine or
// cosine.
template <std::size_t N>
double termByTerm(const std::array<MoonTerm, N>& terms, const std::array<double, 4>& elements,
                  double e, bool cosine) {
    const std::array<double, 3> e_powers{1.0, e, e * e};
    double sum = 0.0;
    for (const MoonTerm& term : terms) {
        double argument = 0.0;
        for (int k = 0; k < term.partCount; ++k) {
            const MoonTermPart& part = term.parts[static_cast<std::size_t>(k)];
            argument += part.multiplier * elements[static_cast<std::size_t>(part.element)];
        }
        sum += term.coefficient * e_powers[static_cast<std::size_t>(term.ePower)] *
               (cosine ? std::cos(argument) : std::sin(argument));
    }
    return sum;
}

// The series from multiples of the elements' sines and cosines equal the terms summed one by
// one: every multiple, sign and element of every row, over element values all round the
// circle (the corrections take them a little beyond 0 ... 2 pi) and the E of 1800 to 2200.
TEST(MoonSeries, AngleAdditionMatchesTermByTerm) {
    std::mt19937_64 random(1994);
    std::uniform_real_distribution<double> angle(-0.1, TwoPi + 0.1);
    std::uniform_real_distribution<double> eccentricity_factor(0.9945, 1.0055);
    std::array<std::array<double, 4>, 4> fixed{
        {
         {0.0, 0.0, 0.0, 0.0},
         {Pi / 2, Pi, 3 * Pi / 2, TwoPi},
         {-0.05, 1e-9, Pi / 4, TwoPi + 0.05},
         {1.0, 2.0, 3.0, 4.0},
         }
    };
    for (int i = 0; i < 2000; ++i) {
        std::array<double, 4> elements{};
        if (i < static_cast<int>(fixed.size()))
            elements = fixed[static_cast<std::size_t>(i)];
        else
            for (double& x : elements)
                x = angle(random);
        const double e = eccentricity_factor(random);
        SCOPED_TRACE(testing::Message() << "D " << elements[0] << " M " << elements[1] << " M' "
                                        << elements[2] << " F " << elements[3] << " E " << e);
        const MoonSeriesSums sums = moonSeriesSums(elements, e);
        // Degrees; 1e-12 degrees is a fiftieth of a microsecond of arc.
        ASSERT_NEAR(sums.longitude, termByTerm(MoonLongitudeTerms, elements, e, false), 1e-12);
        ASSERT_NEAR(sums.latitude, termByTerm(MoonLatitudeTerms, elements, e, false), 1e-12);
        ASSERT_NEAR(sums.parallax, termByTerm(MoonParallaxTerms, elements, e, true), 1e-12);
    }
}

} // namespace
} // namespace astronomy::detail
