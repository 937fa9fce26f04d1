// The main-menu action "Set the date for the predictions": the year field, the month list, the
// calendar and the day field, whose arrow keys move the start day across the calendar.

#include "date/date.h"

#include "date/detail/date_records.h"
#include "platform/local_time.h"
#include "textui/textui.h"

#include <algorithm>
#include <utility>

namespace date {

void initDateFromClock() {
    const platform::LocalTime local =
        platform::localTime(platform::timeZoneFromEnvironment(), platform::now());
    predictionDate() = dateFromLocalTime(local);
}

namespace {

using detail::RatingsSource;

RatingsSource& ratingsSource() {
    return detail::dateRecords().ratings;
}

// The ratings of the date's month, asked for once per month drawn.
const std::vector<int>& monthRatings(const PredictionDate& date) {
    RatingsSource& source = ratingsSource();
    const int year = yearOf(date);
    const int month = monthOf(date) - 1; // 0-11, as the ratings are asked for
    if (source.year != year || source.month != month) {
        source.shown = source.ratings ? source.ratings(year, month) : std::vector<int>{};
        source.year = year;
        source.month = month;
    }
    return source.shown;
}

// The attribute of the date's start day when it is not marked.
std::uint8_t unmarkedAttr(const PredictionDate& date) {
    const std::vector<int>& ratings = monthRatings(date);
    const auto day = static_cast<std::size_t>(dayOf(date) - 1);
    return ratedDayAttr(day < ratings.size() ? ratings[day] : 0);
}

// The ratings' colours on the calendar's bottom frame: "poor fair good best".
void drawRatingKey() {
    constexpr std::array<std::string_view, 4> Names = {"poor", "fair", "good", "best"};
    int col = CalendarLeft + (CalendarRight - CalendarLeft + 1 - 21) / 2;
    for (std::size_t r = 0; r < Names.size(); ++r) {
        textui::setCursor(CalendarBottom, col);
        textui::putText(" " + std::string(Names[r]), RatingDayAttrs[r]);
        col += static_cast<int>(Names[r].size()) + 1;
    }
    textui::setCursor(CalendarBottom, col);
    textui::putText(" ", RatingDayAttrs.back());
}

} // namespace

void setMonthRatings(MonthRatings ratings) {
    ratingsSource() = {std::move(ratings), 0, -1, {}};
}

void drawCalendar() {
    const PredictionDate& date = predictionDate();
    textui::putTextAt(
        CalendarNameRow, CalendarColumn,
        textui::centreText(calendarTitle(yearOf(date), monthOf(date) - 1), CalendarWidth));
    textui::putTextAt(CalendarHeadingRow, CalendarColumn, WeekdayHeading);
    const auto rows = calendarRows(yearOf(date), monthOf(date) - 1);
    for (int week = 0; week < CalendarWeeks; ++week)
        textui::putTextAt(CalendarFirstWeekRow + week, CalendarColumn,
                          rows[static_cast<std::size_t>(week)]);
    const std::vector<int>& ratings = monthRatings(date);
    if (ratings.empty())
        return;
    const int days = daysInMonth(monthOf(date) - 1, yearOf(date));
    for (int d = 1; d <= days && static_cast<std::size_t>(d) <= ratings.size(); ++d) {
        const PredictionDate day = withDay(date, d);
        textui::setCursor(markRow(day), markColumn(day));
        textui::putText(dayText(d), unmarkedAttr(day));
    }
    drawRatingKey();
}

std::string markDay(std::uint8_t attr) {
    const PredictionDate& date = predictionDate();
    const std::string text = dayText(dayOf(date));
    textui::setCursor(markRow(date), markColumn(date));
    textui::putText(text, attr);
    return text;
}

void moveDay(DayMove move, int dayWindow) {
    PredictionDate& date = predictionDate();
    markDay(unmarkedAttr(date));
    const int month = monthOf(date);
    date = movedDate(date, move);
    if (monthOf(date) != month)
        drawCalendar();
    const std::string text = markDay(MarkedDayAttr);
    if (dayWindow >= 0) {
        textui::windowGoto(dayWindow, 0, DayFieldColumn);
        textui::putText(text, textui::FieldAttr);
        textui::windowGoto(dayWindow, 0, DayFieldColumn);
    }
}

namespace {

// One visit of the calendar and the day field for the shared date's month. False on Esc.
bool enterStartDay() {
    PredictionDate& date = predictionDate();
    const int calendar = textui::openShadowWindow(CalendarTop, CalendarLeft, CalendarBottom,
                                                  CalendarRight, CalendarFrame);
    drawCalendar();
    const int dayWindow = textui::openShadowWindow(DayWindowTop, DayWindowLeft, DayWindowBottom,
                                                   DayWindowRight, DayWindowFrame);
    textui::windowWriteAt(dayWindow, 0, DayPromptColumn, DayPrompt);
    date = withDay(date, std::min(dayOf(date), daysInMonth(monthOf(date) - 1, yearOf(date))));

    const textui::CalendarField field{
        [dayWindow](DayMove move) { moveDay(move, dayWindow); },
        [] { return dayOf(predictionDate()); },
        [] { return daysInMonth(monthOf(predictionDate()) - 1, yearOf(predictionDate())); },
        1,
        [](int row, int col) { return calendarDayAt(predictionDate(), row, col); },
        calendar};
    int day = dayOf(date);
    const std::optional<int> result =
        textui::enterNumber(dayWindow, 0, DayFieldColumn, DayFieldWidth, day, 1,
                            daysInMonth(monthOf(date) - 1, yearOf(date)), dayOf(date), &field);
    if (result)
        date = withDay(date, day);
    textui::closeShadowWindow(dayWindow);
    textui::closeShadowWindow(calendar);
    return result.has_value();
}

// The year field, offered with the date's year: false on Esc. The arrows step the year shown
// (Up and Left earlier, Down and Right later). The window stays open, showing the year, while
// the month and the day are chosen; closeYear closes it.
bool enterYear(int& yearWindow) {
    PredictionDate& date = predictionDate();
    yearWindow = textui::openShadowWindow(YearWindowTop, YearWindowLeft, YearWindowBottom,
                                          YearWindowRight, YearWindowFrame);
    textui::windowWriteAt(yearWindow, 0, YearPromptColumn, YearPrompt);
    int shown = yearOf(date);
    const int window = yearWindow;
    const auto step = [&shown, window](DayMove move) {
        if (move == DayMove::WeekEarlier || move == DayMove::DayEarlier)
            shown = std::max(shown - 1, FirstYear);
        else if (move == DayMove::WeekLater || move == DayMove::DayLater)
            shown = std::min(shown + 1, LastYear);
        textui::windowGoto(window, 0, YearFieldColumn);
        textui::putText(std::to_string(shown), textui::FieldAttr);
        textui::windowGoto(window, 0, YearFieldColumn);
    };
    const textui::CalendarField stepper{
        step, [&shown] { return shown; }, [] { return LastYear; }, FirstYear, {}, -1};
    int year = yearOf(date);
    const std::optional<int> result =
        textui::enterNumber(yearWindow, 0, YearFieldColumn, YearFieldWidth, year, FirstYear,
                            LastYear, yearOf(date), &stepper);
    // An " Out of Range, Rekey " on the frame was wiped with a single line: the box's own frame
    // comes back, as it stays open beside the month and the day.
    textui::windowSetFrame(yearWindow, YearWindowFrame);
    if (!result)
        return false;
    date = withYear(date, year);
    return true;
}

void closeYear(int yearWindow) {
    if (yearWindow >= 0)
        textui::closeShadowWindow(yearWindow);
}

} // namespace

void pickDate() {
    ratingsSource().month = -1; // the place may have changed since the last visit
    PredictionDate& date = predictionDate();
    const PredictionDate remembered = date;
    int yearWindow = -1;
    if (!enterYear(yearWindow)) {
        closeYear(yearWindow);
        date = remembered;
        return;
    }
    std::array<std::string_view, 12> items{};
    std::copy(monthNames.begin(), monthNames.end(), items.begin());
    const int list =
        textui::openPickList(MonthListRow, MonthListColumn, MonthListTitle, items, MonthListFrame);
    if (list < 0) {
        closeYear(yearWindow);
        date = remembered;
        return;
    }
    // The first pass picks the current month by itself, so the user lands in the day field.
    int start = monthOf(date) - 1 + textui::AutomaticPick;
    for (;;) {
        const int choice = textui::runPickList(list, start);
        if (choice < 0 || choice >= 12) {
            date = remembered;
            break;
        }
        date = withMonth(date, choice + 1);
        if (enterStartDay())
            break;
        start = monthOf(date) - 1;
    }
    textui::closePickList(list);
    closeYear(yearWindow);
}

} // namespace date
