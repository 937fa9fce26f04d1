#pragma once
// Gregorian calendar arithmetic and the years of the predictions: pure and constexpr, the
// `calendar` library (header only, linking nothing), which platform's local time, the text
// toolkit, the date, the tides and the astronomy share from below them all.

#include <algorithm>
#include <array>
#include <chrono>

namespace date {

// Predictions can be made for any day of these years.
inline constexpr int FirstYear = 1900, LastYear = 2100;

// The civil date of the program: year, month and day of the proleptic Gregorian calendar.
using CivilDate = std::chrono::year_month_day;

// A civil date from a full year, a month 0-11 and a day of the month.
constexpr CivilDate civilDate(int year, int month, int day) {
    return CivilDate{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month + 1)},
                     std::chrono::day{static_cast<unsigned>(day)}};
}

// The date moved into FirstYear ... LastYear: before it 1 January of the first year, after it
// 31 December of the last.
constexpr CivilDate clampToPredictionYears(CivilDate date) {
    using namespace std::chrono;
    constexpr CivilDate first = year{FirstYear} / January / 1;
    constexpr CivilDate last = year{LastYear} / December / 31;
    return std::clamp(date, first, last);
}

// Gregorian rule: divisible by 4 and not by 100, or divisible by 400.
constexpr bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Length of a month (0-11) of a year.
constexpr int daysInMonth(int month, int year) {
    constexpr std::array<int, 12> lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return lengths.at(month) + (month == 1 && isLeapYear(year) ? 1 : 0);
}

// Day of the year (0 = 1 January) of a month (0-11) and day of a year.
constexpr int dayOfYear(int month, int day, int year) {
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

// A weekday's three letters, by weekday (0 = Sunday), as the clock's text and the tables
// show it.
inline constexpr std::array<const char*, 7> WeekdayAbbreviations = {"Sun", "Mon", "Tue", "Wed",
                                                                    "Thu", "Fri", "Sat"};

// The three letters of a date's weekday.
constexpr const char* weekdayAbbreviation(CivilDate date) {
    return WeekdayAbbreviations[std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding()];
}

// A move of a date by one of the day field's arrows; Redraw keeps the date (the picker redraws
// its mark). The field gives them and the date picker carries them out.
enum class DayMove { Redraw = 0, WeekEarlier = 1, DayLater = 2, WeekLater = 3, DayEarlier = 4 };

static_assert(weekdayOf(1994, 0, 1) == 6, "1 January 1994 was a Saturday");
static_assert(weekdayOf(1994, 4, 1) == 0, "1 May 1994 was a Sunday");
static_assert(daysInMonth(1, 2028) == 29 && daysInMonth(1, 2100) == 28 &&
              daysInMonth(1, 2000) == 29);

} // namespace date
