/*
 * Checks the yearly tide corrections, a node factor and an equilibrium angle per constituent, from
 * single values up to a finished chart. computeYearFactors gives them in floating point and
 * tableFactors as scaled integers; both keep the order of tides::Constituents, so one index serves
 * the table and the results. The first three tests compare these values with the built-in table,
 * with a reference file and with each other. The last runs prepareTides, nextTideHeight and
 * findTideTurns in turn and compares the highs and lows with a separate prediction.
 */
#include "tides/tides.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Difference of two angles, folded to -180 ... 180 degrees.
double angleDifference(double a_deg, double b_deg) {
    // remainder takes off the nearest whole number of turns, so 359.9 against 0.1 gives -0.2 and
    // not 359.8.
    return std::remainder(a_deg - b_deg, 360.0);
}

TEST(YearFactors, TabulatedYearRoundsToTheConstituentTable) {
    const tides::YearFactors computed = tides::computeYearFactors(tides::TabulatedYear);
    for (std::size_t j = 0; j < tides::Constituents.size(); ++j) {
        const tides::TideConstituent& table = tides::Constituents[j];
        SCOPED_TRACE(table.name);
        // The table holds whole thousandths. Half a unit covers its rounding and the slack is
        // added to that, so a factor may be off by 1.5 thousandths, or by 3.5 for OO1.
        const int factor_slack = table.name == "OO1" ? 3 : 1;
        EXPECT_NEAR(computed[j].nodeFactor * 1000.0, table.node_factor_thousandths,
                    factor_slack + 0.5);
        // 0.15 degrees is half a tenth for the table's rounding plus one tenth of slack.
        EXPECT_LE(std::abs(angleDifference(computed[j].equilibriumDeg,
                                           table.equilibrium_tenths_deg / 10.0)),
                  0.15);
        EXPECT_GE(computed[j].equilibriumDeg, 0.0);
        EXPECT_LT(computed[j].equilibriumDeg, 360.0);
    }
}

// year -> constituent -> {f, V0+u}, from the committed reference table.
std::map<int, std::map<std::string, tides::YearFactor>> readReference() {
    // A file that cannot be opened yields an empty map, which the caller's check for the year
    // turns into a test failure.
    std::ifstream in(std::string(TIDEWICK_TEST_DATA) + "/data/reference_year_factors.tsv");
    std::map<int, std::map<std::string, tides::YearFactor>> reference;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.starts_with("year"))
            continue;
        std::istringstream fields(line);
        int year = 0;
        std::string name;
        tides::YearFactor factor;
        fields >> year >> name >> factor.nodeFactor >> factor.equilibriumDeg;
        reference[year][name] = factor;
    }
    return reference;
}

TEST(YearFactors, AgreeWithAnIndependentTableAcrossTwoCenturies) {
    const auto reference = readReference();
    for (int year : {1900, 1950, 2026, 2100}) {
        SCOPED_TRACE(year);
        // Stops here when the year is absent, as at() below would throw.
        ASSERT_TRUE(reference.contains(year));
        const auto& row = reference.at(year);
        const tides::YearFactors computed = tides::computeYearFactors(year);
        for (std::size_t j = 0; j < tides::Constituents.size(); ++j) {
            const std::string name(tides::Constituents[j].name);
            SCOPED_TRACE(name);
            ASSERT_TRUE(row.contains(name));
            EXPECT_NEAR(computed[j].nodeFactor, row.at(name).nodeFactor, 0.005);
            EXPECT_NEAR(angleDifference(computed[j].equilibriumDeg, row.at(name).equilibriumDeg),
                        0.0, 0.3);
        }
    }
}

