#include "chart_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr chart::UtcSeconds Hour = 3600;
constexpr chart::UtcSeconds Minute = 60;

using chart_test::concord;
using chart_test::doverPoint;

// Months count from 1 here but from 0 in platform::civilDate, so 21 June is date(1994, 6, 21) and
// civilDate(1994, 5, 21).
year_month_day date(int y, unsigned m, unsigned d) {
    return year_month_day{year{y}, month{m}, day{d}};
}

// The clock hours expected below are Eastern ones, so they hold only while the default zone is
// Eastern time.
const platform::TimeZone Eastern = platform::defaultTimeZone();

platform::LocalTime local(chart::UtcSeconds t) {
    return platform::localTime(Eastern, static_cast<platform::Instant>(t));
}

TEST(DaySummary, DaysEqualTheChartsOwnAstronomy) {
    // Days computed one by one are those of the four-day run of a chart, DST switches too.
    const chart::ChartPlace place = concord();
    for (auto [m, d] : {
             std::pair{ 6, 21},
             { 4,  3},
             {10, 30},
             { 1,  1}
    }) {
        SCOPED_TRACE(testing::Message() << m << "/" << d);
        const date::CivilDate start = date::civilDate(1994, m - 1, d);
        astronomy::DayAstronomyRecords run =
            astronomy::computeDailyAstronomy(place.position, start, Eastern);
        std::vector<chart::DaySummary> days = chart::summarizeDays(
            place, date(1994, static_cast<unsigned>(m), static_cast<unsigned>(d)), 3, Eastern);
        ASSERT_EQ(days.size(), 3U);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(days[i].sky.sunRise, run[i + 1].sunRise);
            EXPECT_EQ(days[i].sky.moonRise, run[i + 1].moonRise);
            EXPECT_EQ(days[i].sky.moonSet, run[i + 1].moonSet);
            EXPECT_EQ(days[i].sky.phasePercent, run[i + 1].phasePercent);
            EXPECT_EQ(days[i].sky.moonNearness, run[i + 1].moonNearness);
        }
    }
}

TEST(DaySummary, ADayWithoutMoonriseHasOneMinorPeriod) {
    // 4 January 1994 at Concord: the moon rose at 23:16 on the 3rd, sets at 10:49 and rises
    // again at 0:28 on the 5th.
    std::vector<chart::DaySummary> days =
        chart::summarizeDays(concord(), date(1994, 1, 3), 3, Eastern);
    const chart::DaySummary& fourth = days[1];
    EXPECT_FALSE(fourth.moonrise);
    ASSERT_TRUE(fourth.moonset);
    EXPECT_EQ(local(*fourth.moonset).hour, 10);
    EXPECT_NEAR(local(*fourth.moonset).minute, 49, 1);
    int minors = 0;
    for (const chart::SolunarPeriod& period : fourth.periods)
        if (period.kind == chart::PeriodKind::Minor) {
            ++minors;
            EXPECT_EQ(period.event, chart::ActivityFactor::Moonset);
            EXPECT_EQ(period.end - period.start, 2 * chart::MinorHalfMinutes * Minute);
        }
    EXPECT_EQ(minors, 1);
    ASSERT_TRUE(days[0].moonrise);
    EXPECT_EQ(local(*days[0].moonrise).hour, 23);
    ASSERT_TRUE(days[2].moonrise);
    EXPECT_EQ(local(*days[2].moonrise).hour, 0);
}

TEST(DaySummary, EveryTransitLandsOnExactlyOneDayAndSomeDaysHaveNone) {
    const chart::ChartPlace place = concord();
    std::vector<chart::DaySummary> days =
        chart::summarizeDays(place, date(2026, 6, 1), 30, Eastern);
    int without_overhead = 0, transits = 0;
    for (const chart::DaySummary& d : days) {
        SCOPED_TRACE(static_cast<unsigned>(d.date.day()));
        for (const auto* list : {&d.moonOverhead, &d.moonUnderfoot})
            for (chart::UtcSeconds t : *list) {
                // The day is half-open: a transit exactly at midnight belongs to the day that
                // begins there, so none is counted twice or lost between neighbours.
                EXPECT_GE(t, d.midnight);
                EXPECT_LT(t, d.nextMidnight);
                ++transits;
            }
        without_overhead += d.moonOverhead.empty() ? 1 : 0;
        int majors = 0;
        for (const chart::SolunarPeriod& period : d.periods)
            if (period.kind == chart::PeriodKind::Major) {
                ++majors;
                EXPECT_EQ(period.centre - period.start, chart::MajorHalfMinutes * Minute);
            }
        // Each overhead or underfoot transit gives one major period, so a day that lacks a transit
        // has one major fewer.
        EXPECT_EQ(majors, static_cast<int>(d.moonOverhead.size() + d.moonUnderfoot.size()));
    }
    // 30 days hold 58 transits: a lunar day is 24 h 50 min, so one day lacks each kind.
    EXPECT_EQ(transits, 58);
    EXPECT_EQ(without_overhead, 1);
}

