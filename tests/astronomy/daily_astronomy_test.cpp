#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "astronomy/astronomy.h"
#include "date/date.h"

namespace astronomy {
namespace {

constexpr int Year = 1994; // the regression year
constexpr PackedPlace Concord{4312, 7132, 5};

// 16:00 local time of the day before the start day, as the chart passes it: local midnight of
// the start day (on standard or daylight time) minus eight hours.
platform::Instant chartStartInstant(int month, int day, bool daylight_at_midnight) {
    double seconds =
        (dayNumberFromDate(month, day, Year) - dayNumberFromDate(1, 1.0, 1970)) * 86400.0;
    int zone_seconds = Concord.timeZone * 3600 - (daylight_at_midnight ? 3600 : 0);
    return static_cast<platform::Instant>(std::lround(seconds)) + zone_seconds - 8 * 3600;
}

DayAstronomyRecords runConcord(int month, int day, bool daylight_at_midnight) {
    return computeDailyAstronomy(Concord, date::civilDate(Year, month - 1, day),
                                 chartStartInstant(month, day, daylight_at_midnight),
                                 platform::defaultTimeZone());
}

// The run's searches beat the heartbeat it is given, in pairs, and give the same days.
TEST(DailyAstronomy, HeartbeatDuringTheSearches) {
    int beats = 0;
    const DayAstronomyRecords quiet = runConcord(6, 21, true);
    const DayAstronomyRecords beating =
        computeDailyAstronomy(Concord, date::civilDate(Year, 5, 21), chartStartInstant(6, 21, true),
                              platform::defaultTimeZone(), [&beats] { ++beats; });
    // Four days, two bodies, a rise and a set search of at least two iterations each.
    EXPECT_GE(beats, 4 * 2 * 2 * 2 * 2);
    EXPECT_EQ(beats % 2, 0);
    for (std::size_t i = 0; i < quiet.size(); ++i) {
        EXPECT_EQ(beating[i].sunRise, quiet[i].sunRise);
        EXPECT_EQ(beating[i].moonSet, quiet[i].moonSet);
    }
}

TEST(DailyAstronomy, MidsummerOnDaylightTime) {
    DayAstronomyRecords days = runConcord(6, 21, true);
    const DayAstronomy& june20 = days[0];
    EXPECT_NEAR(june20.sunRise, 5.104, 0.0005);
    EXPECT_NEAR(june20.sunSet, 20.485, 0.0005);
    EXPECT_NEAR(june20.moonRise, 17.50, 0.005);
    EXPECT_NEAR(june20.moonSet, 2.58, 0.005);
    EXPECT_NEAR(june20.phasePercent, 78.0, 0.05);
    EXPECT_NEAR(june20.moonNearness, 0.844, 0.0005);
    EXPECT_NEAR(days[3].phasePercent, 97.9, 0.05); // full moon on June 23
}

TEST(DailyAstronomy, MidwinterNewMoon) {
    DayAstronomyRecords days = runConcord(1, 10, false);
    EXPECT_NEAR(days[2].phasePercent, 3.2, 0.05);
    EXPECT_NEAR(days[2].sunRise, 7.286, 0.0005);
    EXPECT_NEAR(days[2].sunSet, 16.524, 0.0005);
}

TEST(DailyAstronomy, SwitchesToDaylightTimeOnce) {
    DayAstronomyRecords days = runConcord(4, 3, false); // first day of daylight time
    EXPECT_NEAR(days[0].sunRise, 5.44, 0.005);
    EXPECT_NEAR(days[1].sunRise, 6.41, 0.005);
    // Days 1 to 3 stay on daylight time: sunrise moves by about 1.7 minutes a day.
    for (int i = 2; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(days[i].sunRise - days[i - 1].sunRise, -0.029, 0.003);
    }
}

TEST(DailyAstronomy, SwitchesBackToStandardTimeOnce) {
    DayAstronomyRecords days = runConcord(10, 30, true); // last day of daylight time ends
    // October 29 on daylight time, from October 30 on standard time: an hour earlier.
    EXPECT_NEAR(days[1].sunRise - days[0].sunRise, -1.0 + 1.3 / 60.0, 0.01);
    EXPECT_NEAR(days[1].sunSet - days[0].sunSet, -1.0 - 1.4 / 60.0, 0.01);
    for (int i = 2; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(days[i].sunRise - days[i - 1].sunRise, 0.021, 0.003);
    }
}

TEST(DailyAstronomy, DayWithoutMoonriseOrMoonset) {
    DayAstronomyRecords january = runConcord(1, 4, false);
    EXPECT_EQ(january[1].moonRise, NoRise); // January 4
    EXPECT_NEAR(january[1].moonSet, 10.0 + 51.0 / 60.0, 1.0 / 60.0);
    EXPECT_GT(january[2].moonRise, 0.0); // shortly after midnight on January 5
    EXPECT_LT(january[2].moonRise, 0.5);

    DayAstronomyRecords later = runConcord(1, 19, false);
    EXPECT_EQ(later[1].moonSet, NoSet); // January 19
    EXPECT_NEAR(later[1].moonRise, 10.0 + 36.0 / 60.0, 1.0 / 60.0);
    EXPECT_GT(later[2].moonSet, 0.0);
    EXPECT_LT(later[2].moonSet, 1.0);
}

TEST(DailyAstronomy, EventsNearTheSwitchesKeepTheClockOfTheirInstant) {
    // 3 April 1994, daylight time from 02:00 EST: the moon rises at 01:17 EST, before the
    // switch (06:17 UTC), not at a "2:17" the clock never shows that night.
    const platform::TimeZone eastern = platform::defaultTimeZone();
    auto run = [&](int month, int day, int year = Year) {
        const date::CivilDate start = date::civilDate(year, month - 1, day);
        // 16:00 EST on the day before, as the chart passes it.
        const platform::Instant first =
            std::chrono::sys_days{start}.time_since_epoch().count() * 86400LL + (5 - 8) * 3600;
        return computeDailyAstronomy(Concord, start, first, eastern);
    };
    const DayAstronomyRecords spring = run(4, 3);
    EXPECT_NEAR(spring[1].moonRise, 1.282, 0.005);
    EXPECT_NEAR(spring[1].sunRise, 6.415, 0.005); // after the switch: daylight time
    EXPECT_NEAR(spring[0].moonRise, 0.502, 0.005);
    // 30 October 1994, standard time from 02:00 EDT: the moon rises at 01:28 EDT (05:28 UTC),
    // still daylight time, not at 00:28.
    const DayAstronomyRecords autumn = run(10, 30);
    EXPECT_NEAR(autumn[1].moonRise, 1.472, 0.005);
    EXPECT_NEAR(autumn[1].sunRise, 6.306, 0.005); // standard time again
    EXPECT_NEAR(autumn[0].sunRise, 7.284, 0.005);
    // 7 November 2027 has 25 hours: the moon sets at 00:38 EDT (04:38 UTC), in the hour before
    // 01:00 EDT that the search on standard time does not reach, and is not lost; the day before
    // has no moonset.
    const DayAstronomyRecords end2027 = run(11, 7, 2027);
    EXPECT_NEAR(end2027[1].moonSet, 0.639, 0.005);
    EXPECT_EQ(end2027[0].moonSet, NoSet);
    EXPECT_NEAR(end2027[2].moonSet, 0.674, 0.005); // 00:40 EST, an hour and two minutes later
}

TEST(DailyAstronomy, SunriseSentinelFarFromTheZoneMeridian) {
    // A place at 46 N, 73 W keeping a clock ten hours behind Greenwich: sunrise falls within
    // minutes of local midnight and on some days is not found.
    const PackedPlace far_zone{4600, 7300, 10};
    DayAstronomyRecords days =
        computeDailyAstronomy(far_zone, date::civilDate(Year, 7, 17), 0,
                              platform::timeZoneFromTz("<-10>10")); // August, no daylight time
    int missing = 0;
    for (const auto& d : days) {
        EXPECT_TRUE(d.sunRise == NoRise || d.sunRise > 23.85);
        EXPECT_NEAR(d.sunSet, 13.9, 0.1);
        missing += d.sunRise == NoRise ? 1 : 0;
    }
    EXPECT_EQ(missing, 2); // August 18 and 19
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
