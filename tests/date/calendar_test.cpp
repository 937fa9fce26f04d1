#include "date/date.h"
#include "platform/local_time.h"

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

namespace {

TEST(Calendar, WeekRowsOfJanuaryAndMay) {
    const auto january = date::calendarRows(0);
    EXPECT_EQ(january[0], "                    1 ");
    EXPECT_EQ(january[1], "  2  3  4  5  6  7  8 ");
    EXPECT_EQ(january[4], " 23 24 25 26 27 28 29 ");
    EXPECT_EQ(january[5], " 30 31                ");
    const auto may = date::calendarRows(4);
    EXPECT_EQ(may[0], "  1  2  3  4  5  6  7 ");
    EXPECT_EQ(may[4], " 29 30 31             ");
    EXPECT_EQ(may[5], std::string(22, ' '));
    for (const auto& row : january)
        EXPECT_EQ(row.size(), static_cast<std::size_t>(date::CalendarWidth));
}

TEST(Calendar, MovesAcrossMonthAndYearEnds) {
    struct Row {
        int month, day;
        date::DayMove direction;
        int wantMonth, wantDay;
    };
    constexpr Row rows[] = {
        { 0,  5, date::DayMove::WeekEarlier,  0,  1},
        { 0,  1,  date::DayMove::DayEarlier,  0,  1},
        {11, 31,    date::DayMove::DayLater, 11, 31},
        {11, 28,   date::DayMove::WeekLater, 11, 31},
        { 2,  3, date::DayMove::WeekEarlier,  1, 24}, // both Thursdays
        { 0, 27,   date::DayMove::WeekLater,  1,  3},
        { 0, 31,    date::DayMove::DayLater,  1,  1},
        { 2,  1,  date::DayMove::DayEarlier,  1, 28},
        { 5, 10,   date::DayMove::WeekLater,  5, 17},
        { 5, 10,  date::DayMove::DayEarlier,  5,  9},
        { 5, 10,      date::DayMove::Redraw,  5, 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.month << "/" << row.day << " dir " << static_cast<int>(row.direction));
        date::PredictionDate from{row.month, row.day, 0};
        date::computeFirstWeekday(from);
        const auto to = date::movedDate(from, row.direction);
        EXPECT_EQ(to.month, row.wantMonth);
        EXPECT_EQ(to.startDay, row.wantDay);
        EXPECT_EQ(to.firstWeekday, date::weekdayOf(date::PredictionYear, row.wantMonth, 1));
    }
}

TEST(Calendar, MarkCellOfTheStartDay) {
    date::PredictionDate first{0, 1, 0};
    date::computeFirstWeekday(first);
    EXPECT_EQ(date::markRow(first), 14);
    EXPECT_EQ(date::markColumn(first), 50 + 3 * 6); // under "Sa"
    date::PredictionDate last{0, 31, 0};
    date::computeFirstWeekday(last);
    EXPECT_EQ(date::markRow(last), 19);
    EXPECT_EQ(date::markColumn(last), 53); // under "Mo"
    EXPECT_EQ(date::dayText(7), " 7");
    EXPECT_EQ(date::dayText(24), "24");
}

TEST(Calendar, ClockDateKeepsItsDay) {
    platform::LocalTime leapDay;
    leapDay.year = 2024;
    leapDay.month = 1;
    leapDay.day = 29;
    const auto date = date::dateFromLocalTime(leapDay);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.startDay, 29);    // the picker clamps it to 28
    EXPECT_EQ(date.firstWeekday, 2); // 1 February of the prediction year was a Tuesday
}

} // namespace