TEST(DaySummary, DaylightSwitchDaysAre23And25HoursLong) {
    std::vector<chart::DaySummary> spring =
        chart::summarizeDays(concord(), date(1994, 4, 2), 2, Eastern);
    // days[0] is 2 April, an ordinary day, and days[1] is 3 April, when the clock skips an hour.
    // Code that adds 24 hours to get the next midnight would fail on the second.
    EXPECT_EQ(spring[0].nextMidnight - spring[0].midnight, 24 * Hour);
    EXPECT_EQ(spring[1].nextMidnight - spring[1].midnight, 23 * Hour);
    // The sun rises at about the same instant, an hour later on the clock.
    ASSERT_TRUE(spring[0].sunrise && spring[1].sunrise);
    EXPECT_EQ(local(*spring[0].sunrise).hour, 5);
    EXPECT_EQ(local(*spring[1].sunrise).hour, 6);
    // This compares elapsed time rather than clock readings. The three minutes leave room for the
    // daily drift of sunrise.
    EXPECT_NEAR(static_cast<double>(*spring[1].sunrise - *spring[0].sunrise), 24.0 * Hour,
                3.0 * Minute);

    std::vector<chart::DaySummary> autumn =
        chart::summarizeDays(concord(), date(1994, 10, 30), 1, Eastern);
    EXPECT_EQ(autumn[0].nextMidnight - autumn[0].midnight, 25 * Hour);
    // Both ends read hour 0 on the local clock although they lie 25 hours apart, because the first
    // is in daylight time and the second in standard time.
    EXPECT_EQ(local(autumn[0].midnight).hour, 0);
    EXPECT_EQ(local(autumn[0].nextMidnight).hour, 0);
}

TEST(DaySummary, ALongDayCanHoldTwoTransitsOfAKind) {
    // 29 October 1989 at Concord ran 25 hours, from 0:00 EDT to 0:00 EST: the moon was
    // underfoot at 0:03 EDT and again at 23:47 EST (both within a minute of an independent
    // ephemeris), so the day has two underfoot majors.
    std::vector<chart::DaySummary> days =
        chart::summarizeDays(concord(), date(1989, 10, 29), 1, Eastern);
    const chart::DaySummary& d = days[0];
    EXPECT_EQ(d.nextMidnight - d.midnight, 25 * Hour);
    // From 0:03 EDT to 23:47 EST is 24 h 44 min, too long for an ordinary day but short enough for
    // this one. The list is in time order, so the earlier transit is at index 0.
    ASSERT_EQ(d.moonUnderfoot.size(), 2U);
    EXPECT_EQ(local(d.moonUnderfoot[0]).hour, 0);
    EXPECT_NEAR(local(d.moonUnderfoot[0]).minute, 3, 1);
    EXPECT_EQ(local(d.moonUnderfoot[1]).hour, 23);
    EXPECT_NEAR(local(d.moonUnderfoot[1]).minute, 47, 1);
    int underfoot_majors = 0;
    for (const chart::SolunarPeriod& period : d.periods)
        underfoot_majors += period.event == chart::ActivityFactor::MoonUnderfoot ? 1 : 0;
    EXPECT_EQ(underfoot_majors, 2);
}

