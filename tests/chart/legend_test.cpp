/*
 * Checks the moon legend's wording through a table: each row's phase and nearness figures become
 * four days of astronomy, which go with the lit fractions to the legend function, and the whole
 * returned text is compared.
 */
#include "chart/chart.h"

#include <gtest/gtest.h>

namespace {

using astronomy::DayAstronomy;

// Fields other than these two keep their value-initialised defaults, so rows differ in nothing
// else.
std::array<DayAstronomy, 4> phases(std::array<float, 4> phase, std::array<float, 4> nearness) {
    std::array<DayAstronomy, 4> days{};
    for (std::size_t i = 0; i < 4; ++i) {
        days[i].phasePercent = phase[i];
        days[i].moonNearness = nearness[i];
    }
    return days;
}

TEST(MoonLegend, WordsForStrictExtremes) {
    struct Row {
        const char* name;
        // Entries 1 and 2 are the two days shown; 0 and 3 serve as their outer neighbours. 99.6
        // between 97 and 98 gives FULL, while a tie with a neighbour gives no word.
        std::array<float, 4> phase;
        std::array<float, 4> nearness;
        std::array<double, 2> lit; // the disk's lit fraction on the two days
        // Percentages are rounded and padded to two places: 0.006 reads " 1%", 0.035 " 4%".
        const char* line;
    };
    const Row rows[] = {
        {"full and nearest on the start day",
         {97.0f, 99.6f, 98.0f, 93.0f},
         {0.90f, 0.98f, 0.95f, 0.90f},
         {0.992, 0.984},
         "Moon is FULL and nearest and 99% illuminated   \xB3   Moon is 98% illuminated"},
        { "new and farthest on the next day",
         {9.0f, 4.0f, 1.5f, 3.0f},
         {0.20f, 0.10f, 0.05f, 0.06f},
         {0.04, 0.006},
         "Moon is  4% illuminated   \xB3   Moon is NEW and farthest and  1% illuminated"},
        {          "equal days give no word",
         {50.0f, 50.0f, 50.0f, 60.0f},
         {0.5f, 0.6f, 0.6f, 0.5f},
         {0.5, 0.5},
         "Moon is 50% illuminated   \xB3   Moon is 50% illuminated"                     },
 // The disk, not the phase figure: 19 % of 180 degrees is a disk 9 % lit.
        {                       "a crescent",
         {25.0f, 19.0f, 12.0f, 6.0f},
         {0.5f, 0.5f, 0.5f, 0.5f},
         {0.086, 0.035},
         "Moon is  9% illuminated   \xB3   Moon is  4% illuminated"                     },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(chart::moonLegendText(phases(row.phase, row.nearness), row.lit), row.line);
    }
}

} // namespace
