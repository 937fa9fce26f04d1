#include "chart/chart.h"

#include <gtest/gtest.h>

namespace {

const chart::SpeciesSeason& species(std::string_view name) {
    for (const auto& s : chart::SpeciesSeasons)
        if (s.name == name)
            return s;
    throw std::invalid_argument("no such species");
}

TEST(Season, LevelsOnTheSegmentsOfABreakpointTable) {
    struct Row {
        std::string_view name;
        int day;
        int level;
    };
    constexpr Row rows[] = {
        {"Catfish", 133, 79}, // 25 + 36 * 6 / 4 on the segment from day 97
        {"Catfish", 134, 79}, // 80 - 5 / 4, truncated towards zero
        {"Catfish",   2,  2}, // 2 + 2 * 1 / 4
        {"Catfish",   5,  3},
        {"Catfish", 366,  2}, // past the last breakpoint its level holds
        {"Walleye", 366, 25}, // ... even where the segment before it rises
        {"Walleye", 152,  2}, // repeated breakpoints at day 151
        {  "Trout",  44, 70}, // 50 + 1 * 80 / 4 on the short spring rise
        {"Redfish", 364, 21}, // 90 - 23 * 12 / 4: segments need not meet the next breakpoint
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " day " + std::to_string(row.day));
        EXPECT_EQ(chart::seasonLevel(species(row.name), row.day), row.level);
    }
}

TEST(Season, NegativeLevelsCountAsZero) {
    // Redfish falls 3 a day from 90 at day 341; a made-up steeper fall goes below zero.
    chart::SpeciesSeason steep = species("Redfish");
    steep.breakpoints[6].slope = -40;
    EXPECT_EQ(chart::seasonLevel(steep, 364), 0);
}

TEST(Season, ListsAndRanking) {
    EXPECT_EQ(chart::speciesListFor(chart::ChartMode::InlandSpecies).size(), 8u);
    EXPECT_EQ(chart::speciesListFor(chart::ChartMode::CoastalSpecies).size(), 10u);
    EXPECT_EQ(chart::speciesListFor(chart::ChartMode::CoastalSpecies).front().name,
              "Speckled Trout");

    // Day 2: Striped Bass 80 - 1 = 79 leads; Trout 50; Walleye 31; then the ties at 10 and 2
    // in table order.
    const auto ranked =
        chart::rankSpecies(chart::speciesListFor(chart::ChartMode::InlandSpecies), 2);
    std::vector<std::string_view> names;
    std::vector<int> levels;
    for (const auto& r : ranked) {
        names.push_back(r.species->name);
        levels.push_back(r.level);
    }
    EXPECT_EQ(names,
              (std::vector<std::string_view>{"Striped Bass", "Trout", "Walleye", "White Bass",
                                             "Crappie", "Largemouth Bass", "Catfish", "Sunfish"}));
    EXPECT_EQ(levels, (std::vector<int>{79, 50, 31, 20, 10, 10, 2, 2}));
}

} // namespace