TEST(DaySummary, RunsFromTheLastDayOfTheYearIntoTheNext) {
    std::vector<chart::DaySummary> days =
        chart::summarizeDays(concord(), date(1994, 12, 30), 4, Eastern);
    ASSERT_EQ(days.size(), 4U);
    EXPECT_EQ(days[2].date, date(1995, 1, 1));
    for (std::size_t i = 1; i < days.size(); ++i) {
        // Each day starts exactly where the one before ended, so the run has no gap or overlap,
        // even at the year boundary.
        EXPECT_EQ(days[i].midnight, days[i - 1].nextMidnight);
        ASSERT_TRUE(days[i].sunrise);
        EXPECT_NEAR(static_cast<double>(*days[i].sunrise - *days[i - 1].sunrise), 24.0 * Hour,
                    Minute);
    }
    // The phase runs on across the new year: new moon fell on 1 January 1995.
    EXPECT_EQ(days[2].phase, astronomy::MoonPhase::New);
    EXPECT_LT(days[2].litFraction, 0.01);
}

TEST(DaySummary, CoastalHighsAndLowsAreTheTurnsOfTheChartsTide) {
    const chart::ChartPlace place = doverPoint();
    const year_month_day start = date(1994, 5, 10);
    std::vector<chart::DaySummary> days = chart::summarizeDays(place, start, 1, Eastern);
    const chart::DaySummary& d = days[0];
    // About two highs and two lows in a day, alternating.
    ASSERT_GE(d.tides.size(), 3U);
    // The upper bound catches false turns, such as a small ripple taken for a high and a low.
    ASSERT_LE(d.tides.size(), 4U);
    // The chart's own column heights at the place: each extreme stands at a column that is
    // higher (or lower) than both neighbours, within one column, at the same height.
    tides::TideWork work = tides::prepareTides(tides::BuiltInStation, 130, start);
    std::vector<float> feet;
    // The heights come one per call in column order, so feet[0] belongs to column 1 and the loop
    // must not skip a call.
    for (int c = 1; c <= chart::LastSweepColumn; ++c)
        feet.push_back(tides::nextTideHeight(work) * 0.7f);
    const chart::UtcSeconds first_column = chart::firstColumnInstant(
        chart::startDayMidnight(start, platform::zoneOffsetSecondsWest(Eastern)));
    for (std::size_t i = 0; i < d.tides.size(); ++i) {
        SCOPED_TRACE(i);
        const chart::TideExtreme& tide = d.tides[i];
        if (i > 0) {
            EXPECT_NE(tide.high, d.tides[i - 1].high);
        }
        // The index counts columns from the first one, starting at 0. A turn 36300 s after
        // first_column gives 100.83, which rounds to 101. The local day spans indexes 70 to 310 in
        // May, so the neighbours read below stay inside the vector.
        const auto column =
            static_cast<std::size_t>(std::lround((tide.time - first_column) / 360.0));
        // The true turn can fall between two columns, so the highest (or lowest) of the rounded
        // column and its two neighbours stands for it.
        float nearest = feet[column];
        for (std::size_t k = column - 1; k <= column + 1; ++k)
            nearest = tide.high ? std::max(nearest, feet[k]) : std::min(nearest, feet[k]);
        EXPECT_NEAR(tide.height_ft, nearest, 0.01f);
        EXPECT_GE(tide.time, d.midnight);
        EXPECT_LT(tide.time, d.nextMidnight);
    }
}

TEST(DaySummary, BestTimesAreSeparateStretchesAboveTheThresholdWithReasons) {
    std::vector<chart::DaySummary> days =
        chart::summarizeDays(concord(), date(1994, 6, 20), 7, Eastern);
    int count = 0;
    for (const chart::DaySummary& d : days) {
        for (std::size_t i = 0; i < d.bestTimes.size(); ++i) {
            const chart::BestTime& best = d.bestTimes[i];
            EXPECT_GE(best.score, chart::BestTimeThreshold);
            // The peak may coincide with the start of a stretch but must come before its end.
            EXPECT_LE(best.start, best.peak);
            EXPECT_LT(best.peak, best.end);
            // Only the peak is held to the day; the start and end are not checked against
            // midnight.
            EXPECT_GE(best.peak, d.midnight);
            EXPECT_LT(best.peak, d.nextMidnight);
            EXPECT_FALSE(best.reasons.empty());
            // Stretches that touch are one: the next starts after this one ends.
            if (i > 0) {
                EXPECT_GT(best.start, d.bestTimes[i - 1].end);
            }
            ++count;
        }
    }
    EXPECT_GT(count, 7);
    // Near full moon and midsummer, dawn is the best time of 23 June: moonset and sunrise.
    const std::vector<chart::BestTime>& best = days[3].bestTimes;
    // Finds the stretch with the highest score, since the list is ordered by time and not by
    // score.
    const chart::BestTime& dawn = *std::max_element(
        best.begin(), best.end(),
        [](const chart::BestTime& a, const chart::BestTime& b) { return a.score < b.score; });
    EXPECT_EQ(local(dawn.peak).hour, 5);
    for (chart::ActivityFactor factor :
         {chart::ActivityFactor::Sunrise, chart::ActivityFactor::Moonset,
          chart::ActivityFactor::Phase})
        EXPECT_NE(std::find(dawn.reasons.begin(), dawn.reasons.end(), factor), dawn.reasons.end())
            << chart::activityFactorName(factor);
}

