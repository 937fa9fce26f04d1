#include "chart/chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using astronomy::DayAstronomy;
using chart::ActivityCurve;
using chart::ColumnTime;

// The local clock of a chart in standard time: column 1 is 16:00 of day 0.
std::array<ColumnTime, chart::ChartColumns> standardClock() {
    std::array<ColumnTime, chart::ChartColumns> clock{};
    for (int c = 1; c <= chart::LastSweepColumn; ++c) {
        const int minutes = (16 * 60 + (c - 1) * 6) % (24 * 60);
        clock[static_cast<std::size_t>(c)] = {minutes / 60, minutes % 60};
    }
    return clock;
}

// A quarter moon that never rises in a sun that never rises: a base of 0.5 and nothing else.
DayAstronomy quietDay() {
    DayAstronomy day;
    day.sunRise = 25.0;
    day.sunSet = 25.0;
    day.moonRise = 25.0;
    day.moonSet = 26.0; // rise before set, both after the end of the day
    day.phasePercent = 25.0f;
    day.moonNearness = 0.5f;
    return day;
}

struct Recorder : chart::SweepPainter {
    std::vector<std::tuple<int, int, int, int>> moonRuns;
    std::vector<std::tuple<int, int, int>> sunRuns;
    std::vector<std::tuple<int, int, int>> hourMarks;
    std::vector<int> turns;
    int runLines = 0;
    int moonBars = 0;
    int sunBars = 0;
    int columns = 0;
    void column(int) override { ++columns; }
    void hourMark(int c, int hour, int day) override { hourMarks.emplace_back(c, hour, day); }
    void moonBar(int) override { ++moonBars; }
    void sunBar(int) override { ++sunBars; }
    void moonRunTexts(int s, int c, int ds, int d) override { moonRuns.emplace_back(s, c, ds, d); }
    void sunRunTexts(int s, int c, int d) override { sunRuns.emplace_back(s, c, d); }
    void tideRunLine(int, int) override { ++runLines; }
    void tideTurnMark(int c) override { turns.push_back(c); }
};

// Column 1 of the test charts: 16:00 of day 0, whose midnight is the instant 0.
constexpr platform::Instant FirstColumn = 16 * 3600;

// The rises and sets of the days on their standard clock (day i's midnight at i days), the
// sentinels and hours off the day left out. The moon, and with padSun the sun, set long
// before the chart, so that a body without events on these days stays down.
chart::SkyEvents eventsOf(std::span<const DayAstronomy> days, int firstDay, bool padSun) {
    chart::SkyEvents events;
    events.moon.push_back({-10.0 * 86400, false});
    if (padSun)
        events.sun.push_back({-10.0 * 86400, false});
    for (std::size_t i = 0; i < days.size(); ++i) {
        const double midnight = (firstDay + static_cast<double>(i)) * 86400;
        auto add = [midnight](std::vector<chart::SkyEvent>& list, double hours, double none,
                              bool rise) {
            if (hours != none && hours >= 0.0 && hours < 24.0)
                list.push_back({midnight + hours * 3600, rise});
        };
        add(events.moon, days[i].moonRise, astronomy::NoRise, true);
        add(events.moon, days[i].moonSet, astronomy::NoSet, false);
        add(events.sun, days[i].sunRise, astronomy::NoRise, true);
        add(events.sun, days[i].sunSet, astronomy::NoSet, false);
    }
    auto byTime = [](const chart::SkyEvent& a, const chart::SkyEvent& b) { return a.at < b.at; };
    std::sort(events.moon.begin(), events.moon.end(), byTime);
    std::sort(events.sun.begin(), events.sun.end(), byTime);
    return events;
}

class Sweep : public ::testing::Test {
  protected:
    std::array<DayAstronomy, 4> days{quietDay(), quietDay(), quietDay(), quietDay()};
    // The day before day 0 and the day after day 3, whose events only end open runs.
    DayAstronomy before = quietDay();
    DayAstronomy after = quietDay();
    bool sunWithoutEvents = false; // no sunrise or sunset at all: up throughout
    std::array<ColumnTime, chart::ChartColumns> clock = standardClock();
    ActivityCurve curve{};
    Recorder painter;

