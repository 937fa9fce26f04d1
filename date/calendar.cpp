// The calendar of the prediction date's year: first weekdays, week rows and moves of the start
// day.

#include "date/date.h"
#include "platform/local_time.h"

#include <cstdio>

namespace date {

// Converts the clock's date to a prediction date, formats dates, lays out a month as week rows,
// and moves a date by day or week. Layout and hit testing share one grid: a leading blank, then
// seven three-character cells per week, so calendarRows, calendarDayAt, markRow and markColumn
// must change together. Months taken from a date run 1-12, while civilDate and daysInMonth expect
// 0-11, hence the subtractions of one.
PredictionDate dateFromLocalTime(const platform::LocalTime& local) {
    return clampToPredictionYears(civilDate(local.year, local.month, local.day));
}

std::string dayText(int day) {
    std::string text = std::to_string(day);
    return text.size() < 2 ? " " + text : text;
}

std::string calendarTitle(int year, int month) {
    return std::string(monthNames.at(static_cast<std::size_t>(month))) + " " + std::to_string(year);
}

// Ratings count from 1, so rating 1 takes the first attribute; 0 or a rating past the table gives
// the unmarked one.
std::uint8_t ratedDayAttr(int rating) {
    if (rating < 1 || rating > static_cast<int>(RatingDayAttrs.size()))
        return UnmarkedDayAttr;
    return RatingDayAttrs[static_cast<std::size_t>(rating - 1)];
}

std::string isoDateText(date::CivilDate date) {
    const int year = yearOf(date), month = monthOf(date), day = dayOf(date);
    // Tables print thousands of these: the digits by hand where they fit the fields.
    if (year >= 0 && year <= 9999 && month >= 0 && month <= 99 && day >= 0 && day <= 99) {
        const char text[] = {static_cast<char>('0' + year / 1000),
                             static_cast<char>('0' + year / 100 % 10),
                             static_cast<char>('0' + year / 10 % 10),
                             static_cast<char>('0' + year % 10),
                             '-',
                             static_cast<char>('0' + month / 10),
                             static_cast<char>('0' + month % 10),
                             '-',
                             static_cast<char>('0' + day / 10),
                             static_cast<char>('0' + day % 10)};
        // The array has no terminating zero, so its length is passed explicitly.
        return std::string(text, sizeof text);
    }
    // The longest text a civil date can give here, such as -32768-255-255, still fits with its
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::array<std::string, CalendarWeeks> calendarRows(int year, int month) {
    const int first = weekdayOf(year, month, 1);
    const int days = daysInMonth(month, year);
    std::array<std::string, CalendarWeeks> rows;
    for (int week = 0; week < CalendarWeeks; ++week) {
        std::string& row = rows[static_cast<std::size_t>(week)];
        row.assign(1, ' ');
        for (int weekday = 0; weekday < 7; ++weekday) {
            const int k = 7 * week + weekday;
            // k numbers the cells from the first Sunday. In January 1994, which began on a
            // Saturday (first = 6), cell 6 is day 1 and cell 36, in the sixth row, is day 31.
            row += k < first || k >= first + days ? "   " : dayText(k - first + 1) + " ";
        }
        // The closing blank at column 70 is the last cell's own trailing blank.
    }
    return rows;
}

// Moves stay within the year: they stop at 1 January and 31 December, so month never leaves 0-11.
PredictionDate movedDate(PredictionDate date, DayMove move) {
    const int year = yearOf(date);
    int month = monthOf(date) - 1; // 0-11, as the month lengths go
    int day = dayOf(date);
    const int days = daysInMonth(month, year);
    const bool january = month == 0;
    const bool december = month == 11;
    switch (move) {
    case DayMove::WeekEarlier:
        if (day > 7) {
            day -= 7;
        } else if (january) {
            day = 1;
        } else {
            --month;
            // The month is already the previous one, so its length applies: 3 March 2024 gives 3 +
            // 29 - 7 = 25 February.
            day += daysInMonth(month, year) - 7;
        }
        break;
    case DayMove::DayLater:
        if (day < days) {
            ++day;
        } else if (december) {
            day = 31;
        } else {
            ++month;
            day = 1;
        }
        break;
    case DayMove::WeekLater:
        if (day < days - 6) {
            day += 7;
        } else if (december) {
            day = 31;
        } else {
            // days is still the length of the month being left: 28 January gives 28 - 24 = 4
            // February.
            day -= days - 7;
            ++month;
        }
        break;
    case DayMove::DayEarlier:
        if (day > 1) {
            --day;
        } else if (!january) {
            --month;
            day = daysInMonth(month, year);
        }
        break;
    case DayMove::Redraw:
        break;
    }
    return civilDate(year, month, day);
}

int calendarDayAt(const PredictionDate& date, int row, int col) {
    constexpr int CellWidth = 3; // two digits and the blank after them
    const int week = row - CalendarFirstWeekRow;
    const int offset = col - CalendarColumn - 1;
    // Negative offsets must go before the division, which rounds toward zero and would put -1 in
    // Sunday's cell.
    if (week < 0 || week >= CalendarWeeks || offset < 0 || offset >= 7 * CellWidth)
        return 0;
    // The blank after a number belongs to its cell, so it selects that day too.
    const int day = 7 * week + offset / CellWidth - firstWeekdayOf(date) + 1;
    return day >= 1 && day <= daysInMonth(monthOf(date) - 1, yearOf(date)) ? day : 0;
}

// For 15 January 1994, (6 + 15 - 1) / 7 puts the mark two rows below the first.
int markRow(const PredictionDate& date) {
    return CalendarFirstWeekRow + (firstWeekdayOf(date) + dayOf(date) - 1) / 7;
}

// The remainder picks the weekday's cell, and the 1 skips the row's leading blank, so this is the
// column of the cell's first character.
int markColumn(const PredictionDate& date) {
    return CalendarColumn + 1 + 3 * ((firstWeekdayOf(date) + dayOf(date) - 1) % 7);
}

} // namespace date
