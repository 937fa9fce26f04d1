#pragma once
// The prediction date: year, month and start day of the predictions.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "date/calendar.h"

namespace platform {
struct LocalTime;
}

namespace date {

// ---- Constants -------------------------------------------------------------------------------

// The years of the predictions and the calendar arithmetic are in date/calendar.h (its own
// small library, below the subsystems that share them).

inline constexpr std::array<std::string_view, 12> monthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// ---- Records ---------------------------------------------------------------------------------

// The prediction date: the start day of the predictions, a civil date of FirstYear ...
// LastYear (set from the clock at start-up). While the picker changes its year or month the
// day may stand past the month's end until the day field takes it.
using PredictionDate = CivilDate;

// Weekday (0 = Sunday) of day 1 of the date's month.
constexpr int firstWeekdayOf(CivilDate date) {
    return weekdayOf(date.year() / date.month() / std::chrono::day{1});
}
// The date with another day of its month, another month (1-12) or another year.
constexpr CivilDate withDay(CivilDate date, int day) {
    return date.year() / date.month() / std::chrono::day{static_cast<unsigned>(day)};
}
constexpr CivilDate withMonth(CivilDate date, int month) {
    return date.year() / std::chrono::month{static_cast<unsigned>(month)} / date.day();
}
constexpr CivilDate withYear(CivilDate date, int year) {
    return std::chrono::year{year} / date.month() / date.day();
}

// The one prediction date of the run (set from the clock at start-up, changed by pickDate).
PredictionDate& predictionDate();

// ---- Date picker: screen places --------------------------------------------------------------

// The month list: corner, frame style 4 and its title (codes 182 and 199 join the frame).
inline constexpr int MonthListRow = 5, MonthListColumn = 8, MonthListFrame = 4;
inline constexpr std::string_view MonthListTitle = "\xB6 Month ? \xC7";
// The calendar: a shadowed window of frame style 1, the month name row, the heading row and
// six week rows, each a blank, seven cells of three characters and a blank.
inline constexpr int CalendarTop = 11, CalendarLeft = 48, CalendarBottom = 20, CalendarRight = 71;
inline constexpr int CalendarFrame = 1;
inline constexpr int CalendarNameRow = 12, CalendarHeadingRow = 13, CalendarFirstWeekRow = 14;
inline constexpr int CalendarColumn = 49, CalendarWidth = 22, CalendarWeeks = 6;
inline constexpr std::string_view WeekdayHeading = " Su Mo Tu We Th Fr Sa ";
// The day window: a shadowed window of frame style 2 with the prompt and the 2-digit field.
inline constexpr int DayWindowTop = 11, DayWindowLeft = 12, DayWindowBottom = 13,
                     DayWindowRight = 44, DayWindowFrame = 2;
inline constexpr std::string_view DayPrompt = "Enter the beginning day: ";
inline constexpr int DayPromptColumn = 2, DayFieldColumn = 28, DayFieldWidth = 2;
// The year window: a shadowed window of frame style 2 above the calendar, with the prompt and
// the 4-digit field.
inline constexpr int YearWindowTop = 5, YearWindowLeft = 48, YearWindowBottom = 7,
                     YearWindowRight = 71, YearWindowFrame = 2;
inline constexpr std::string_view YearPrompt = "Enter the year: ";
inline constexpr int YearPromptColumn = 2, YearFieldColumn = 18, YearFieldWidth = 4;
// The start day's calendar cell, marked and not (the day field has the toolkit's field colour).
inline constexpr std::uint8_t MarkedDayAttr = 0x4E, UnmarkedDayAttr = 0x70;

// ---- Calendar computations -------------------------------------------------------------------

// The prediction date of a local date, clamped to FirstYear ... LastYear.
PredictionDate dateFromLocalTime(const platform::LocalTime& local);

// The six week rows of a month's calendar in a year, each CalendarWidth characters.
std::array<std::string, CalendarWeeks> calendarRows(int year, int month);

// A day as the calendar and the day field show it: two columns, right-aligned.
std::string dayText(int day);

// A date as the day table and the best times show it: YYYY-MM-DD.
std::string isoDateText(date::CivilDate date);

// The date moved by one of the directions above, within its year.
PredictionDate movedDate(PredictionDate date, DayMove move);

// The day of the date's month that the calendar shows at a screen cell (its two digits and
// the blank after them), 0 for none.
int calendarDayAt(const PredictionDate& date, int row, int col);

// Screen row and column of the start day's calendar cell.
int markRow(const PredictionDate& date);
int markColumn(const PredictionDate& date);

// The calendar's title: the month's name and its year ("January 1994").
std::string calendarTitle(int year, int month);

// The colours of unmarked days by their rating, 1 (poor) to 4 (best), on the calendar's grey:
// dark grey, blue, green, light red.
inline constexpr std::array<std::uint8_t, 4> RatingDayAttrs = {0x78, 0x71, 0x72, 0x7C};
// The attribute of an unmarked day of that rating: its colour, UnmarkedDayAttr for none (0).
std::uint8_t ratedDayAttr(int rating);

// ---- Date picker -----------------------------------------------------------------------------

// The ratings (1-4) of the days of a month (entry 0 for day 1; month 0 = January), for the
// calendar's colours; none (an empty list) when they are not known. The program sets it, since
// the ratings depend on the current place.
using MonthRatings = std::function<std::vector<int>(int year, int month)>;
void setMonthRatings(MonthRatings ratings);

// Sets the shared prediction date from the local date of the system clock (TZ as set).
void initDateFromClock();

// Writes the month's name and year, the heading and the week rows of the shared date's month
// in the current text attribute, each day in its rating's colour where the ratings are known,
// with their key on the bottom frame.
void drawCalendar();

// Redraws the start day's calendar cell in attr; returns its two characters.
std::string markDay(std::uint8_t attr);

// Moves the start day (DayMove::Redraw only redraws the mark), redrawing the
// calendar when the month changes, and echoes the day into the day field of dayWindow (a
// window handle, -1 for none), leaving the cursor on the field's first cell.
void moveDay(DayMove move, int dayWindow);

// The main-menu action "Set the date for the predictions": the year field (Enter keeps the
// year shown), the month list, then the calendar with the day field. Esc in the day field goes
// back to the month list; Esc there or in the year field leaves with the date as it was. The
// caller redraws the status lines afterwards.
void pickDate();

} // namespace date