    void run(std::function<float()> tide = {}, float factor = 0) {
        curve.fill(0.0f);
        const std::array<DayAstronomy, 6> six = {before, days[0], days[1], days[2], days[3], after};
        const chart::SkyEvents events = eventsOf(six, -1, !sunWithoutEvents);
        chart::SweepInput input{days, clock, std::move(tide), factor, {}, 0.0f, {}};
        input.firstColumn = FirstColumn;
        input.events = &events;
        chart::sweepColumns(input, curve, painter);
    }
    // The curve minus the base of 0.5 a column (columns 1..638).
    float extra(int c) const {
        const float base = c >= 1 && c <= chart::LastSweepColumn ? 0.5f : 0.0f;
        return curve[static_cast<std::size_t>(c)] - base;
    }
};

TEST(DayBase, PhaseAndSeasonTerms) {
    struct Row {
        float phase;
        double rise, set;
        float base;
    };
    constexpr Row rows[] = {
        {100.0f, 5.0, 19.0, 3.0f}, // full moon, 14 hours of daylight: 1 + 2
        { 50.0f, 7.5, 16.5, 0.0f}, // quarter moon, 9 hours: no season term
        {  0.0f, 6.0, 18.0, 2.0f}, // new moon, 12 hours
        { 75.0f, 6.0, 16.0, 0.5f},
        { 25.0f, 6.0, 16.0, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.phase);
        DayAstronomy day;
        day.phasePercent = row.phase;
        day.sunRise = row.rise;
        day.sunSet = row.set;
        EXPECT_FLOAT_EQ(chart::dayBaseActivity(day), row.base);
    }
}

TEST_F(Sweep, BaseOnlyAndTheDayChanges) {
    days[1].phasePercent = 100.0f; // base 1 from the first midnight on
    run();
    EXPECT_EQ(painter.columns, 638);
    EXPECT_FLOAT_EQ(curve[80], 0.5f);
    EXPECT_FLOAT_EQ(curve[81], 0.5f); // the column of the day change keeps the old base
    EXPECT_FLOAT_EQ(curve[82], 1.0f);
    EXPECT_FLOAT_EQ(curve[321], 1.0f);
    EXPECT_FLOAT_EQ(curve[322], 0.5f);
    EXPECT_EQ(curve[0], 0.0f);
    EXPECT_EQ(curve[639], 0.0f);
    // Even hours only; the midnights carry the new day index.
    ASSERT_FALSE(painter.hourMarks.empty());
    EXPECT_EQ(painter.hourMarks.front(), std::make_tuple(1, 16, 0));
    EXPECT_EQ(painter.hourMarks[1], std::make_tuple(21, 18, 0));
    int midnights = 0;
    for (const auto& [c, hour, day] : painter.hourMarks) {
        if (hour == 0) {
            ++midnights;
            EXPECT_EQ(c, 81 + 240 * (day - 1));
        }
    }
    EXPECT_EQ(midnights, 3);
    EXPECT_TRUE(painter.moonRuns.empty());
    EXPECT_TRUE(painter.sunRuns.empty());
}

