#include "date/date.h"

#include <gtest/gtest.h>

namespace {

TEST(Calendar, LeapYearRule) {
    struct Row {
        int year;
        bool leap;
    };
    constexpr Row rows[] = {
        {1994, false},
        {1996,  true},
        {1900, false},
        {2000,  true}
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.year);
        EXPECT_EQ(date::isLeapYear(row.year), row.leap);
    }
}

TEST(Calendar, MonthLengthsOfThePredictionYear) {
    int total = 0;
    for (int month = 0; month < 12; ++month)
        total += date::daysInMonth(month);
    EXPECT_EQ(total, 365);
    EXPECT_EQ(date::daysInMonth(1), 28);
    EXPECT_EQ(date::daysInMonth(1, 1996), 29);
}

TEST(Calendar, WeekdaysAndDayOfYear) {
    EXPECT_EQ(date::weekdayOf(1994, 0, 1), 6);   // Saturday
    EXPECT_EQ(date::weekdayOf(1994, 4, 1), 0);   // Sunday
    EXPECT_EQ(date::weekdayOf(1993, 11, 31), 5); // Friday
    EXPECT_EQ(date::dayOfYear(11, 31), 364);
    EXPECT_EQ(date::dayOfYear(2, 1), 59);
}

} // namespace
