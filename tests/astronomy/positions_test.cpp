/*
 * Checks the Sun, Moon, nutation and coordinate conversion routines against fixed values, mainly
 * for 1994. Angles come back in radians, so they are divided by Deg or ArcSec before being
 * compared with degrees or arc seconds. Day number 34333.5, used throughout, is 0h UT on 1 January
 * 1994. The nutation and equatorial tests also ask for one day, then another, then the first
 * again, so that a result kept from the wrong day shows up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "astronomy/astronomy.h"
#include "date/date.h"

namespace astronomy {
namespace {

constexpr int Year = 1994; // the regression year
constexpr double Deg = Pi / 180.0;
constexpr double ArcSec = Deg / 3600.0;

// The hours go in as a fraction of the day: at(6, 21, 14.8) passes day 21.6167, which is 14:48 UT.
DayNumber at(int month, int day, double ut_hours) {
    return dayNumberFromDate(month, day + ut_hours / 24.0, Year);
}

TEST(Sun, Longitude) {
    struct Case {
        DayNumber d;
        double degrees;
        double tolerance;
    };
    const Case cases[] = {
        {34333.5, 280.337, 0.0005},
        { at(6, 21,  14.8),  90.001, 0.0005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_NEAR(sunPosition(c.d) / Deg, c.degrees, c.tolerance);
    }
}

// The Sun gains about 0.04 degrees an hour, so 0.002 degrees is some three minutes past the
// equinox. A longitude just short of the wrap would be near 360 degrees and fail the upper limit.
TEST(Sun, VernalEquinoxWrapsToJustAboveZero) {
    DayNumber d = at(3, 20, 20.47);
    double lam = sunPosition(d);
    EXPECT_GE(lam, 0.0);
    EXPECT_LT(lam / Deg, 0.002);
    // Apparent longitude: with nutation added and aberration (20.4") taken off.
    double apparent = lam + nutation(d).longitude - 20.4 * ArcSec;
    EXPECT_NEAR(apparent / Deg, 0.0, 0.0002);
}

TEST(Sun, SolveKepler) {
    struct Case {
        double m;
        double expected;
    };
    // An anomaly of 7.0 loses one full turn: 7.0 - 2 pi is 0.7168, whose true anomaly is 0.7392. A
    // negative anomaly keeps its sign rather than moving up by a turn.
    constexpr Case cases[] = {
        { 1.0,  1.0285095},
        {-1.0, -1.0285095},
        { 7.0,  0.7391767},
        { 0.0,        0.0}
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        EXPECT_NEAR(solveKepler(c.m, 0.016751), c.expected, 1e-7);
    }
    // With no eccentricity the true anomaly is the mean anomaly.
    EXPECT_NEAR(solveKepler(2.5, 0.0), 2.5, 1e-12);
}

TEST(Moon, PositionAtNewYear) {
    MoonPosition moon = moonPosition(34333.5);
    EXPECT_NEAR(moon.longitude / Deg, 138.26872, 1e-5);
    EXPECT_NEAR(moon.latitude / Deg, -5.01520, 1e-5);
    EXPECT_NEAR(moon.horizontalParallax / Deg, 0.971968, 1e-6);
}

TEST(Moon, ElongationAtNewAndFullMoon) {
    struct Case {
        DayNumber d;
        double elongation;
    };
    const Case cases[] = {
        {at(6, 23, 11.55), 179.987}, // full moon
        {at(1, 11, 23.17), 359.986}, // new moon
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        // Just before new moon the plain difference is slightly negative; the reduction turns
        // -0.014 degrees into 359.986.
        double e = reduceToRange(moonPosition(c.d).longitude - sunPosition(c.d), TwoPi);
        EXPECT_NEAR(e / Deg, c.elongation, 0.0005);
    }
}

TEST(Moon, StaysInRangeOverTheYear) {
    double min_parallax = 1e9;
    double max_parallax = 0.0;
    double max_latitude = 0.0;
    // December 31 plus 24 hours is passed as day 32.0, the midnight that ends the year. The step
    // of 0.25 is exact in binary, so the sum does not drift.
    for (DayNumber d = at(1, 1, 0.0); d < at(12, 31, 24.0); d += 0.25) {
        MoonPosition moon = moonPosition(d);
        ASSERT_GE(moon.longitude, 0.0);
        ASSERT_LT(moon.longitude, TwoPi);
        min_parallax = std::min(min_parallax, moon.horizontalParallax);
        max_parallax = std::max(max_parallax, moon.horizontalParallax);
        max_latitude = std::max(max_latitude, std::fabs(moon.latitude));
    }
    EXPECT_GT(min_parallax / Deg, 0.899);
    EXPECT_LT(max_parallax / Deg, 1.024);
    EXPECT_LT(max_latitude / Deg, 5.4);
    EXPECT_GT(max_latitude / Deg, 5.0);
}

TEST(Nutation, AtNewYear) {
    Nutation n = nutation(34333.5);
    EXPECT_NEAR(n.obliquity / ArcSec, -4.91, 0.005);
    EXPECT_NEAR(n.longitude / ArcSec, 15.87, 0.005);
    EXPECT_NEAR(meanObliquity(34333.5) / Deg, 23.4400617, 1e-7);
}

TEST(Nutation, CachedResultsMatchFreshOnes) {
    Nutation first = nutation(34333.5);
    Nutation other = nutation(34400.25);
    // The call for another day comes in between, so this one must give the first day's values
    // again to the last bit.
    Nutation again = nutation(34333.5);
    EXPECT_EQ(first.obliquity, again.obliquity);
    EXPECT_EQ(first.longitude, again.longitude);
    EXPECT_NE(first.longitude, other.longitude);
    double eps = meanObliquity(34333.5);
    EXPECT_NE(meanObliquity(34400.25), eps);
    EXPECT_EQ(meanObliquity(34333.5), eps);
}

TEST(Equatorial, Conversion) {
    struct Case {
        double longitude_deg;
        double latitude_deg;
        double ra_deg;
        double dec_deg;
    };
    // 23.4386979 is the mean obliquity 23.4400617 less the 4.91 arc seconds (0.0013639 degrees) of
    // nutation. At 200 degrees a plain arctangent would give 18.466, so the half turn must be
    // restored to reach 198.466.
    constexpr Case cases[] = {
        { 90.0, 0.0,      90.0, 23.4386979}, // the true obliquity
        {200.0, 0.0, 198.46611,   -7.81903}, // third quadrant
        {  0.0, 0.0,       0.0,        0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longitude_deg);
        Equatorial eq = eclipticToEquatorial(34333.5, c.longitude_deg * Deg, c.latitude_deg * Deg);
        EXPECT_NEAR(eq.rightAscension / Deg, c.ra_deg, 1e-5);
        EXPECT_NEAR(eq.declination / Deg, c.dec_deg, 1e-5);
    }
    // The cached obliquity belongs to its day: another day gives another declination.
    double dec1 = eclipticToEquatorial(34333.5, 90.0 * Deg, 0.0).declination;
    double dec2 = eclipticToEquatorial(34333.5 + 3000.0, 90.0 * Deg, 0.0).declination;
    EXPECT_NE(dec1, dec2);
    EXPECT_EQ(eclipticToEquatorial(34333.5, 90.0 * Deg, 0.0).declination, dec1);
}

TEST(Equatorial, RightAscensionFollowsLongitudeAroundTheCircle) {
    for (int deg = 0; deg < 360; deg += 15) {
        SCOPED_TRACE(deg);
        Equatorial eq = eclipticToEquatorial(34333.5, deg * Deg, 0.0);
        EXPECT_GE(eq.rightAscension, 0.0);
        EXPECT_LT(eq.rightAscension, TwoPi);
        // Within the obliquity's distortion (under 2.5 degrees) of the longitude.
        double diff = std::remainder(eq.rightAscension - deg * Deg, TwoPi);
        // The remainder is taken to the nearest whole turn, so a right ascension just under 360
        // degrees still counts as close to longitude 0.
        EXPECT_LT(std::fabs(diff) / Deg, 2.5);
    }
}

} // namespace
} // namespace astronomy
