// The calendar of the prediction date's year: first weekdays, week rows and moves of the start
// day.

#include "date/date.h"
#include "platform/local_time.h"

#include <cstdio>

namespace date {

PredictionDate dateFromLocalTime(const platform::LocalTime& local) {
    const date::CivilDate today =
        date::clampToPredictionYears(date::civilDate(local.year, local.month, local.day));
    PredictionDate date;
    date.year = static_cast<int>(today.year());
    date.month = static_cast<int>(static_cast<unsigned>(today.month())) - 1;
    date.startDay = static_cast<int>(static_cast<unsigned>(today.day()));
    computeFirstWeekday(date);
    return date;
}

void computeFirstWeekday(PredictionDate& date) {
    date.firstWeekday = weekdayOf(date.year, date.month, 1);
}

std::string dayText(int day) {
    std::string text = std::to_string(day);
    return text.size() < 2 ? " " + text : text;
}

std::string calendarTitle(int year, int month) {
    return std::string(monthNames.at(static_cast<std::size_t>(month))) + " " + std::to_string(year);
}

std::uint8_t ratedDayAttr(int rating) {
    if (rating < 1 || rating > static_cast<int>(RatingDayAttrs.size()))
        return UnmarkedDayAttr;
    return RatingDayAttrs[static_cast<std::size_t>(rating - 1)];
}

std::string isoDateText(date::CivilDate date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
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
            row += k < first || k >= first + days ? "   " : dayText(k - first + 1) + " ";
        }
        // The closing blank at column 70 is the last cell's own trailing blank.
    }
    return rows;
}

PredictionDate movedDate(PredictionDate date, DayMove move) {
    const int days = daysInMonth(date.month, date.year);
    const bool january = date.month == 0;
    const bool december = date.month == 11;
    switch (move) {
    case DayMove::WeekEarlier:
        if (date.startDay > 7) {
            date.startDay -= 7;
        } else if (january) {
            date.startDay = 1;
        } else {
            --date.month;
            date.startDay += daysInMonth(date.month, date.year) - 7;
        }
        break;
    case DayMove::DayLater:
        if (date.startDay < days) {
            ++date.startDay;
        } else if (december) {
            date.startDay = 31;
        } else {
            ++date.month;
            date.startDay = 1;
        }
        break;
    case DayMove::WeekLater:
        if (date.startDay < days - 6) {
            date.startDay += 7;
        } else if (december) {
            date.startDay = 31;
        } else {
            date.startDay -= days - 7;
            ++date.month;
        }
        break;
    case DayMove::DayEarlier:
        if (date.startDay > 1) {
            --date.startDay;
        } else if (!january) {
            --date.month;
            date.startDay = daysInMonth(date.month, date.year);
        }
        break;
    case DayMove::Redraw:
        break;
    }
    computeFirstWeekday(date);
    return date;
}

int calendarDayAt(const PredictionDate& date, int row, int col) {
    constexpr int CellWidth = 3; // two digits and the blank after them
    const int week = row - CalendarFirstWeekRow;
    const int offset = col - CalendarColumn - 1;
    if (week < 0 || week >= CalendarWeeks || offset < 0 || offset >= 7 * CellWidth)
        return 0;
    const int day = 7 * week + offset / CellWidth - weekdayOf(date.year, date.month, 1) + 1;
    return day >= 1 && day <= daysInMonth(date.month, date.year) ? day : 0;
}

int markRow(const PredictionDate& date) {
    return CalendarFirstWeekRow + (date.firstWeekday + date.startDay - 1) / 7;
}

int markColumn(const PredictionDate& date) {
    return CalendarColumn + 1 + 3 * ((date.firstWeekday + date.startDay - 1) % 7);
}

} // namespace date
