#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <math.h>
#include <random>

#include "astronomy/astronomy.h"
#include "astronomy/detail/turn.h"

namespace astronomy::detail {
namespace {

// Doubles counted in ulps along the line (both zeros at 0), so that a difference of two is how
// many representable values lie between them.
std::int64_t ulpOrdinal(double x) {
    std::int64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}

std::int64_t ulpsApart(double a, double b) {
    const std::int64_t d = ulpOrdinal(a) - ulpOrdinal(b);
    return d < 0 ? -d : d;
}

// The inline sine and cosine against the C library's: within an ulp of each other at every
// angle the astronomy asks for (the quadrant reduction up to its limit, the angles next to
// each multiple of pi/4, the smallest ones) and the library's own answer beyond.
TEST(Turn, SineAndCosineWithinAnUlpOfTheLibrary) {
    std::int64_t worst = 0;
    double worst_angle = 0.0;
    auto check = [&](double angle) {
        double sine = 0.0;
        double cosine = 0.0;
        ::sincos(angle, &sine, &cosine);
        const Turn turn = turnOf(angle);
        for (const std::int64_t apart :
             {ulpsApart(turn.sine, sine), ulpsApart(turn.cosine, cosine)})
            if (apart > worst) {
                worst = apart;
                worst_angle = angle;
            }
    };
    std::mt19937_64 random(1994);
    for (const double range : {0.8, 4.0, 100.0, 1.0e5, 1.0e9}) {
        std::uniform_real_distribution<double> angle(-range, range);
        for (int i = 0; i < 200000; ++i)
            check(angle(random));
    }
    for (int k = -4000; k <= 4000; ++k) {
        const double multiple = k * (Pi / 4.0);
        check(multiple);
        check(std::nextafter(multiple, 1e300));
        check(std::nextafter(multiple, -1e300));
    }
    for (double tiny = 1e-300; tiny < 1.0; tiny *= 1.1) {
        check(tiny);
        check(-tiny);
    }
    check(std::numeric_limits<double>::denorm_min());
    EXPECT_LE(worst, 1) << "at " << worst_angle;

    // The signs of zero, and angles with no sine.
    EXPECT_TRUE(std::signbit(turnOf(-0.0).sine));
    EXPECT_FALSE(std::signbit(turnOf(0.0).sine));
    EXPECT_EQ(turnOf(0.0).cosine, 1.0);
    EXPECT_TRUE(std::isnan(turnOf(std::numeric_limits<double>::quiet_NaN()).sine));
    EXPECT_TRUE(std::isnan(turnOf(std::numeric_limits<double>::infinity()).cosine));
}

// Sums and differences of turns are the turns of the sums and differences of the angles.
TEST(Turn, AngleAddition) {
    // Eighths, whose sums and differences are exact.
    const double angles[] = {0.0, 0.375, -1.25, 2.875, 4.0, -6.125, 12.5};
    for (const double a : angles)
        for (const double b : angles) {
            SCOPED_TRACE(testing::Message() << a << " " << b);
            const Turn sum = sumOf(turnOf(a), turnOf(b));
            const Turn difference = differenceOf(turnOf(a), turnOf(b));
            EXPECT_NEAR(sum.sine, std::sin(a + b), 1e-15);
            EXPECT_NEAR(sum.cosine, std::cos(a + b), 1e-15);
            EXPECT_NEAR(difference.sine, std::sin(a - b), 1e-15);
            EXPECT_NEAR(difference.cosine, std::cos(a - b), 1e-15);
        }
}

} // namespace
} // namespace astronomy::detail
