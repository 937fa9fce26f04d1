/*
 * Checks tide prediction from its tables up to whole charts. A station and a day go through
 * prepareTides, which leaves a work record with a running phase per constituent in use. Successive
 * nextTideHeight calls return heights a tenth of an hour apart and move that record on, so they
 * must be made in column order, and a second pass needs a fresh record. referenceHeight computes
 * the same tide in double precision as the yardstick. findTideTurns then picks highs and lows out
 * of the column heights, and nextTideHeights has to reproduce the column-by-column results
 * exactly.
 */
#include "tides/tides.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "date/calendar.h"

namespace {

// Columns are 0.1 h apart, so 638 of them span 63.7 hours from first to last.
constexpr int ChartColumns = 638;
constexpr float FeetTolerance = 0.02f;

// A day (month 0-11) of the year the constituent table holds.
std::chrono::year_month_day inTabulatedYear(int month, int day) {
    // chrono counts months from 1, hence the + 1: month 11, day 31 becomes 31 December. Nothing
    // here rejects a day the month does not have.
    return {std::chrono::year{tides::TabulatedYear},
            std::chrono::month{static_cast<unsigned>(month + 1)},
            std::chrono::day{static_cast<unsigned>(day)}};
}

// Height by the plain harmonic formula in double precision, t in hours since 1 January 00:00
// local standard time.
double referenceHeight(const tides::TideStation& station, double t_h) {
    double sum = station.meanLevelTenths / 10.0;
    for (std::size_t j = 0; j < tides::Constituents.size(); ++j) {
        const tides::TideConstituent& c = tides::Constituents[j];
        // Amplitude and node factor are both in thousandths, so their product is divided by a
        // million: 1000 * 937 / 1e6 = 0.937 ft.
        double amplitude_ft = station.amplitudes[j] * c.node_factor_thousandths / 1.0e6;
        // Both angles are in tenths of a degree. The lag may come out negative; it needs no
        // wrapping here because the cosine is periodic.
        double lag_deg = (c.equilibrium_tenths_deg - station.epochs[j]) / 10.0;
        // Speeds are stored in units of 1/8192 revolution per hour, so 342.2679 units become about
        // 15.041 degrees.
        double angle_deg = c.speed_units_per_h * 360.0 / 8192.0 * t_h + lag_deg;
        sum += amplitude_ft * std::cos(angle_deg * std::numbers::pi / 180.0);
    }
    return sum;
}

TEST(TideStart, OffsetsAndStartHours) {
    // An offset is written as hours * 100 + minutes with one sign for both: 130 is 1.5 h, -4 is
    // minus four minutes. The expected start is 24 h for each day since 1 January, less 8 h, less
    // the offset, so 2 January at offset 0 gives 24 - 8 = 16.
    struct Case {
        int offset;
        int month;
        int day;
        float offset_h;
        float start_h;
    };
    constexpr Case cases[] = {
        { 130,  0,  1,          1.5f,                    -9.5f}, // Dover Point, 1 Jan
        {   0,  0,  2,          0.0f,                    16.0f}, // 2 January
        {   0,  0,  1,          0.0f,                    -8.0f}, // 1 Jan: the evening before
        {  -4,  0,  1, -0.04f / 0.6f,     -8.0f + 0.04f / 0.6f}, // Jaffrey Point
        { 230,  1,  1,          2.5f,       31 * 24 - 8 - 2.5f}, // Squamscott
        {-130, 11, 31,         -1.5f,      364 * 24 - 8 + 1.5f}, // negative
        {  19,  2,  1,    19 / 60.0f, 59 * 24 - 8 - 19 / 60.0f}, // no leap day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "offset " << c.offset << " on " << c.month + 1 << "/" << c.day);
        EXPECT_NEAR(tides::offsetHours(c.offset), c.offset_h, 1e-5f);
        // The tolerance is wider than for the offset because a float near 8700, the late December
        // start, can only step by about 0.001.
        EXPECT_NEAR(tides::tideStartHours(c.offset, inTabulatedYear(c.month, c.day)), c.start_h,
                    1e-3f);
    }
    // The 59 and 364 days in the cases above hold only for a year of 365 days.
    static_assert(!std::chrono::year{tides::TabulatedYear}.is_leap());
}

TEST(CosineTable, QuarterWaveToSixDecimalsWithTwoEntriesBeyond) {
    for (int k = 0; k < 2048; ++k) {
        SCOPED_TRACE(k);
        // The table is expected to hold cosines rounded to six decimals, so the exact value is
        // rounded the same way: entry 1024, at 45 degrees, is 0.707107.
        double expected = std::round(std::cos(2.0 * std::numbers::pi * k / 8192.0) * 1e6) / 1e6;
        EXPECT_NEAR(tides::CosineTable[static_cast<std::size_t>(k)], expected, 1e-7);
    }
    EXPECT_FLOAT_EQ(tides::CosineTable[0], 1.0f);
    EXPECT_FLOAT_EQ(tides::CosineTable[1024], 0.707107f);
    EXPECT_FLOAT_EQ(tides::CosineTable[2047], 0.000767f);
    // The loop stops at 2047, so the two entries past the quarter wave are pinned here. Entry 2048
    // is 0.000069 and not the rounded cosine of 90 degrees; only entry 2049 is zero.
    EXPECT_FLOAT_EQ(tides::CosineTable[2048], 0.000069f);
    EXPECT_FLOAT_EQ(tides::CosineTable[2049], 0.0f);
}

TEST(CosineRead, QuadrantIndexRules) {
    struct Case {
        float phase;
        int index;
        bool negative;
    };
    // nextafter gives the neighbouring float, so each quadrant border is tested at the border
    // itself and at the closest phase beyond it.
    const float above_quarter = std::nextafter(2048.0f, 8192.0f);
    const float above_half = std::nextafter(4096.0f, 8192.0f);
    const float above_three_quarters = std::nextafter(6144.0f, 8192.0f);
    const float below_full = std::nextafter(8192.0f, 0.0f);
    // Phase 0 reads entry 1, while entry 0 is reached at 4096. The borders 2048 and 6144 still
    // carry the sign of the quadrant they end; the sign changes with the very next float.
    const Case cases[] = {
        {                0.0f,    1, false},
        {             2047.4f, 2048, false},
        {             2048.0f, 2049, false}, // reads 0
        {       above_quarter, 2047,  true},
        {             4096.0f,    0,  true},
        {          above_half,    1,  true}, // reads 1.0 with a minus sign
        {             6144.0f, 2049,  true},
        {above_three_quarters, 2049, false},
        {          below_full,    1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        tides::CosineRead read = tides::cosineRead(c.phase);
        EXPECT_EQ(read.index, c.index);
        EXPECT_EQ(read.negative, c.negative);
    }
}

TEST(CosineRead, FollowsTheCosineOverTheWholeRevolution) {
    float worst = 0;
    // 0.125 is exact in binary, so the 65536 phases are visited without accumulated rounding.
    for (float phase = 0; phase < 8192.0f; phase += 0.125f) {
        tides::CosineRead read = tides::cosineRead(phase);
        // These two stop the test before an index outside the table is used to read it.
        ASSERT_GE(read.index, 0);
        ASSERT_LT(read.index, tides::CosineTableSize);
        float value = tides::CosineTable[static_cast<std::size_t>(read.index)];
        if (read.negative)
            value = -value;
        double exact = std::cos(2.0 * std::numbers::pi * phase / 8192.0);
        // A cosine changes by at most 1 per radian, so being two units off in angle costs no more
        // than 2 * 2 * pi / 8192, about 0.0015. That is the limit below.
        worst = std::max(worst, static_cast<float>(std::abs(value - exact)));
    }
    // At most two table units (0.09 degrees) away from the exact angle.
    EXPECT_LT(worst, 2.0 * 2.0 * std::numbers::pi / 8192.0);
}

TEST(PrepareTides, UsesOnlyConstituentsWithAnAmplitude) {
    tides::TideWork work = tides::prepareTides(tides::BuiltInStation, 0, inTabulatedYear(0, 2));
    ASSERT_EQ(work.count, 30);

    constexpr std::string_view unused[] = {"S4", "S6", "MM", "MSF", "MF", "M3", "M8"};
    // k counts entries of the active list and j those of the full table. The active list leaves
    // out constituents without amplitude but keeps table order, so k advances only for the names
    // not skipped.
    int k = 0;
    for (std::size_t j = 0; j < tides::Constituents.size(); ++j) {
        std::string_view name = tides::Constituents[j].name;
        if (std::find(std::begin(unused), std::end(unused), name) != std::end(unused)) {
            EXPECT_EQ(tides::BuiltInStation.amplitudes[j], 0) << name;
            continue;
        }
        SCOPED_TRACE(name);
        const tides::ActiveConstituent& active = work.active[static_cast<std::size_t>(k++)];
        EXPECT_FLOAT_EQ(active.amplitude_ft, tides::BuiltInStation.amplitudes[j] *
                                                 tides::Constituents[j].node_factor_thousandths /
                                                 1.0e6f);
        // A step is the phase gained per column, a tenth of the hourly speed.
        EXPECT_FLOAT_EQ(active.step, tides::Constituents[j].speed_units_per_h / 10.0f);
        // Phases stay in the half-open range 0 to 8192, the one revolution over which cosineRead
        // is tested.
        EXPECT_GE(active.start_phase, 0.0f);
        EXPECT_LT(active.start_phase, 8192.0f);
        EXPECT_GE(active.phase, 0.0f);
        EXPECT_LT(active.phase, 8192.0f);
    }
    // Together with the count above, this shows that the unused names account for every
    // constituent left out.
    EXPECT_EQ(k, 30);
    EXPECT_FLOAT_EQ(work.mean_level_ft, 4.9f);
}

TEST(PrepareTides, SingleConstituentStation) {
    // K1 alone, epoch above its equilibrium argument: the lag wraps to 360 - 100.1 degrees.
    tides::TideStation station;
    station.meanLevelTenths = 20;
    // Index 3 is K1. It is the one constituent given an amplitude, so it must land in active[0].
    station.amplitudes[3] = 1000;
    station.epochs[3] = 1181;
    tides::TideWork work = tides::prepareTides(station, 0, inTabulatedYear(0, 2));
    ASSERT_EQ(work.count, 1);
    const tides::ActiveConstituent& k1 = work.active[0];
    EXPECT_FLOAT_EQ(k1.amplitude_ft, 0.937f);
    // The wrapped lag is 259.9 degrees, or 259.9 * 8192 / 360 = about 5914.17 units.
    EXPECT_NEAR(k1.start_phase, (360.0f - 100.1f) * 8192.0f / 360.0f, 0.01f);
    // With offset 0 the chart of 2 January starts at hour 16: 342.2679 * 16 + 5914.17 = 11390.46,
    // which wraps to about 3198.46.
    EXPECT_NEAR(k1.phase, std::fmod(342.2679f * 16.0f + k1.start_phase, 8192.0f), 0.01f);
}

TEST(ConstituentTable, SpeedsInUnitsMatchDegrees) {
    for (const tides::TideConstituent& c : tides::Constituents) {
        SCOPED_TRACE(c.name);
        // The table carries each speed twice, in degrees and in units; changing one without the
        // other fails here.
        EXPECT_NEAR(c.speed_units_per_h, c.speed_deg_per_h * 8192.0 / 360.0, 0.003);
    }
}

TEST(NextTideHeight, StaysWithinTheStationScaleAllYear) {
    const tides::TideStation& station = tides::BuiltInStation;
    double amplitude_sum = 0;
    for (std::size_t j = 0; j < tides::Constituents.size(); ++j)
        amplitude_sum +=
            station.amplitudes[j] * tides::Constituents[j].node_factor_thousandths / 1e6;
    // The amplitudes add up to the furthest the tide could move from mean level if all
    // constituents peaked together.
    EXPECT_NEAR(amplitude_sum, 8.7, 0.05);

    // Both start outside any plausible height, so the first column replaces them.
    float lowest = 100, highest = -100;
    for (int month = 0; month < 12; ++month) {
        for (int day = 1; day <= date::daysInMonth(month, tides::TabulatedYear); ++day) {
            // Each day gets a new record, so its chart starts from freshly computed phases and not
            // from where the previous day stopped.
            tides::TideWork work = tides::prepareTides(station, 130, inTabulatedYear(month, day));
            for (int column = 1; column <= ChartColumns; ++column) {
                float height_ft = tides::nextTideHeight(work);
                lowest = std::min(lowest, height_ft);
                highest = std::max(highest, height_ft);
            }
            // After 638 steps the phases must still be wrapped; a missed wrap would show here even
            // if the heights looked plausible.
            for (int k = 0; k < work.count; ++k) {
                ASSERT_GE(work.active[static_cast<std::size_t>(k)].phase, 0.0f);
                ASSERT_LT(work.active[static_cast<std::size_t>(k)].phase, 8192.0f);
            }
        }
    }
    float mean_ft = station.meanLevelTenths / 10.0f;
    float scale_ft = station.scaleTenths / 10.0f;
    EXPECT_GT(lowest, mean_ft - scale_ft);
    EXPECT_LT(highest, mean_ft + scale_ft);
    // A real tide: springs reach well beyond half the scale on both sides.
    EXPECT_LT(lowest, mean_ft - 4.5f);
    EXPECT_GT(highest, mean_ft + 4.5f);
}

TEST(NextTideHeight, AgreesWithTheHarmonicSum) {
    struct Case {
        int offset;
        int month;
        int day;
    };
    // The cases mix positive, zero and negative offsets, a start before the year begins and the
    // last day of the year.
    constexpr Case cases[] = {
        {130,  0,  1},
        {  0,  0,  2},
        { -4,  2, 15},
        {  0,  5, 21},
        {230, 11, 31}
    };
    double worst = 0, square_sum = 0;
    int samples = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "offset " << c.offset << " on " << c.month + 1 << "/" << c.day);
        tides::TideWork work =
            tides::prepareTides(tides::BuiltInStation, c.offset, inTabulatedYear(c.month, c.day));
        double start_h = tides::tideStartHours(c.offset, inTabulatedYear(c.month, c.day));
        for (int column = 1; column <= ChartColumns; ++column) {
            // The first call returns the height at start_h itself, hence column - 1.
            double expected = referenceHeight(tides::BuiltInStation, start_h + (column - 1) * 0.1);
            // Each call advances the record, so it is made just once per column.
            double error = std::abs(tides::nextTideHeight(work) - expected);
            worst = std::max(worst, error);
            square_sum += error * error;
            ++samples;
        }
    }
    // The recorded properties go into the test report, where a drift in accuracy shows before the
    // limit is reached.
    RecordProperty("max_error_ft", std::to_string(worst));
    RecordProperty("rms_error_ft", std::to_string(std::sqrt(square_sum / samples)));
    EXPECT_LT(worst, FeetTolerance);
}

