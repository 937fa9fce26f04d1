// The main-menu action "Set the date for the predictions": the year field, the month list, the
// calendar and the day field, whose arrow keys move the start day across the calendar.

#include "date/date.h"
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

struct RatingsSource {
    MonthRatings ratings;
    // The ratings of the month drawn last, kept for the marks that move across it.
    int year = 0, month = -1;
    std::vector<int> shown;
};

RatingsSource& ratingsSource() {
    static RatingsSource source;
    return source;
}

// The ratings of the date's month, asked for once per month drawn.
const std::vector<int>& monthRatings(const PredictionDate& date) {
    RatingsSource& source = ratingsSource();
    if (source.year != date.year || source.month != date.month) {
        source.shown = source.ratings ? source.ratings(date.year, date.month) : std::vector<int>{};
        source.year = date.year;
        source.month = date.month;
    }
    return source.shown;
}

// The attribute of the date's start day when it is not marked.
std::uint8_t unmarkedAttr(const PredictionDate& date) {
    const std::vector<int>& ratings = monthRatings(date);
    const auto day = static_cast<std::size_t>(date.startDay - 1);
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
    PredictionDate& date = predictionDate();
    computeFirstWeekday(date);
    textui::putTextAt(CalendarNameRow, CalendarColumn,
                      textui::centreText(calendarTitle(date.year, date.month), CalendarWidth));
    textui::putTextAt(CalendarHeadingRow, CalendarColumn, WeekdayHeading);
    const auto rows = calendarRows(date.year, date.month);
    for (int week = 0; week < CalendarWeeks; ++week)
        textui::putTextAt(CalendarFirstWeekRow + week, CalendarColumn,
                          rows[static_cast<std::size_t>(week)]);
    const std::vector<int>& ratings = monthRatings(date);
    if (ratings.empty())
        return;
    PredictionDate day = date;
    for (day.startDay = 1; day.startDay <= daysInMonth(date.month, date.year) &&
                           static_cast<std::size_t>(day.startDay) <= ratings.size();
         ++day.startDay) {
        textui::setCursor(markRow(day), markColumn(day));
        textui::putText(dayText(day.startDay), unmarkedAttr(day));
    }
    drawRatingKey();
}

std::string markDay(std::uint8_t attr) {
    const PredictionDate& date = predictionDate();
    const std::string text = dayText(date.startDay);
    textui::setCursor(markRow(date), markColumn(date));
    textui::putText(text, attr);
    return text;
}

void moveDay(DayMove move, int dayWindow) {
    PredictionDate& date = predictionDate();
    markDay(unmarkedAttr(date));
    const int month = date.month;
    date = movedDate(date, move);
    if (date.month != month)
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
    date.startDay = std::min(date.startDay, daysInMonth(date.month, date.year));

    const textui::CalendarField field{
        [dayWindow](DayMove move) { moveDay(move, dayWindow); },
        [] { return predictionDate().startDay; },
        [] { return daysInMonth(predictionDate().month, predictionDate().year); },
        1,
        [](int row, int col) { return calendarDayAt(predictionDate(), row, col); },
        calendar};
    int day = date.startDay;
    const int result =
        textui::enterNumber(dayWindow, 0, DayFieldColumn, DayFieldWidth, day, 1,
                            daysInMonth(date.month, date.year), date.startDay, &field);
    if (result != textui::NumberEscape)
        date.startDay = day;
    textui::closeShadowWindow(dayWindow);
    textui::closeShadowWindow(calendar);
    return result != textui::NumberEscape;
}

// The year field, offered with the date's year: false on Esc. The arrows step the year shown
// (Up and Left earlier, Down and Right later). The window stays open, showing the year, while
// the month and the day are chosen; closeYear closes it.
bool enterYear(int& yearWindow) {
    PredictionDate& date = predictionDate();
    yearWindow = textui::openShadowWindow(YearWindowTop, YearWindowLeft, YearWindowBottom,
                                          YearWindowRight, YearWindowFrame);
    textui::windowWriteAt(yearWindow, 0, YearPromptColumn, YearPrompt);
    int shown = date.year;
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
    int year = date.year;
    const int result = textui::enterNumber(yearWindow, 0, YearFieldColumn, YearFieldWidth, year,
                                           FirstYear, LastYear, date.year, &stepper);
    // An " Out of Range, Rekey " on the frame was wiped with a single line: the box's own frame
    // comes back, as it stays open beside the month and the day.
    textui::windowSetFrame(yearWindow, YearWindowFrame);
    if (result == textui::NumberEscape)
        return false;
    date.year = year;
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
    int start = date.month + textui::AutomaticPick;
    for (;;) {
        const int choice = textui::runPickList(list, start);
        if (choice < 0 || choice >= 12) {
            date = remembered;
            break;
        }
        date.month = choice;
        computeFirstWeekday(date);
        if (enterStartDay())
            break;
        start = date.month;
    }
    textui::closePickList(list);
    closeYear(yearWindow);
}

} // namespace date
