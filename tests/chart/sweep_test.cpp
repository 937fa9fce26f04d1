#include "chart/chart.h"

#include <gtest/gtest.h>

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

class Sweep : public ::testing::Test {
  protected:
    std::array<DayAstronomy, 4> days{quietDay(), quietDay(), quietDay(), quietDay()};
    std::array<ColumnTime, chart::ChartColumns> clock = standardClock();
    ActivityCurve curve{};
    Recorder painter;

    void run(std::function<float()> tide = {}, float factor = 0) {
        curve.fill(0.0f);
        chart::sweepColumns({days, clock, std::move(tide), factor, {}, 0.0f, {}}, curve, painter);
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

TEST_F(Sweep, MoonRunOpenAtColumnOneGetsItsRiseWindowThere) {
    days[0].moonRise = 10.0;
    days[0].moonSet = 20.0; // up at 16:00 (column 1) until 20:00 (column 41)
    days[0].moonNearness = 1.0f;
    run();
    ASSERT_EQ(painter.moonRuns.size(), 1u);
    EXPECT_EQ(painter.moonRuns[0], std::make_tuple(1, 42, 0, 0));
    EXPECT_EQ(painter.moonBars, 41);
    // Rise 1..8 (the window's left half falls off the chart): (1/2 + 0.25) * 6 = 4.5.
    // Set 34..49: (1/2 + 0.5) * 5 = 5. Upper transit around (1 + 42) / 2 = 21, 13..28: 3.
    EXPECT_FLOAT_EQ(extra(0), 0.0f);
    EXPECT_FLOAT_EQ(extra(1), 4.5f);
    EXPECT_FLOAT_EQ(extra(8), 4.5f);
    EXPECT_FLOAT_EQ(extra(12), 0.0f);
    EXPECT_FLOAT_EQ(extra(13), 3.0f);
    EXPECT_FLOAT_EQ(extra(28), 3.0f);
    EXPECT_FLOAT_EQ(extra(29), 0.0f);
    EXPECT_FLOAT_EQ(extra(33), 0.0f);
    EXPECT_FLOAT_EQ(extra(34), 5.0f);
    EXPECT_FLOAT_EQ(extra(49), 5.0f);
    EXPECT_FLOAT_EQ(extra(50), 0.0f);
}

TEST_F(Sweep, MoonRunsAcrossMidnightAndTheSentinels) {
    days[0].moonRise = 22.0; // rises at column 61 ...
    days[0].moonSet = 24.0;  // ... and finds no set that day
    days[1].moonRise = 0.0;  // no rise on day 1: still up from the night before
    days[1].moonSet = 9.0;
    days[2].moonRise = 23.0; // rise after set: up before 10:00 and after 23:00
    days[2].moonSet = 10.0;
    days[3].moonRise = 0.0;
    days[3].moonSet = 11.0;
    days[0].moonNearness = 0.0f;
    days[1].moonNearness = 1.0f;
    days[2].moonNearness = 0.5f;
    run();
    // One run through the first midnight, one morning run, one through the last midnight that
    // the last column ends.
    ASSERT_EQ(painter.moonRuns.size(), 3u);
    EXPECT_EQ(painter.moonRuns[0], std::make_tuple(61, 172, 0, 1));
    EXPECT_EQ(painter.moonRuns[1], std::make_tuple(321, 421, 2, 2));
    EXPECT_EQ(painter.moonRuns[2], std::make_tuple(552, 638, 2, 3));
    // First run: rise window 53..68 by the nearness of its day 0 (0.25 * 6 = 1.5); set window
    // 164..179 by that of day 1 (1 * 5); upper transit around 116 (1 * 6).
    EXPECT_FLOAT_EQ(extra(52), 0.0f);
    EXPECT_FLOAT_EQ(extra(53), 1.5f);
    EXPECT_FLOAT_EQ(extra(116), 6.0f);
    EXPECT_FLOAT_EQ(extra(170), 5.0f);
    // Second run, nearness 0.5 at both ends: its lower transit lies midway between the previous
    // set (172) and this rise (321), around 246, with (1 - 0.25) * 5.
    EXPECT_FLOAT_EQ(extra(237), 0.0f);
    EXPECT_FLOAT_EQ(extra(238), 3.75f);
    EXPECT_FLOAT_EQ(extra(253), 3.75f);
    EXPECT_FLOAT_EQ(extra(254), 0.0f);
    // Third run ends at the last column: its set window reaches 630..645, cut at 639, and
    // takes the nearness of the day it ends on.
    EXPECT_FLOAT_EQ(extra(639), 3.75f);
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
    const chart::SweepInput input{
        days, clock, {   },
          0.0f, current, -10.0f, { 0.6f,0.9f}
    };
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
