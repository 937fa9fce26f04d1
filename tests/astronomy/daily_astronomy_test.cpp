#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "astronomy/astronomy.h"
#include "date/date.h"

namespace astronomy {
namespace {

constexpr int Year = 1994; // the regression year
constexpr PackedPlace Concord{4312, 7132, 5};

DayAstronomyRecords runConcord(int month, int day) {
    return computeDailyAstronomy(Concord, date::civilDate(Year, month - 1, day),
                                 platform::defaultTimeZone());
}

// The run's searches beat the heartbeat it is given, in pairs, and give the same days.
TEST(DailyAstronomy, HeartbeatDuringTheSearches) {
    int beats = 0;
    const DayAstronomyRecords quiet = runConcord(6, 21);
    const DayAstronomyRecords beating = computeDailyAstronomy(
        Concord, date::civilDate(Year, 5, 21), platform::defaultTimeZone(), [&beats] { ++beats; });
    // Four days, two bodies, at least four exact places of each in a day, two beats each.
    EXPECT_GE(beats, 4 * 2 * 4 * 2);
    EXPECT_EQ(beats % 2, 0);
    for (std::size_t i = 0; i < quiet.size(); ++i) {
        EXPECT_EQ(beating[i].sunRise, quiet[i].sunRise);
        EXPECT_EQ(beating[i].moonSet, quiet[i].moonSet);
    }
}

TEST(DailyAstronomy, MidsummerOnDaylightTime) {
    DayAstronomyRecords days = runConcord(6, 21);
    const DayAstronomy& june20 = days[0];
    EXPECT_NEAR(june20.sunRise, 5.1006, 0.0005);
    EXPECT_NEAR(june20.sunSet, 20.4884, 0.0005);
    EXPECT_NEAR(june20.moonRise, 17.53, 0.005);
    EXPECT_NEAR(june20.moonSet, 2.557, 0.005);
    EXPECT_NEAR(june20.phasePercent, 78.0, 0.05);
    EXPECT_NEAR(june20.moonNearness, 0.844, 0.0005);
    EXPECT_NEAR(days[3].phasePercent, 97.9, 0.05); // full moon on June 23
}

TEST(DailyAstronomy, MidwinterNewMoon) {
    DayAstronomyRecords days = runConcord(1, 10);
    EXPECT_NEAR(days[2].phasePercent, 3.2, 0.05);
    EXPECT_NEAR(days[2].sunRise, 7.2829, 0.0005);
    EXPECT_NEAR(days[2].sunSet, 16.5263, 0.0005);
}

TEST(DailyAstronomy, SwitchesToDaylightTimeOnce) {
    DayAstronomyRecords days = runConcord(4, 3); // first day of daylight time
    EXPECT_NEAR(days[0].sunRise, 5.44, 0.005);
    EXPECT_NEAR(days[1].sunRise, 6.41, 0.005);
    // Days 1 to 3 stay on daylight time: sunrise moves by about 1.7 minutes a day.
    for (int i = 2; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(days[i].sunRise - days[i - 1].sunRise, -0.029, 0.003);
    }
}

TEST(DailyAstronomy, SwitchesBackToStandardTimeOnce) {
    DayAstronomyRecords days = runConcord(10, 30); // last day of daylight time ends
    // October 29 on daylight time, from October 30 on standard time: an hour earlier.
    EXPECT_NEAR(days[1].sunRise - days[0].sunRise, -1.0 + 1.3 / 60.0, 0.01);
    EXPECT_NEAR(days[1].sunSet - days[0].sunSet, -1.0 - 1.4 / 60.0, 0.01);
    for (int i = 2; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(days[i].sunRise - days[i - 1].sunRise, 0.021, 0.003);
    }
}

TEST(DailyAstronomy, DayWithoutMoonriseOrMoonset) {
    DayAstronomyRecords january = runConcord(1, 4);
    EXPECT_EQ(january[1].moonRise, NoRise); // January 4
    EXPECT_NEAR(january[1].moonSet, 10.0 + 49.0 / 60.0, 1.0 / 60.0);
    EXPECT_GT(january[2].moonRise, 0.0); // shortly after midnight on January 5
    EXPECT_LT(january[2].moonRise, 0.5);

    DayAstronomyRecords later = runConcord(1, 19);
    EXPECT_EQ(later[1].moonSet, NoSet); // January 19
    EXPECT_NEAR(later[1].moonRise, 10.0 + 37.5 / 60.0, 1.0 / 60.0);
    EXPECT_GT(later[2].moonSet, 0.0);
    EXPECT_LT(later[2].moonSet, 1.0);
}

TEST(DailyAstronomy, EventsNearTheSwitchesKeepTheClockOfTheirInstant) {
    // 3 April 1994, daylight time from 02:00 EST: the moon rises at 01:19 EST, before the
    // switch (06:19 UTC), not at a "2:19" the clock never shows that night.
    const platform::TimeZone eastern = platform::defaultTimeZone();
    auto run = [&](int month, int day, int year = Year) {
        return computeDailyAstronomy(Concord, date::civilDate(year, month - 1, day), eastern);
    };
    const DayAstronomyRecords spring = run(4, 3);
    EXPECT_NEAR(spring[1].moonRise, 1.310, 0.005);
    EXPECT_NEAR(spring[1].sunRise, 6.415, 0.005); // after the switch: daylight time
    EXPECT_NEAR(spring[0].moonRise, 0.530, 0.005);
    // 30 October 1994, standard time from 02:00 EDT: the moon rises at 01:30 EDT (05:30 UTC),
    // still daylight time, not at 00:30.
    const DayAstronomyRecords autumn = run(10, 30);
    EXPECT_NEAR(autumn[1].moonRise, 1.497, 0.005);
    EXPECT_NEAR(autumn[1].sunRise, 6.306, 0.005); // standard time again
    EXPECT_NEAR(autumn[0].sunRise, 7.284, 0.005);
    // 7 November 2027 has 25 hours: the moon sets at 00:37 EDT (04:37 UTC), in the hour before
    // 01:00 EDT, and is not lost; the day before has no moonset.
    const DayAstronomyRecords end2027 = run(11, 7, 2027);
    EXPECT_NEAR(end2027[1].moonSet, 0.613, 0.005);
    EXPECT_EQ(end2027[0].moonSet, NoSet);
    EXPECT_NEAR(end2027[2].moonSet, 0.648, 0.005); // 00:39 EST, an hour and two minutes later
}

TEST(DailyAstronomy, NoSunriseLostFarFromTheZoneMeridian) {
    // A place at 46 N, 73 W keeping a clock ten hours behind Greenwich: sunrise falls within
    // minutes of local midnight, on one side of it or the other. Every one of them belongs to
    // some day, and a day shows none only where the sunrise moves past its midnight.
    const PackedPlace far_zone{4600, 7300, 10};
    const platform::TimeZone clock = platform::timeZoneFromTz("<-10>10"); // no daylight time
    std::vector<platform::Instant> rises;
    int missing = 0;
    for (int day = 15; day <= 22; ++day) {
        const DayAstronomy d = computeDayAstronomy(far_zone, date::civilDate(Year, 7, day), clock);
        EXPECT_TRUE(d.sunRise == NoRise || d.sunRise > 23.85 || d.sunRise < 0.15) << day;
        EXPECT_NEAR(d.sunSet, 13.9, 0.12);
        missing += d.sunRise == NoRise ? 1 : 0;
        rises.insert(rises.end(), d.sunRises.begin(), d.sunRises.end());
    }
    EXPECT_LE(missing, 1);
    ASSERT_GE(rises.size(), 7U);
    for (std::size_t i = 1; i < rises.size(); ++i)
        EXPECT_NEAR(static_cast<double>(rises[i] - rises[i - 1]), 86400.0 + 60.0, 60.0) << i;
}

TEST(DailyAstronomy, AYearAtConcordSkipsAMoonriseAndAMoonsetAboutMonthly) {
    // The moon comes back about 50 minutes later each day, so about once a month a calendar day
    // has no moonrise and once no moonset; never two of a kind at this latitude, and the sun
    // always rises and sets.
    const platform::TimeZone eastern = platform::defaultTimeZone();
    int no_rise = 0;
    int no_set = 0;
    for (int month = 0; month < 12; ++month) {
        for (int d = 1; d <= date::daysInMonth(month, Year); ++d) {
            SCOPED_TRACE(testing::Message() << month + 1 << "/" << d);
            const DayAstronomy day =
                computeDayAstronomy(Concord, date::civilDate(Year, month, d), eastern);
            EXPECT_EQ(day.sunRises.size(), 1U);
            EXPECT_EQ(day.sunSets.size(), 1U);
            EXPECT_LE(day.moonRises.size(), 1U);
            EXPECT_LE(day.moonSets.size(), 1U);
            EXPECT_EQ(day.moonRise == NoRise, day.moonRises.empty());
            EXPECT_EQ(day.moonSet == NoSet, day.moonSets.empty());
            no_rise += day.moonRises.empty() ? 1 : 0;
            no_set += day.moonSets.empty() ? 1 : 0;
        }
    }
    EXPECT_GE(no_rise, 11);
    EXPECT_LE(no_rise, 14);
    EXPECT_GE(no_set, 11);
    EXPECT_LE(no_set, 14);
}

TEST(DailyAstronomy, PhaseIsSymmetricAboutFullMoon) {
    DayNumber full = dayNumberFromDate(6, 23.0 + 11.55 / 24.0, Year);
    // Not quite 100 or 0: the Moon's latitude keeps it off the Sun's great circle.
    EXPECT_GT(moonPhasePercent(full), 97.0);
    EXPECT_NEAR(moonPhasePercent(full - 3.0), moonPhasePercent(full + 3.0), 1.5);
    EXPECT_LT(moonPhasePercent(full - 3.0), 90.0);
    DayNumber fresh = dayNumberFromDate(1, 11.0 + 23.17 / 24.0, Year);
    EXPECT_LT(moonPhasePercent(fresh), 3.0);
}

} // namespace
} // namespace astronomy