TEST(NextTideHeight, FirstOfJanuaryContinuesIntoTheNextDay) {
    // The chart of 2 January starts 24 hours (240 columns) after the one of 1 January; both
    // must show the same tide there, although the earlier one starts in the year before.
    tides::TideWork first = tides::prepareTides(tides::BuiltInStation, 130, inTabulatedYear(0, 1));
    tides::TideWork second = tides::prepareTides(tides::BuiltInStation, 130, inTabulatedYear(0, 2));
    for (int column = 0; column < 240; ++column)
        tides::nextTideHeight(first);
    for (int column = 0; column < 100; ++column) {
        SCOPED_TRACE(column);
        // One record got here by 240 steps and the other by direct preparation, so their rounding
        // may differ slightly.
        EXPECT_NEAR(tides::nextTideHeight(first), tides::nextTideHeight(second), 0.01f);
    }
}

TEST(NextTideHeight, FollowsThePlaceTimeOffset) {
    // The place 1 h 30 min behind the station sees at the chart's first column what the
    // station had 15 columns earlier.
    tides::TideWork station = tides::prepareTides(tides::BuiltInStation, 0, inTabulatedYear(4, 10));
    tides::TideWork place = tides::prepareTides(tides::BuiltInStation, 130, inTabulatedYear(4, 10));
    // The station's heights are kept because its record cannot be stepped back 15 columns.
    float station_heights[ChartColumns];
    for (float& h : station_heights)
        h = tides::nextTideHeight(station);
    for (int column = 0; column < ChartColumns; ++column) {
        float place_ft = tides::nextTideHeight(place);
        // The place's first 15 columns show a tide from before the station's chart begins, so
        // there is nothing to compare them with.
        if (column >= 15) {
            EXPECT_NEAR(place_ft, station_heights[column - 15], FeetTolerance) << column;
        }
    }
}

