#pragma once
// Gregorian calendar arithmetic and the year of the predictions: pure and constexpr, shared by
// the date, the tides and the astronomy, which sit side by side above this layer.

#include <array>

namespace platform {

// Every prediction is made for this year; nothing else in the program names it.
inline constexpr int PredictionYear = 1994;

// Gregorian rule: divisible by 4 and not by 100, or divisible by 400.
constexpr bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Length of a month (0-11) of the prediction year.
constexpr int daysInMonth(int month, int year = PredictionYear) {
    constexpr std::array<int, 12> lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return lengths.at(month) + (month == 1 && isLeapYear(year) ? 1 : 0);
}

// Day of the year (0 = 1 January) of a month (0-11) and day of the prediction year.
constexpr int dayOfYear(int month, int day, int year = PredictionYear) {
    int days = day - 1;
    for (int m = 0; m < month; ++m)
        days += daysInMonth(m, year);
    return days;
}

// Weekday (0 = Sunday) of a date (month 0-11) in the Gregorian calendar.
constexpr int weekdayOf(int year, int month, int day) {
    // Zeller-style count from a Sunday: 1 January 1 (proleptic Gregorian) was a Monday.
    int y = year - 1;
    long days = 365L * y + y / 4 - y / 100 + y / 400 + dayOfYear(month, day, year);
    return static_cast<int>((days + 1) % 7);
}

// A move of a date by one of the day field's arrows; Redraw keeps the date (the picker redraws
// its mark). The field gives them and the date picker carries them out.
enum class DayMove { Redraw = 0, WeekEarlier = 1, DayLater = 2, WeekLater = 3, DayEarlier = 4 };

static_assert(weekdayOf(1994, 0, 1) == 6, "1 January 1994 was a Saturday");
static_assert(weekdayOf(1994, 4, 1) == 0, "1 May 1994 was a Sunday");

} // namespace platform
