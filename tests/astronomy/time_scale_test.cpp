#include <gtest/gtest.h>

#include <cmath>

#include "astronomy/astronomy.h"
#include "date/date.h"

namespace astronomy {
namespace {

constexpr int Year = 1994; // the regression year

TEST(DayNumber, FromDate) {
    struct Case {
        int month;
        double day;
        int year;
        double expected;
    };
    // A day number is the Julian date less 2415020: 2449353.5 gives 34333.5. Year -4713 stands for
    // 4713 BC, so the year count has no year 0.
    constexpr Case cases[] = {
        { 1,  1.0,  Year,    34333.5}, // Julian date 2449353.5
        { 1,  0.5,  1900,        0.0}, // the epoch
        {10,  4.0,  1582,  -115860.5}, // last Julian calendar day ...
        {10, 15.0,  1582,  -115859.5}, // ... and the next day, the first Gregorian one
        { 1,  1.5,  2000,    36525.0}, // J2000.0
        { 1,  1.5, -4713, -2415020.0}, // Julian date 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_DOUBLE_EQ(dayNumberFromDate(c.month, c.day, c.year), c.expected);
    }
}

TEST(DayNumber, ToDate) {
    EXPECT_EQ(dateFromDayNumber(34333.5), date::civilDateOf(Year, 1, 1));
    EXPECT_EQ(dayFractionOf(34333.5), 0.0);
    EXPECT_EQ(dateFromDayNumber(34333.0), date::civilDateOf(Year - 1, 12, 31)); // noon
    EXPECT_EQ(dayFractionOf(34333.0), 0.5);
}

TEST(DayNumber, RoundTripsOnBothSidesOfTheReform) {
    struct Case {
        int month;
        double day;
        int year;
    };
    constexpr Case cases[] = {
        { 1,   1.0, Year},
        { 2, 28.25, Year},
        {12, 31.75, Year},
        { 2,  29.0, 2000},
        { 3,   1.0, 1900},
        {10,  15.0, 1582},
        {10,   4.0, 1582},
        { 2,  29.0, 1500},
        { 7,   4.5, 1066},
        { 3,  15.0,  -44},
        { 1,   1.0,   -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        const DayNumber d = dayNumberFromDate(c.month, c.day, c.year);
        const date::CivilDate back = dateFromDayNumber(d);
        EXPECT_EQ(date::monthOf(back), c.month);
        EXPECT_EQ(date::yearOf(back), c.year);
        EXPECT_NEAR(date::dayOf(back) + dayFractionOf(d), c.day, 1e-9);
    }
}

TEST(DayNumber, ConsecutiveDaysAcrossYearEnds) {
    for (double d = dayNumberFromDate(12, 25.0, Year - 1); d < dayNumberFromDate(1, 8.0, Year + 1);
         d += 1.0) {
        const date::CivilDate date = dateFromDayNumber(d);
        EXPECT_DOUBLE_EQ(dayNumberFromDate(date::monthOf(date),
                                           date::dayOf(date) + dayFractionOf(d),
                                           date::yearOf(date)),
                         d);
    }
}

TEST(DayNumber, DayStartAndHours) {
    EXPECT_DOUBLE_EQ(dayStart(34333.9), 34333.5);
    EXPECT_NEAR(hoursIntoDay(34333.9), 9.6, 1e-9);
    EXPECT_DOUBLE_EQ(dayStart(34334.49), 34333.5);
    EXPECT_DOUBLE_EQ(dayStart(34333.5), 34333.5);
    EXPECT_DOUBLE_EQ(hoursIntoDay(34333.5), 0.0);
    // -0.7 lies between the midnights -1.5 and -0.5. The day starts at the earlier one; rounding
    // towards zero would give the later.
    EXPECT_DOUBLE_EQ(dayStart(-0.7), -1.5);
}

TEST(Angles, ReduceRevolutionAndPacked) {
    EXPECT_DOUBLE_EQ(reduceToRange(-0.5, 24.0), 23.5);
    EXPECT_DOUBLE_EQ(reduceToRange(24.0, 24.0), 0.0);
    EXPECT_DOUBLE_EQ(reduceToRange(49.0, 24.0), 1.0);
    EXPECT_DOUBLE_EQ(revolutionDegrees(2.25), 90.0);
    EXPECT_DOUBLE_EQ(revolutionDegrees(-2.25), -90.0); // stays negative
    EXPECT_NEAR(degreesFromPacked(7113), 71.21666666666667, 1e-12);
    EXPECT_DOUBLE_EQ(degreesFromPacked(4300), 43.0);
    EXPECT_NEAR(degreesFromPacked(4327), 43.45, 1e-12);
    // The sign covers degrees and minutes together: -4327 is -(43 + 27/60).
    EXPECT_NEAR(degreesFromPacked(-4327), -43.45, 1e-12);
}

TEST(SiderealTime, Greenwich) {
    // 6 h 41 min 39 s at 0h UT on January 1 of the prediction year.
    EXPECT_NEAR(greenwichSiderealTime(34333.5, 0.0), 6.69427, 1e-5);
    // The IAU 1982 expression gives 6h 41m 39.46s; Newcomb's is within a tenth of a second.
    EXPECT_NEAR(greenwichSiderealTime(34333.5, 0.0) * 3600.0, 6 * 3600 + 41 * 60 + 39.46, 0.1);
    // One solar day later the clock has gained 3 min 56.6 s; a second day start recomputes.
    double next = greenwichSiderealTime(34334.5, 0.0);
    EXPECT_NEAR(next - greenwichSiderealTime(34333.5, 0.0), 0.0657098, 1e-6);
    EXPECT_NEAR(greenwichSiderealTime(34333.5, 24.0), next, 1e-6);
    // 6.69427 + 18.04928 is 24.74355, past a full day, so the result must come back as 0.74355.
    EXPECT_NEAR(greenwichSiderealTime(34333.5, 18.0), 6.69427 + 18.0 * 1.0027379079723622 - 24.0,
                1e-5);
}

TEST(SiderealTime, Local) {
    double east = -degreesFromPacked(7132) * Pi / 180.0;
    double g = greenwichSiderealTime(34333.5, 9.6);
    // 34333.9 is 9.6 h into its day. At 15 degrees an hour the longitude of -71.533 degrees is
    // -4.769 h, which takes Greenwich's 16.321 h back to about 11.552 h.
    double expected = reduceToRange(g + east * 180.0 / Pi / 15.0, 24.0);
    EXPECT_NEAR(localSiderealTime(34333.9, east), expected, 1e-9);
    EXPECT_GE(localSiderealTime(34333.9, east), 0.0);
    EXPECT_LT(localSiderealTime(34333.9, east), 24.0);
}

TEST(DeltaT, FollowsTheObservedValuesAndHasNoSteps) {
    // Observed dynamical minus universal time at 1 January (seconds, from the astronomical
    // almanacs' tables): the fit keeps within a second of them.
    constexpr struct {
        int year;
        double seconds;
    } observed[] = {
        {1900, -2.7},
        {1910, 10.4},
        {1920, 21.2},
        {1930, 24.0},
        {1940, 24.3},
        {1950, 29.1},
        {1960, 33.2},
        {1970, 40.2},
        {1980, 50.5},
        {1990, 56.9},
        {2000, 63.8},
        {2005, 64.7},
    };
    for (const auto& o : observed) {
        SCOPED_TRACE(o.year);
        EXPECT_NEAR(deltaTSeconds(dayNumberFromDate(1, 1.0, o.year)), o.seconds, 1.0);
    }
    // Where one span of the fit hands over to the next, and beyond its ends.
    for (int year : {1920, 1941, 1961, 1986, 2005, 2050}) {
        SCOPED_TRACE(year);
        const DayNumber d = dayNumberFromDate(1, 1.0, year);
        EXPECT_NEAR(deltaTSeconds(d - 1.0), deltaTSeconds(d + 1.0), 0.1);
    }
    EXPECT_EQ(deltaTSeconds(dayNumberFromDate(1, 1.0, 1850)),
              deltaTSeconds(dayNumberFromDate(1, 1.0, 1900)));
    EXPECT_GT(deltaTSeconds(dayNumberFromDate(1, 1.0, 2100)), 150.0);
}

} // namespace
} // namespace astronomy
