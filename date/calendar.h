#pragma once
// Gregorian calendar arithmetic and the years of the predictions: pure and constexpr, the
// `calendar` library (header only, linking nothing), which platform's local time, the text
// toolkit, the date, the tides and the astronomy share from below them all.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>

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

// The one Gregorian day count of the program: days since 1970-01-01 of a civil date (negative
// before it), and the civil date of such a count. A day past the month's end counts on into
// the next month.
constexpr std::int64_t daysSinceEpoch(CivilDate date) {
    return std::chrono::sys_days{date}.time_since_epoch().count();
}
constexpr CivilDate civilDateOfDays(std::int64_t days) {
    return CivilDate{std::chrono::sys_days{std::chrono::days{days}}};
}
// The civil date of a full year, a month 1-12 and a day of the month.
constexpr CivilDate civilDateOf(int year, unsigned month, unsigned day) {
    return CivilDate{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
}
// The parts of a civil date as plain numbers (month 1-12).
constexpr int yearOf(CivilDate date) {
    return static_cast<int>(date.year());
}
constexpr int monthOf(CivilDate date) {
    return static_cast<int>(static_cast<unsigned>(date.month()));
}
constexpr int dayOf(CivilDate date) {
    return static_cast<int>(static_cast<unsigned>(date.day()));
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
    return static_cast<int>(daysSinceEpoch(civilDate(year, month, day)) -
                            daysSinceEpoch(civilDate(year, 0, 1)));
}

// Weekday (0 = Sunday) of a date.
constexpr int weekdayOf(CivilDate date) {
    return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding());
}
// Weekday (0 = Sunday) of a date (month 0-11) in the Gregorian calendar.
constexpr int weekdayOf(int year, int month, int day) {
    return weekdayOf(civilDate(year, month, day));
}

// A weekday's three letters, by weekday (0 = Sunday), as the clock's text and the tables
// show it.
inline constexpr std::array<const char*, 7> WeekdayAbbreviations = {"Sun", "Mon", "Tue", "Wed",
                                                                    "Thu", "Fri", "Sat"};

// The three letters of a date's weekday.
constexpr const char* weekdayAbbreviation(CivilDate date) {
    return WeekdayAbbreviations[static_cast<std::size_t>(weekdayOf(date))];
}

// A move of a date by one of the day field's arrows; Redraw keeps the date (the picker redraws
// its mark). The field gives them and the date picker carries them out.
enum class DayMove { Redraw = 0, WeekEarlier = 1, DayLater = 2, WeekLater = 3, DayEarlier = 4 };

static_assert(weekdayOf(1994, 0, 1) == 6, "1 January 1994 was a Saturday");
static_assert(weekdayOf(1994, 4, 1) == 0, "1 May 1994 was a Sunday");
static_assert(daysInMonth(1, 2028) == 29 && daysInMonth(1, 2100) == 28 &&
              daysInMonth(1, 2000) == 29);

} // namespace date