TEST(YearFactors, ChartsUseTheTableForItsYearAndRoundedValuesForOthers) {
    const tides::TableFactors tabulated = tides::tableFactors(tides::TabulatedYear);
    const tides::TableFactors later = tides::tableFactors(2026);
    const tides::YearFactors computed = tides::computeYearFactors(2026);
    for (std::size_t j = 0; j < tides::Constituents.size(); ++j) {
        SCOPED_TRACE(tides::Constituents[j].name);
        EXPECT_EQ(tabulated[j].node_factor_thousandths,
                  tides::Constituents[j].node_factor_thousandths);
        EXPECT_EQ(tabulated[j].equilibrium_tenths_deg,
                  tides::Constituents[j].equilibrium_tenths_deg);
        EXPECT_EQ(later[j].node_factor_thousandths, std::lround(computed[j].nodeFactor * 1000));
        // Rounding to a tenth moves the angle by at most 0.05; the 1e-9 absorbs floating-point
        // error at an exact half.
        EXPECT_NEAR(later[j].equilibrium_tenths_deg / 10.0, computed[j].equilibriumDeg,
                    0.05 + 1e-9);
        EXPECT_GE(later[j].equilibrium_tenths_deg, 0);
        EXPECT_LT(later[j].equilibrium_tenths_deg, 3600);
    }
    // M2 runs about 148 degrees further in 2026: reusing one year's table would be hours off.
    EXPECT_NEAR(angleDifference(later[0].equilibrium_tenths_deg / 10.0,
                                tabulated[0].equilibrium_tenths_deg / 10.0),
                148.0, 1.0);
}

TEST(YearFactors, FortPointIn2026AgreesWithAnIndependentPrediction) {
    // The chart of 15 July 2026 at Fort Point (5 minutes after the station, 94 % of its
    // height): column 1 is 16:00 EST on 14 July, 21:00 UTC. The reference highs and lows come
    // from the station "Fort Point, Portsmouth Harbor, New Hampshire" of xtide-data, summed
    // minute by minute with that file's own 2026 factors (tools/tide_reference/predict_turns.py);
    // minutes after 21:00 UTC and feet above the station datum.
    struct Turn {
        int minutes;
        double height_ft;
        tides::TurnKind kind;
    };
    using enum tides::TurnKind;
    // The last turn lies at 3785 minutes, inside the chart's 637 steps of 6 minutes, which end at
    // 3822.
    constexpr Turn reference[] = {
        {  37, -0.19,  Low},
        { 418, 11.11, High},
        { 803, -1.49,  Low},
        {1182,  9.51, High},
        {1532, -0.38,  Low},
        {1913, 11.09, High},
        {2294, -1.45,  Low},
        {2674,  9.66, High},
        {3027, -0.42,  Low},
        {3406, 10.83, High},
        {3785, -1.19,  Low},
    };
    tides::TideWork work =
        tides::prepareTides(tides::BuiltInStation, 5, std::chrono::year{2026} / 7 / 15);
    std::vector<float> heights(638);
    // A call moves the work on by one column, so the heights have to be drawn in order from a
    // fresh prepareTides.
    for (float& h : heights)
        h = tides::nextTideHeight(work) * 0.94f;
    const std::vector<tides::TideTurn> turns = tides::findTideTurns(heights);
    // The loop indexes both lists by i, so a different number of turns must end the test first.
    ASSERT_EQ(turns.size(), std::size(reference));
    for (std::size_t i = 0; i < turns.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(turns[i].kind, reference[i].kind);
        // position counts columns of 6 minutes: 418 minutes is about 69.7, and the 15 minutes
        // allowed are 2.5 columns.
        EXPECT_NEAR(turns[i].position * 6.0, reference[i].minutes, 15.0);
        EXPECT_NEAR(turns[i].height_ft, reference[i].height_ft, 0.4);
    }
    // With the 1994 factors the same chart would be hours away from the reference.
    const tides::YearFactors tabulated = tides::computeYearFactors(tides::TabulatedYear);
    const tides::YearFactors later = tides::computeYearFactors(2026);
    // M2 moves about 29 degrees an hour, so 90 degrees are roughly three hours.
    EXPECT_GT(std::abs(angleDifference(later[0].equilibriumDeg, tabulated[0].equilibriumDeg)),
              90.0);
}

} // namespace
