/*
 * Checks the chart's basic clock arithmetic and its fixed-format texts against literal values.
 * Dates become UTC instants through an offset in seconds west of Greenwich, and the first column's
 * instant is derived from that midnight. The cases are independent and need no graphics or
 * terminal setup.
 */
#include "chart/chart.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, StartDayMidnightInLocalStandardTime) {
    using date::civilDate;
    // 1 January 1994 00:00 EST is 05:00 UTC: 757400400.
    EXPECT_EQ(chart::startDayMidnight(civilDate(1994, 0, 1), 18000), 757400400);
    // The first column lies eight hours before midnight, at 16:00 standard time on the previous
    // day.
    EXPECT_EQ(chart::firstColumnInstant(chart::startDayMidnight(civilDate(1994, 0, 1), 18000)),
              757400400 - 8 * 3600);
    // 21 June is day 171; a zone east of Greenwich moves midnight earlier.
    EXPECT_EQ(chart::startDayMidnight(civilDate(1994, 5, 21), 0), 757382400 + 171 * 86400);
    EXPECT_EQ(chart::startDayMidnight(civilDate(1994, 5, 21), -3600),
              757382400 + 171 * 86400 - 3600);
    // Both ends of the range lie beyond 32-bit seconds.
    EXPECT_EQ(chart::startDayMidnight(civilDate(1900, 0, 1), 18000), -2208988800LL + 18000);
    EXPECT_EQ(chart::startDayMidnight(civilDate(2100, 11, 31), 18000), 4133894400LL + 18000);
    // Months count from 0, so this is 1 March minus 28 February.
    EXPECT_EQ(chart::startDayMidnight(civilDate(2028, 2, 1), 0) -
                  chart::startDayMidnight(civilDate(2028, 1, 28), 0),
              2 * 86400); // 29 February 2028
    EXPECT_EQ(chart::startDayMidnight(civilDate(2100, 2, 1), 0) -
                  chart::startDayMidnight(civilDate(2100, 1, 28), 0),
              86400); // none in 2100
}

TEST(Clock, CaptionsAndTimeTexts) {
    EXPECT_EQ(chart::chartTitle("Concord", 2026), "Chart of Concord Predictions { 2026 }");
    EXPECT_EQ(chart::chartTitle("Dover Point", 2028), "Chart of Dover Point Predictions { 2028 }");
    // The caption keeps weekday, month and day; the time, year and trailing newline must go.
    EXPECT_EQ(chart::dayCaption("Sat Jan 01 00:00:00 1994\n"), "am Sat Jan 01 pm");
    EXPECT_EQ(chart::dayCaption("Tue Jun 21 00:00:00 1994\n"), "am Tue Jun 21 pm");
    EXPECT_EQ(chart::columnTimeText({16, 0}), "16:00");
    // Column times leave the hour unpadded, unlike formatClockTime, which pads it to two places
    // with a space.
    EXPECT_EQ(chart::columnTimeText({0, 6}), "0:06");
    EXPECT_EQ(chart::columnTimeText({23, 54}), "23:54");
}

TEST(Clock, FormatClockTimeRoundsToTheMinute) {
    struct Row {
        double hours;
        const char* text;
    };
    // Rounding up to midnight wraps to 0:00, yet an exact 24.0 stays 24:00. 12.0083 h is 720.498
    // minutes and rounds down; 12.0084 h is 720.504 and rounds up.
    constexpr Row rows[] = {
        {    7.5, " 7:30"},
        { 5.9999, " 6:00"},
        { 23.995, " 0:00"},
        {   24.0, "24:00"},
        {    0.0, " 0:00"},
        { 20.485, "20:29"},
        {  5.104, " 5:06"},
        {12.0083, "12:00"},
        {12.0084, "12:01"},
        {  9.991, " 9:59"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hours);
        EXPECT_EQ(chart::formatClockTime(row.hours), row.text);
    }
}

} // namespace