TEST(DaySummary, TheSharedColumnClockIsEachChartsOwn) {
    // Across both daylight switches of 2026 in Eastern time, and Lord Howe Island's half-hour
    // switch, every chart's slice of the run equals its own column clock; the run is long
    // enough to be made in several pieces.
    struct Case {
        platform::TimeZone zone;
        year_month_day first;
    };
    const Case cases[] = {
        {                                        Eastern, date(2026,  3,  5)},
        {                                        Eastern, date(2026, 10, 29)},
        {platform::timeZoneFromTz("Australia/Lord_Howe"), date(2026,  4,  2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<unsigned>(c.first.month()));
        const chart::UtcSeconds first_column =
            chart::UtcSeconds{std::chrono::sys_days{c.first}.time_since_epoch().count()} * 86400 +
            platform::zoneOffsetSecondsWest(c.zone) - 8 * Hour;
        const int charts = 25;
        const std::vector<chart::ColumnTime> run =
            chart::columnClockRun(first_column, charts, c.zone);
        for (int i = 0; i < charts; ++i) {
            const auto own = chart::columnClock(
                static_cast<platform::Instant>(first_column + i * 86400), c.zone);
            for (int k = 1; k <= chart::LastSweepColumn; ++k) {
                const chart::ColumnTime& shared = run[static_cast<std::size_t>(i * 240 + k)];
                const chart::ColumnTime& expected = own[static_cast<std::size_t>(k)];
                ASSERT_TRUE(shared.hour == expected.hour && shared.minute == expected.minute)
                    << "chart " << i << " column " << k;
            }
        }
    }
}

// A day starts at 1. Phase adds one point within 25 of new or full and two within 10, nearness
// adds one from 0.8 up, and a period near the sun's rise or set adds one. The limits are inclusive
// and the sum is capped at 4: {0, 1, true} makes 1 + 2 + 1 + 1 = 5 and rates 4.
TEST(DayRating, PointsAndTheirBoundaries) {
    struct Case {
        float phase;
        float nearness;
        bool sun;
        int rating;
    };
    constexpr Case cases[] = {
        { 50.0f,  0.5f, false, 1}, // quarter moon, nothing else
        { 25.1f,  0.5f, false, 1},
        { 25.0f,  0.5f, false, 2}, // within 25 % of new
        { 10.1f,  0.5f, false, 2},
        { 10.0f,  0.5f, false, 3}, // within 10 %: two points
        { 90.0f,  0.5f, false, 3}, // and of full
        { 74.9f,  0.5f, false, 1},
        { 50.0f,  0.8f, false, 2}, // near perigee
        { 50.0f, 0.79f, false, 1},
        { 50.0f,  0.5f,  true, 2}, // a period near sunrise or sunset
        {  0.0f,  1.0f,  true, 4}, // five points, at most 4
        {100.0f,  0.0f,  true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phase << " " << c.nearness << " " << c.sun);
        EXPECT_EQ(chart::rateDay({c.phase, c.nearness, c.sun}), c.rating);
    }
    EXPECT_EQ(chart::ratingName(1), "poor");
    EXPECT_EQ(chart::ratingName(4), "best");
}

// Half a minute rounds to the later minute on both sides of zero: 30 gives 60, -30 gives 0 and -90
// gives -60. Division that truncates toward zero would break the negative cases, turning -31 into
// 0 instead of -60.
TEST(DaySummary, NearestMinuteRoundsTheSameBeforeAndAfter1970) {
    struct Case {
        chart::UtcSeconds t;
        chart::UtcSeconds minute;
    };
    for (const Case c : {
             Case{        0,         0},
             Case{       29,         0},
             Case{       30,        60},
             Case{       89,        60},
             Case{       -1,         0},
             Case{      -30,         0},
             Case{      -31,       -60},
             Case{      -90,       -60},
             Case{      -91,      -120},
             Case{-14182970, -14182980}
    })
        EXPECT_EQ(chart::nearestMinute(c.t), c.minute) << c.t;
}

} // namespace

