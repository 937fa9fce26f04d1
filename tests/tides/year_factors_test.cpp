#include "tides/tides.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// Difference of two angles, folded to -180 ... 180 degrees.
double angleDifference(double a_deg, double b_deg) {
    return std::remainder(a_deg - b_deg, 360.0);
}

TEST(YearFactors, TabulatedYearRoundsToTheConstituentTable) {
    const tides::YearFactors computed = tides::computeYearFactors(tides::TabulatedYear);
    for (std::size_t j = 0; j < tides::Constituents.size(); ++j) {
        const tides::TideConstituent& table = tides::Constituents[j];
        SCOPED_TRACE(table.name);
        const int factor_slack = table.name == "OO1" ? 3 : 1;
        EXPECT_NEAR(computed[j].nodeFactor * 1000.0, table.node_factor_thousandths,
                    factor_slack + 0.5);
        EXPECT_LE(std::abs(angleDifference(computed[j].equilibriumDeg,
                                           table.equilibrium_tenths_deg / 10.0)),
                  0.15);
        EXPECT_GE(computed[j].equilibriumDeg, 0.0);
        EXPECT_LT(computed[j].equilibriumDeg, 360.0);
    }
}

// year -> constituent -> {f, V0+u}, from the committed reference table.
std::map<int, std::map<std::string, tides::YearFactor>> readReference() {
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

} // namespace
