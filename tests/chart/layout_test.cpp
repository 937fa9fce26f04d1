/*
 * Pins the table of screen rows that the chart is drawn by, and the choice of screen class and
 * chart version. A last row selects a ScreenClass, which in turn selects a ChartLayout; sample
 * values and the vertical order of the areas are checked for that layout. The version test covers
 * switching within a place's pair and the version a visit starts with.
 */
#include "chart/chart.h"

#include <gtest/gtest.h>

namespace {

using chart::ScreenClass;

// The limits are inclusive: up to 200 is Rows200, up to 350 is Rows350 and anything above is
// Rows480. A last row of 199 and a row count of 200 therefore give the same class.
TEST(Layout, ScreenClassFromLastRow) {
    struct Row {
        int lastRow;
        ScreenClass expected;
    };
    constexpr Row rows[] = {
        {199, ScreenClass::Rows200},
        {200, ScreenClass::Rows200},
        {201, ScreenClass::Rows350},
        {349, ScreenClass::Rows350},
        {350, ScreenClass::Rows350},
        {351, ScreenClass::Rows480},
        {479, ScreenClass::Rows480},
        {480, ScreenClass::Rows480},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lastRow);
        EXPECT_EQ(chart::screenClassFor(row.lastRow), row.expected);
    }
}

TEST(Layout, RowsOfEachClass) {
    const chart::ChartLayout& cga = chart::chartLayout(ScreenClass::Rows200);
    const chart::ChartLayout& ega = chart::chartLayout(ScreenClass::Rows350);
    const chart::ChartLayout& vga = chart::chartLayout(ScreenClass::Rows480);
    // First, middle and last fields of every row, where a shifted column would show.
    EXPECT_EQ(cga.scaleHeight, -76);
    EXPECT_EQ(ega.scaleHeight, -122);
    EXPECT_EQ(vga.scaleHeight, -183);
    EXPECT_EQ(cga.plotTop, 33);
    EXPECT_EQ(ega.plotTop, 71);
    EXPECT_EQ(vga.plotTop, 79);
    EXPECT_EQ(cga.curveScale, 153);
    EXPECT_EQ(ega.curveBase, 316);
    EXPECT_EQ(vga.moonTextY, 449);
    EXPECT_EQ(cga.moonTextY, 178); // above its moonWordY+7 on purpose: the table is not monotonic
    EXPECT_EQ(cga.moonLegendY, 192);
    EXPECT_EQ(ega.moonLegendY, 340);
    EXPECT_EQ(vga.moonLegendY, 470);
    // Every class keeps the bars between the baseline and the bottom line.
    for (const auto& layout : chart::ChartLayouts) {
        // Rows grow downward, and the strict comparisons keep neighbouring areas from sharing a
        // pixel row.
        EXPECT_LT(layout.curveBase, layout.moonBarTop);
        EXPECT_LT(layout.moonBarBottom, layout.sunBarTop);
        EXPECT_LT(layout.sunBarBottom, layout.bottomLineY);
        EXPECT_LT(layout.statusBottom, layout.plotTop);
    }
}

// Switching twice returns to the same version and never crosses between inland and coastal. The
// starting version is CoastalTide on the coast but InlandSpecies inland, not InlandPlain.
TEST(Layout, VersionsAlternateByTheLowestBit) {
    using chart::ChartMode;
    EXPECT_EQ(chart::otherVersion(ChartMode::InlandSpecies), ChartMode::InlandPlain);
    EXPECT_EQ(chart::otherVersion(ChartMode::InlandPlain), ChartMode::InlandSpecies);
    EXPECT_EQ(chart::otherVersion(ChartMode::CoastalTide), ChartMode::CoastalSpecies);
    EXPECT_EQ(chart::otherVersion(ChartMode::CoastalSpecies), ChartMode::CoastalTide);
    EXPECT_EQ(chart::plainVersionFor(true), ChartMode::CoastalTide);
    EXPECT_EQ(chart::plainVersionFor(false), ChartMode::InlandSpecies);
}

} // namespace