TEST(TideTurns, MatchTheExtremesOfTheHarmonicCurve) {
    // Dover Point (1 h 30 min behind the station) on a chart of 10 May: every high and low of
    // the column heights against those of the double-precision curve sampled every 10 seconds.
    const int offset = 130;
    tides::TideWork work =
        tides::prepareTides(tides::BuiltInStation, offset, inTabulatedYear(4, 10));
    std::vector<float> heights(ChartColumns);
    for (float& h : heights)
        h = tides::nextTideHeight(work);
    std::vector<tides::TideTurn> turns = tides::findTideTurns(heights);

    const double start_h = tides::tideStartHours(offset, inTabulatedYear(4, 10));
    struct Extreme {
        double column;
        double height_ft;
        bool high;
    };
    std::vector<Extreme> expected;
    const double step_h = 10.0 / 3600.0;
    // The scan stays one step inside both ends, as findTideTurns reports no turn at an end sample.
    for (double t = step_h; t < (ChartColumns - 1) * 0.1 - step_h; t += step_h) {
        double before = referenceHeight(tides::BuiltInStation, start_h + t - step_h);
        double here = referenceHeight(tides::BuiltInStation, start_h + t);
        double after = referenceHeight(tides::BuiltInStation, start_h + t + step_h);
        // One side is strict and the other is not, so two equal samples at a crest or trough count
        // once. t * 10 converts hours to columns.
        if ((here > before && here >= after) || (here < before && here <= after))
            expected.push_back({t * 10.0, here, here > before});
    }
    // 64 hours hold about five highs and five lows.
    ASSERT_GE(expected.size(), 9U);
    // The loop below pairs turns by index, which makes sense only if both lists have the same
    // length.
    ASSERT_EQ(turns.size(), expected.size());
    for (std::size_t i = 0; i < turns.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(turns[i].kind == tides::TurnKind::High, expected[i].high);
        EXPECT_NEAR(turns[i].position, expected[i].column, 0.5); // three minutes
        EXPECT_NEAR(turns[i].height_ft, expected[i].height_ft, FeetTolerance);
        // Highs and lows must alternate; two of a kind in a row would mean a missed or invented
        // turn.
        if (i > 0) {
            EXPECT_NE(turns[i].kind, turns[i - 1].kind);
        }
    }
}

