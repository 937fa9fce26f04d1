/*
 * Checks the calendar arithmetic behind the date picker against fixed dates: year and month
 * lengths, weekdays, the text rows of a month, steps by a day or a week, and the screen cell of a
 * day. Months count from 0 and weekdays from 0 for Sunday, but days of the month count from 1, so
 * civilDate(1994, 0, 31) is 31 January. The tests share no state and can run in any order.
 */
#include "date/date.h"
#include "platform/local_time.h"

#include <gtest/gtest.h>

namespace {

TEST(Calendar, LeapYearRule) {
    struct Row {
        int year;
        bool leap;
    };
    // The century years carry the special cases: 1900 divides by 100 but not by 400 and is no leap
    // year, while 2000 divides by 400 and is one.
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

TEST(Calendar, MonthLengthsOfTheYear) {
    struct Row {
        int year, days, february;
    };
    for (const Row& row : {
             Row{1994, 365, 28},
             Row{1996, 366, 29},
             Row{2028, 366, 29},
             Row{1900, 365, 28},
             Row{2000, 366, 29},
             Row{2100, 365, 28}
    }) {
        SCOPED_TRACE(row.year);
        int total = 0;
        for (int month = 0; month < 12; ++month)
            total += date::daysInMonth(month, row.year);
        EXPECT_EQ(total, row.days);
        // The other eleven months add up to 337, so the total must be 337 + 28 = 365 or 337 + 29 =
        // 366. February is checked by itself to show that the extra day lands there.
        EXPECT_EQ(date::daysInMonth(1, row.year), row.february);
    }
}

TEST(Calendar, WeekdaysAndDayOfYear) {
    EXPECT_EQ(date::weekdayOf(1994, 0, 1), 6);   // Saturday
    EXPECT_EQ(date::weekdayOf(1994, 4, 1), 0);   // Sunday
    EXPECT_EQ(date::weekdayOf(1993, 11, 31), 5); // Friday
    // The day of the year counts from 0, and its arguments run month, day, year, unlike weekdayOf.
    // 1 March follows 31 + 28 = 59 days in 1994 and 60 in 2028.
    EXPECT_EQ(date::dayOfYear(11, 31, 1994), 364);
    EXPECT_EQ(date::dayOfYear(2, 1, 1994), 59);
    EXPECT_EQ(date::dayOfYear(2, 1, 2028), 60);
    EXPECT_EQ(date::weekdayOf(2028, 1, 29), 2); // Tuesday
    EXPECT_EQ(date::weekdayOf(2100, 2, 1), 1);  // Monday
    EXPECT_EQ(date::weekdayOf(1900, 0, 1), 1);  // Monday
}

} // namespace

namespace {

// A row is seven cells of a blank and two right-aligned digits, plus a closing blank: 7 * 3 + 1 =
// 22. January 1994 starts on a Saturday, so six empty cells and 31 days need a sixth row. May
// starts on a Sunday and fills five, yet its sixth row exists as 22 blanks.
TEST(Calendar, WeekRowsOfJanuaryAndMay) {
    const auto january = date::calendarRows(1994, 0);
    EXPECT_EQ(january[0], "                    1 ");
    EXPECT_EQ(january[1], "  2  3  4  5  6  7  8 ");
    EXPECT_EQ(january[4], " 23 24 25 26 27 28 29 ");
    EXPECT_EQ(january[5], " 30 31                ");
    const auto may = date::calendarRows(1994, 4);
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
    // Moves stop at the ends of the year: 5 January less a week gives 1 January, and 28 December
    // plus a week gives 31 December. Inside the year the day carries over: 3 - 7 + 28 is 24
    // February, and 27 + 7 - 31 is 3 February.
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
        const date::PredictionDate from = date::civilDate(1994, row.month, row.day);
        const auto to = date::movedDate(from, row.direction);
        EXPECT_EQ(to, date::civilDate(1994, row.wantMonth, row.wantDay));
    }
}

// The row is 14 plus the week's index, and the column is 50 plus 3 per weekday, which is the tens
// digit of the day. 31 January is a Monday in the sixth week: row 14 + 5, column 50 + 3.
TEST(Calendar, MarkCellOfTheStartDay) {
    const date::PredictionDate first = date::civilDate(1994, 0, 1);
    EXPECT_EQ(date::markRow(first), 14);
    EXPECT_EQ(date::markColumn(first), 50 + 3 * 6); // under "Sa"
    const date::PredictionDate last = date::civilDate(1994, 0, 31);
    EXPECT_EQ(date::markRow(last), 19);
    EXPECT_EQ(date::markColumn(last), 53); // under "Mo"
    EXPECT_EQ(date::dayText(7), " 7");
    EXPECT_EQ(date::dayText(24), "24");
}

TEST(Calendar, TheClockGivesTodayWithinTheYearsOfThePredictions) {
    struct Row {
        int year, month, day;
        int wantYear, wantMonth, wantDay, wantFirstWeekday;
    };
    // Outside 1900 to 2100 the whole date is replaced, not just its year. The last column is the
    // weekday of the first of that month, not of the day itself: 24 December 2026 is a Thursday,
    // but 1 December is a Tuesday, hence 2.
    const Row rows[] = {
        {2024,  1, 29, 2024,  1, 29, 4}, // 29 February of a leap year is kept
        {2026, 11, 24, 2026, 11, 24, 2},
        {1899,  5, 10, 1900,  0,  1, 1}, // before the range: its first day
        {2150,  5, 10, 2100, 11, 31, 3}, // after it: its last day
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.year);
        platform::LocalTime clock;
        clock.year = row.year;
        clock.month = row.month;
        clock.day = row.day;
        const auto date = date::dateFromLocalTime(clock);
        EXPECT_EQ(date, date::civilDate(row.wantYear, row.wantMonth, row.wantDay));
        EXPECT_EQ(date::firstWeekdayOf(date), row.wantFirstWeekday);
    }
}

} // namespace