namespace {

// A run of days on one thread and cut into parts on several gives the very same days: a day
// takes nothing from the one computed before it on its thread (coast and inland, a run across
// both clock changes and a new year).
TEST(DaySummary, ARunIsTheSameOnAnyNumberOfThreads) {
    for (const chart::ChartPlace& place : {concord(), doverPoint()}) {
        SCOPED_TRACE(place.name);
        const std::vector<chart::DaySummary> alone =
            chart::summarizeDays(place, date(2025, 12, 20), 100, Eastern, 1);
        ASSERT_EQ(alone.size(), 100U);
        for (unsigned threads : {2U, 3U, 7U}) {
            SCOPED_TRACE(threads);
            const std::vector<chart::DaySummary> parted =
                chart::summarizeDays(place, date(2025, 12, 20), 100, Eastern, threads);
            ASSERT_EQ(parted.size(), alone.size());
            for (std::size_t i = 0; i < alone.size(); ++i)
                EXPECT_TRUE(parted[i] == alone[i]) << "day " << i;
        }
    }
}

float highestScore(const chart::DaySummary& day) {
    float highest = 0;
    for (const chart::BestTime& best : day.bestTimes)
        highest = std::max(highest, best.score);
    return highest;
}

TEST(DaySummary, FallBackDaysScoreLikeTheirNeighboursAndSayWhichHourTheyMean) {
    // The 25-hour day of every year 1990-2030: its repeated hour once stacked the windows of
    // both passes of the clock (1994-10-30 scored 18.2 beside days of 8.8 and 5.6).
    int fallBackDays = 0;
    for (int y = 1990; y <= 2030; ++y) {
        SCOPED_TRACE(y);
        const std::vector<chart::DaySummary> days =
            chart::summarizeDays(concord(), date(y, 10, 20), 22, Eastern);
        for (std::size_t i = 1; i + 1 < days.size(); ++i) {
            const chart::DaySummary& day = days[i];
            if (day.nextMidnight - day.midnight != 25 * Hour)
                continue;
            ++fallBackDays;
            const float neighbours = std::max(highestScore(days[i - 1]), highestScore(days[i + 1]));
            EXPECT_LE(highestScore(day), 1.5f * neighbours);
            for (const chart::SolunarPeriod& period : day.periods) {
                const chart::UtcSeconds half =
                    period.kind == chart::PeriodKind::Major ? Hour : 30 * Minute;
                EXPECT_EQ(period.end - period.start, 2 * half);
                // A period in the repeated hour reads as two times, each with its zone.
                EXPECT_NE(chart::dayClockText(Eastern, period.start, day.date),
                          chart::dayClockText(Eastern, period.end, day.date));
            }
        }
    }
    EXPECT_EQ(fallBackDays, 41);
}

TEST(DayClockText, MarksOtherDaysAndTheRepeatedHour) {
    const chart::DaySummary oct30 =
        chart::summarizeDays(concord(), date(1994, 10, 30), 1, Eastern).front();
    struct Row {
        chart::UtcSeconds afterMidnight; // seconds after the row's local midnight
        const char* text;
    };
    constexpr Row rows[] = {
        {           -49 * Minute, "(-1) 23:11"},
        {                      0,      "00:00"},
        { 1 * Hour + 58 * Minute,  "01:58 EDT"}, // the first pass of 01:00-02:00
        { 2 * Hour + 58 * Minute,  "01:58 EST"}, // the second
        {               3 * Hour,      "02:00"},
        {     25 * Hour - Minute,      "23:59"},
        {25 * Hour + 42 * Minute, "(+1) 00:42"},
        {             -25 * Hour, "(-2) 23:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(chart::dayClockText(Eastern, oct30.midnight + row.afterMidnight, oct30.date),
                  row.text);
    }
    // A day without a switch has no repeated hour.
    const chart::UtcSeconds july = oct30.midnight - 100 * 24 * Hour;
    for (chart::UtcSeconds t = july; t < july + 24 * Hour; t += 30 * Minute)
        EXPECT_FALSE(chart::clockRepeats(Eastern, t));
}

} // namespace