TEST(TideTurns, RefinedBetweenSamplesAndNeverAtTheEnds) {
    // Samples of 10 - (x - 2.3)^2: the top lies between samples 2 and 3, at 2.3.
    const std::vector<float> parabola = {4.71f, 8.31f, 9.91f, 9.51f, 7.11f};
    // A parabola through samples 1 to 3 peaks at 2 + (8.31 - 9.51) / (2 * (8.31 - 2 * 9.91 +
    // 9.51)) = 2.3, between the samples.
    std::vector<tides::TideTurn> turns = tides::findTideTurns(parabola);
    ASSERT_EQ(turns.size(), 1U);
    EXPECT_EQ(turns[0].kind, tides::TurnKind::High);
    EXPECT_NEAR(turns[0].position, 2.3, 1e-4);
    EXPECT_NEAR(turns[0].height_ft, 10.0f, 1e-4f);
    // Rising to the end, and a flat bottom of two samples counting once.
    EXPECT_TRUE(tides::findTideTurns(std::vector<float>{1, 2, 3, 4}).empty());
    std::vector<tides::TideTurn> flat = tides::findTideTurns(std::vector<float>{3, 1, 1, 3});
    ASSERT_EQ(flat.size(), 1U);
    EXPECT_EQ(flat[0].kind, tides::TurnKind::Low);
    // The equal samples sit at 1 and 2, so the single low lies midway.
    EXPECT_NEAR(flat[0].position, 1.5, 1e-6);
}

} // namespace

