#include "chart/chart.h"

#include <gtest/gtest.h>

namespace {

const platform::TimeZone Eastern = platform::defaultTimeZone();

platform::Instant firstColumn(int month, int day) {
    return chart::firstColumnInstant(
        chart::startDayMidnight(month, day, platform::zoneOffsetSecondsWest(Eastern)));
}

// The columns of the even full hours, as the sweep marks them.
std::vector<std::pair<int, int>> evenHourColumns(const std::array<chart::ColumnTime, 640>& clock) {
    std::vector<std::pair<int, int>> marks;
    for (int c = 1; c <= chart::LastSweepColumn; ++c)
        if (clock[c].minute == 0 && clock[c].hour % 2 == 0)
            marks.emplace_back(c, clock[c].hour);
    return marks;
}

TEST(ColumnClock, StandardTimeStartsAtFourAndMeetsThreeMidnights) {
    const auto clock = chart::columnClock(firstColumn(0, 1), Eastern);
    EXPECT_EQ(clock[1].hour, 16);
    EXPECT_EQ(clock[1].minute, 0);
    EXPECT_EQ(chart::columnTimeText(clock[2]), "16:06");
    std::vector<int> midnights;
    for (const auto& [c, hour] : evenHourColumns(clock))
        if (hour == 0)
            midnights.push_back(c);
    EXPECT_EQ(midnights, (std::vector<int>{81, 321, 561}));
    EXPECT_EQ(evenHourColumns(clock).front(), std::make_pair(1, 16));
}

TEST(ColumnClock, SummerTimeFollowsTheLocalClock) {
    const auto clock = chart::columnClock(firstColumn(5, 21), Eastern);
    EXPECT_EQ(chart::columnTimeText(clock[1]), "17:00");
    EXPECT_EQ(evenHourColumns(clock).front(), std::make_pair(11, 18));
    EXPECT_EQ(clock[71].hour, 0); // midnight an hour earlier in columns
}

TEST(ColumnClock, CaptionsAndTheSpeciesDay) {
    const std::int32_t midnight = chart::startDayMidnight(0, 1, 18000);
    const auto captions = chart::dayCaptions(midnight, Eastern);
    EXPECT_EQ(captions[0], "");
    EXPECT_EQ(captions[1], "am Sat Jan 01 pm");
    EXPECT_EQ(captions[2], "am Sun Jan 02 pm");
    EXPECT_EQ(captions[3], "");
    EXPECT_EQ(chart::speciesLegendDay(firstColumn(0, 1), Eastern), 4);
    EXPECT_EQ(chart::speciesLegendDay(firstColumn(5, 21), Eastern), 171 + 4);
    // A chart from 30 December ends on 1 January of the next year.
    EXPECT_EQ(chart::speciesLegendDay(firstColumn(11, 30), Eastern), 2);
}

} // namespace
