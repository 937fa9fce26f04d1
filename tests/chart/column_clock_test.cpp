#include "chart/chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const platform::TimeZone Eastern = platform::defaultTimeZone();

platform::Instant firstColumn(int month, int day, int year = 1994) {
    return chart::firstColumnInstant(chart::startDayMidnight(
        date::civilDate(year, month, day), platform::zoneOffsetSecondsWest(Eastern)));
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
    const platform::Instant midnight = chart::startDayMidnight(date::civilDate(1994, 0, 1), 18000);
    const auto captions = chart::dayCaptions(midnight, Eastern);
    EXPECT_EQ(captions[0], "");
    EXPECT_EQ(captions[1], "am Sat Jan 01 pm");
    EXPECT_EQ(captions[2], "am Sun Jan 02 pm");
    EXPECT_EQ(captions[3], "");
    EXPECT_EQ(chart::speciesLegendDay(firstColumn(0, 1), Eastern), 4);
    EXPECT_EQ(chart::speciesLegendDay(firstColumn(5, 21), Eastern), 171 + 4);
    // A chart from 30 December ends on 1 January of the next year.
    EXPECT_EQ(chart::speciesLegendDay(firstColumn(11, 30), Eastern), 2);
    // Leap years rate by month and day: a chart of 12 March 2028 (ending 14 March) as one of
    // 12 March 1994, and one ending 29 February as one ending 28 February.
    EXPECT_EQ(chart::speciesLegendDay(firstColumn(2, 12, 2028), Eastern),
              chart::speciesLegendDay(firstColumn(2, 12), Eastern));
    EXPECT_EQ(chart::speciesLegendDay(firstColumn(1, 27, 2028), Eastern),
              chart::speciesLegendDay(firstColumn(1, 26), Eastern));
}

TEST(ColumnClock, DaylightTimeEndsAtTwoOnTheDaylightClock) {
    // 30 October 1994: the clock goes from 1:54 daylight time back to 1:00 standard time, so
    // 1:00 ... 1:54 come twice and 2:00 once.
    const auto clock = chart::columnClock(firstColumn(9, 30), Eastern);
    std::vector<std::string> texts;
    for (int c = 1; c <= chart::LastSweepColumn; ++c)
        texts.push_back(chart::columnTimeText(clock[static_cast<std::size_t>(c)]));
    auto count = [&](const char* text) { return std::count(texts.begin(), texts.end(), text); };
    EXPECT_EQ(count("1:30"), 4); // twice on 30 October, once each on 31 October and 1 November
    EXPECT_EQ(count("2:30"), 3);
    const auto back =
        std::adjacent_find(texts.begin(), texts.end(),
                           [](const auto& a, const auto& b) { return a == "1:54" && b == "1:00"; });
    EXPECT_NE(back, texts.end());
}

TEST(ColumnClock, WindowsAcrossTheEndsOfTheCentury) {
    // A chart of 1 January 2000 starts on 31 December 1999; one of 31 December 2099 ends in
    // 2100. The captions and the species day follow the calendar across the year end.
    const platform::Instant first2000 = firstColumn(0, 1, 2000);
    EXPECT_EQ(platform::localTime(Eastern, first2000).year, 1999);
    EXPECT_EQ(platform::localTime(Eastern, first2000).day, 31);
    const auto captions2000 =
        chart::dayCaptions(chart::startDayMidnight(date::civilDate(2000, 0, 1), 18000), Eastern);
    EXPECT_EQ(captions2000[1], "am Sat Jan 01 pm");

    const platform::Instant first2099 = firstColumn(11, 31, 2099);
    const auto captions2099 =
        chart::dayCaptions(chart::startDayMidnight(date::civilDate(2099, 11, 31), 18000), Eastern);
    EXPECT_EQ(captions2099[1], "am Thu Dec 31 pm");
    EXPECT_EQ(captions2099[2], "am Fri Jan 01 pm");
    const auto last = platform::localTime(Eastern, first2099 + (chart::LastSweepColumn - 1) *
                                                                   chart::ColumnSeconds);
    EXPECT_EQ(last.year, 2100);
    EXPECT_EQ(last.day, 2);
    EXPECT_EQ(chart::speciesLegendDay(first2099, Eastern), 1 + 2);
}

} // namespace