TEST(NextTideHeights, EqualTheColumnByColumnHeightsExactly) {
    // A day table sweeps whole charts at once; every height and the phases left behind must be
    // the very ones the chart gets one column at a time (stations with different constituent
    // counts, a start in the year before, lengths that end inside a block).
    struct Case {
        const tides::TideStation* station;
        int offset;
        std::chrono::year_month_day day;
        std::size_t columns;
    };
    using std::chrono::year;
    const Case cases[] = {
        {                &tides::BuiltInStation,  130,   year{2026} / 1 / 1, 638},
        {                &tides::BuiltInStation,  -45,  year{1994} / 6 / 21,  64},
        {&tides::NoaaStations.front().constants,    0, year{2100} / 12 / 31,   1},
        { &tides::NoaaStations.back().constants, 2359,   year{1900} / 3 / 1, 700},
    };
    for (const Case& c : cases) {
        // The years differ from case to case, so the year alone identifies a failing one.
        SCOPED_TRACE(static_cast<int>(c.day.year()));
        tides::TideWork one = tides::prepareTides(*c.station, c.offset, c.day);
        // This record gets its factors explicitly and the other by leaving the argument out; the
        // exact comparison also requires both routes to agree.
        tides::TideWork block = tides::prepareTides(*c.station, c.offset, c.day,
                                                    tides::tableFactors(int{c.day.year()}));
        std::vector<float> heights(c.columns);
        tides::nextTideHeights(block, heights);
        for (std::size_t i = 0; i < c.columns; ++i)
            ASSERT_EQ(heights[i], tides::nextTideHeight(one)) << "column " << i;
        // Equal counts are needed before the phases can be compared entry by entry.
        ASSERT_EQ(block.count, one.count);
        for (int k = 0; k < one.count; ++k)
            EXPECT_EQ(block.active[static_cast<std::size_t>(k)].phase,
                      one.active[static_cast<std::size_t>(k)].phase);
    }
}