TEST_F(Sweep, AMoonRunOpenAtColumnOneCountsFromItsTrueRise) {
    // Up at 16:00 (column 1) until 20:00 (column 41, down from 42), nearness 1: set window
    // 34..49 of (1/2 + 0.5) * 5 = 5 in every case. The rise, on day 0 or the day before, is
    // where the rise window and the upper transit count from: (1/2 + 0.25) * 6 = 4.5 and
    // (1 - 1/2) * 6 = 3; windows before column 1 are cut there.
    struct Row {
        const char* what;
        double riseBefore, riseDay0; // hours on the day before day 0 and on day 0
        int firstRise, lastRise;     // the rise window on the chart (0 0: none)
        int firstUpper, lastUpper;   // the upper transit's window on the chart
    };
    constexpr Row rows[] = {
  // 10:00 is column -59: both windows lie before the chart.
        {       "morning rise", astronomy::NoRise,              10.0, 0, 0,  0,  0},
 // 15:30 is column -4 (15:36): rise -12..3, upper around (-4 + 42) / 2 = 19.
        {   "rise just before", astronomy::NoRise,              15.5, 1, 3, 11, 26},
 // 23:00 the day before (column -169): the transit lies before the chart too.
        {"rose the day before",              23.0, astronomy::NoRise, 0, 0,  0,  0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        painter = Recorder();
        before.moonRise = row.riseBefore;
        days[0].moonRise = row.riseDay0;
        days[0].moonSet = 20.0;
        days[0].moonNearness = 1.0f;
        run();
        ASSERT_EQ(painter.moonRuns.size(), 1u);
        // The texts stay at the chart's edge.
        EXPECT_EQ(painter.moonRuns[0], std::make_tuple(1, 42, 0, 0));
        EXPECT_EQ(painter.moonBars, 41);
        for (int c = 0; c <= 60; ++c) {
            SCOPED_TRACE(c);
            float expected = c >= 34 && c <= 49 ? 5.0f : 0.0f;
            if (c >= 1 && c >= row.firstRise && c <= row.lastRise)
                expected += 4.5f;
            if (c >= 1 && c >= row.firstUpper && c <= row.lastUpper)
                expected += 3.0f;
            EXPECT_FLOAT_EQ(extra(c), expected);
        }
    }
}

TEST_F(Sweep, MoonRunsAcrossMidnightAndAtTheLastColumn) {
    days[0].moonRise = 22.0; // rises at column 61 ...
    days[0].moonSet = 24.0;  // ... and finds no set that day
    days[1].moonRise = 21.0; // sets 09:00, rises again 21:00 (column 291)
    days[1].moonSet = 9.0;
    days[2].moonRise = 23.0; // sets 10:00, rises 23:00 (column 551)
    days[2].moonSet = 10.0;
    days[3].moonRise = 0.0; // still up at the last column; sets at 11:00, after the chart
    days[3].moonSet = 11.0;
    days[0].moonNearness = 0.0f;
    days[1].moonNearness = 1.0f;
    days[2].moonNearness = 0.5f;
    run();
    // A set's own column still counts as up: each run ends at the column after it.
    ASSERT_EQ(painter.moonRuns.size(), 3u);
    EXPECT_EQ(painter.moonRuns[0], std::make_tuple(61, 172, 0, 1));
    EXPECT_EQ(painter.moonRuns[1], std::make_tuple(291, 422, 1, 2));
    EXPECT_EQ(painter.moonRuns[2], std::make_tuple(551, 638, 2, 3));
    struct Window {
        int first, last;
        float amount;
    };
    constexpr Window windows[] = {
  // First run: rise by the nearness of day 0 (0.25 * 6), set by that of day 1 (1 * 5),
  // upper transit around (61 + 172) / 2 = 116 (1 * 6).
        { 53,  68,  1.5f},
        {164, 179,  5.0f},
        {108, 123,  6.0f},
 // Second run, nearness 1 at its rise and 0.5 at its set: lower transit midway between
  // the previous set (172) and this rise (291), around 231 ((1 - 0.5) * 5).
        {283, 298,  4.5f},
        {414, 429, 3.75f},
        {348, 363,  3.0f},
        {223, 238,  2.5f},
 // Third run, open at the last column: it ends where the moon truly sets, 11:00 of
  // day 3 (column 672), so its set window lies after the chart and its upper transit
  // around (551 + 672) / 2 = 611; lower transit around (551 + 422) / 2 = 486.
        {543, 558,  3.0f},
        {603, 618,  4.5f},
        {478, 493, 3.75f},
    };
    for (int c = 0; c <= 639; ++c) {
        SCOPED_TRACE(c);
        float expected = 0.0f;
        for (const Window& w : windows)
            if (c >= w.first && c <= w.last)
                expected += w.amount;
        EXPECT_FLOAT_EQ(extra(c), expected);
    }
}

TEST_F(Sweep, UpOrDownGoesByInstantsOnAFallBackDay) {
    // Day 1 repeats its hour 01:00-02:00: the clock of columns 91..100 (01:00-01:54 daylight)
    // reads again at 101..110 (standard), and everything after is an hour later on the clock.
    for (int c = 101; c <= chart::LastSweepColumn; ++c) {
        const int minutes = (16 * 60 + (c - 11) * 6) % (24 * 60);
        clock[static_cast<std::size_t>(c)] = {minutes / 60, minutes % 60};
    }
    // The moon rises at the instant of column 96 (01:28 on the first pass of the hour: the
    // clock reads 01:30 there and again at column 106) and sets at that of column 211.
    days[1].moonRise = 1.0 + 28.0 / 60.0;
    days[1].moonSet = 13.0;
    run();
    ASSERT_EQ(clock[96].hour * 60 + clock[96].minute, clock[106].hour * 60 + clock[106].minute);
    // One run, whatever the clock reads twice: the clock's hours would open it, end it when
    // the clock goes back, and open it again.
    ASSERT_EQ(painter.moonRuns.size(), 1u);
    EXPECT_EQ(painter.moonRuns[0], std::make_tuple(96, 212, 1, 1));
    EXPECT_EQ(painter.moonBars, 116);
}

TEST_F(Sweep, SunWindowsAtRunEnds) {
    // Ten hours of daylight add no season term, so the base stays 0.5.
    days[0].sunRise = 8.0; // up at column 1: no sunrise window when the run ends
    days[0].sunSet = 18.0;
    days[1].sunRise = 8.0; // column 81 + 80
    days[1].sunSet = 18.0;
    days[3].sunRise = 5.0; // column 561 + 50, still up after the last column
    days[3].sunSet = 15.0;
    run();
    ASSERT_EQ(painter.sunRuns.size(), 1u); // the first run ends at column 22, too early for texts
    EXPECT_EQ(painter.sunRuns[0], std::make_tuple(161, 262, 1));
    // First run: sunset window 17..27 only.
    EXPECT_FLOAT_EQ(extra(1), 0.0f);
    EXPECT_FLOAT_EQ(extra(16), 0.0f);
    EXPECT_FLOAT_EQ(extra(17), 2.0f);
    EXPECT_FLOAT_EQ(extra(27), 2.0f);
    EXPECT_FLOAT_EQ(extra(28), 0.0f);
    // Second run: sunrise 156..166 and sunset 257..267.
    EXPECT_FLOAT_EQ(extra(155), 0.0f);
    EXPECT_FLOAT_EQ(extra(156), 5.0f);
    EXPECT_FLOAT_EQ(extra(166), 5.0f);
    EXPECT_FLOAT_EQ(extra(167), 0.0f);
    EXPECT_FLOAT_EQ(extra(257), 2.0f);
    EXPECT_FLOAT_EQ(extra(267), 2.0f);
    EXPECT_FLOAT_EQ(extra(268), 0.0f);
    // The run open at the end gets its sunrise window after the sweep.
    EXPECT_FLOAT_EQ(extra(605), 0.0f);
    EXPECT_FLOAT_EQ(extra(606), 5.0f);
    EXPECT_FLOAT_EQ(extra(616), 5.0f);
    EXPECT_FLOAT_EQ(extra(617), 0.0f);
}

TEST_F(Sweep, SunUpThroughoutGetsItsRiseWindowAtColumnOneAfterTheSweep) {
    sunWithoutEvents = true; // a polar day: no sunrise or sunset for days on end
    for (auto& day : days) {
        day.sunRise = 0.0;
        day.sunSet = 24.0;
    }
    run();
    EXPECT_EQ(painter.sunBars, 638);
    EXPECT_TRUE(painter.sunRuns.empty());
    // Columns 0..6: column 0 is touched too, though the sweep never rates it.
    const float base = chart::dayBaseActivity(days[0]);
    EXPECT_FLOAT_EQ(curve[0], 5.0f);
    EXPECT_FLOAT_EQ(curve[6], base + 5.0f);
    EXPECT_FLOAT_EQ(curve[7], base);
}

TEST_F(Sweep, TideBonusesAtMidTideNotAtSlack) {
    struct Row {
        const char* name;
        float feetPerColumn;
        float bonus;
    };
    // With 30 rows a foot (factor -30), 0.1 ft a column moves 3 rows: fast; 0.02 ft moves
    // 0.6 rows: slack.
    constexpr Row rows[] = {
        { "flow",  0.1f, 5.0f},
        {  "ebb", -0.1f, 3.0f},
        {"slack", 0.02f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int column = 0;
        painter = Recorder{};
        run([&] { return 20.0f + row.feetPerColumn * static_cast<float>(++column); }, -30.0f);
        EXPECT_FLOAT_EQ(extra(20), 0.0f); // the first 20 columns never get a bonus
        EXPECT_FLOAT_EQ(extra(21), row.bonus);
        EXPECT_FLOAT_EQ(extra(400), row.bonus);
        EXPECT_EQ(painter.runLines, row.bonus > 0 ? 638 - 20 : 0);
        EXPECT_TRUE(painter.turns.empty());
    }
}

TEST_F(Sweep, TideTurnMarksAtHighAndLowWater) {
    // A 12.4-hour tide: high water at column 100, low water about 62 columns before and after.
    int column = 0;
    run(
        [&] {
            ++column;
            return 5.0f + 4.0f * static_cast<float>(std::cos((column - 100) * 3.14159265 / 62.1));
        },
        -20.0f);
    ASSERT_GE(painter.turns.size(), 3u);
    EXPECT_NEAR(painter.turns[0], 38, 1);
    EXPECT_EQ(painter.turns[1], 100);
    EXPECT_NEAR(painter.turns[2], 162, 1);
}

} // namespace

namespace {

// A current of 2 kn amplitude and a 12.4-hour period, flood positive, in place of the tide:
// the flood earns 5 while above 0.6 kn, the ebb 3 while below -0.9 kn, and every slack marks
// the column before it.
TEST_F(Sweep, ACurrentEarnsItsFlowAndEbbAboveAThirdOfItsMeanStrongest) {
    std::vector<float> knots;
    for (int c = 1; c <= chart::LastSweepColumn; ++c)
        knots.push_back(2.0f * std::sin(2.0f * 3.14159265f * static_cast<float>(c) / 124.0f));
    std::size_t next = 0;
    const std::function<float()> current = [&knots, &next] { return knots[next++]; };
    chart::SweepInput input{
        days, clock, {   },
          0.0f, current, -10.0f, { 0.6f,0.9f}
    };
    // Neither the sun nor the moon rises on these days.
    const std::array<DayAstronomy, 6> six = {before, days[0], days[1], days[2], days[3], after};
    const chart::SkyEvents events = eventsOf(six, -1, true);
    input.firstColumn = FirstColumn;
    input.events = &events;
    curve.fill(0.0f);
    chart::sweepColumns(input, curve, painter);
    EXPECT_EQ(next, knots.size());
    int flood_columns = 0;
    int ebb_columns = 0;
    for (int c = 21; c <= chart::LastSweepColumn; ++c) {
        SCOPED_TRACE(c);
        const float v = knots[static_cast<std::size_t>(c - 1)];
        const float expected = v > 0.6f ? 5.0f : v < -0.9f ? 3.0f : 0.0f;
        EXPECT_FLOAT_EQ(extra(c), expected);
        flood_columns += v > 0.6f ? 1 : 0;
        ebb_columns += v < -0.9f ? 1 : 0;
    }
    EXPECT_EQ(painter.runLines, flood_columns + ebb_columns);
    EXPECT_GT(flood_columns, ebb_columns); // the ebb's threshold is the higher
    // Slacks every 62 columns: at 62, 124, ... (the sign changes after each).
    ASSERT_FALSE(painter.turns.empty());
    for (std::size_t i = 1; i < painter.turns.size(); ++i)
        EXPECT_NEAR(painter.turns[i] - painter.turns[i - 1], 62, 1);
    // The first 20 columns earn nothing, as for the tide.
    for (int c = 1; c <= 20; ++c)
        EXPECT_FLOAT_EQ(extra(c), 0.0f);
}

TEST(CurrentChart, ScaleAndBonusSpeedsOfAStation) {
    const currents::CurrentStation* bridge = currents::findCurrentStation("PIR0705");
    ASSERT_NE(bridge, nullptr);
    chart::ChartPlace place;
    place.tidePlace = true;
    place.currentStation = bridge;
    // Mean flow and amplitudes add up to 5.4 kn: a scale of 6 kn either way.
    EXPECT_FLOAT_EQ(chart::chartScaleTop(chart::ChartMode::CoastalTide, place), 6.0f);
    const chart::CurrentBonusSpeeds bonus = chart::currentBonusSpeeds(*bridge, 1994);
    const currents::StrongestMeans means = currents::meanStrongest(*bridge, 1994);
    EXPECT_FLOAT_EQ(bonus.floodKnots, static_cast<float>(means.floodKnots / 3.0));
    EXPECT_FLOAT_EQ(bonus.ebbKnots, static_cast<float>(means.ebbKnots / 3.0));
    EXPECT_GT(bonus.floodKnots, 0.6f);
    EXPECT_LT(bonus.ebbKnots, 1.2f);
    // The chart's columns are the station's speeds every six minutes.
    const auto speeds = chart::currentColumnKnots(*bridge, 1751313600); // 2025-06-30T20:00:00Z
    ASSERT_EQ(speeds.size(), static_cast<std::size_t>(chart::LastSweepColumn));
    const currents::ReferenceModel model = currents::prepareReferenceModel(*bridge, 2025);
    EXPECT_FLOAT_EQ(speeds[10], static_cast<float>(currents::referenceKnots(
                                    model, std::chrono::sys_seconds{std::chrono::seconds{
                                               1751313600 + 10 * chart::ColumnSeconds}})));
}

} // namespace
