// 'B' on the chart: a text window with the best times and the ratings of the two charted days.

#include "shell/shell.h"

#include <algorithm>
#include <cstdio>

#include "chart/chart.h"
#include "date/calendar.h"
#include "date/date.h"
#include "platform/number_text.h"
#include "textui/textui.h"
#include "tides/tides.h"

namespace shell {

namespace {

// The window: framed, shadowed, above the status lines of the text screen, as wide as the
// screen lets it be with its shadow.
constexpr int Top = 2, Left = 0, Bottom = 22, Right = 77;
// The window's colours. showBestTimesWindow makes them the default attributes while it opens the
// window, then puts back those it found.
constexpr std::uint8_t TextAttr = 0x1F, FrameAttr = 0x1E;

// Cuts a text that is too long so that the dots count towards the width: at width 10, a text of 12
// characters keeps its first 7 and gets three dots. The width must be at least 3, because width -
// 3 is unsigned.
std::string fitted(std::string text, std::size_t width) {
    if (text.size() > width)
        text = text.substr(0, width - 3) + "...";
    return text;
}

// The reasons after a row's lead, broken after a comma where they would pass width; the lines
// after the first start with as many blanks as the lead has characters.
void appendWrapped(std::vector<std::string>& lines, const std::string& lead,
                   const std::vector<chart::ActivityFactor>& reasons, std::size_t width) {
    std::string line = lead;
    // True while the line holds just the lead or its blanks. The next word then goes on without a
    // blank before it and without the width check, so a word too wide for any line does not leave
    // an empty line behind.
    bool first_on_line = true;
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        const std::string word = std::string(chart::activityFactorName(reasons[i])) +
                                 (i + 1 < reasons.size() ? "," : "");
        // The 1 is the blank before the word: at width 30, a line of 20 characters still takes a
        // word of 9 (20 + 1 + 9 = 30), while a word of 10 starts a new line. The comma is already
        // part of the word.
        if (!first_on_line && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line = std::string(lead.size(), ' ');
            first_on_line = true;
        }
        line += (first_on_line ? "" : " ") + word;
        first_on_line = false;
    }
    // The last line is still pending after the loop. Without reasons it is the lead alone, so the
    // row's times and score appear in any case.
    lines.push_back(fitted(line, width));
}

// The CP437 degree sign of the text screen.
constexpr std::string_view DegreeSign = "\xF8";

// items after a lead, joined by ", " and broken after a comma where they would pass width; the
// lines after the first start with as many blanks as the lead has characters.
void appendItems(std::vector<std::string>& lines, const std::string& lead,
                 const std::vector<std::string>& items, std::size_t width) {
    std::string line = lead;
    bool first_on_line = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The comma joins its item before the width is tested, so a break falls after a comma and
        // no line starts with one.
        const std::string word = items[i] + (i + 1 < items.size() ? "," : "");
        if (!first_on_line && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line = std::string(lead.size(), ' ');
            first_on_line = true;
        }
        line += (first_on_line ? "" : " ") + word;
        first_on_line = false;
    }
    // Empty items would leave the bare lead here; currentLines passes "none" instead.
    lines.push_back(fitted(line, width));
}

// Lines a wheel notch scrolls.
constexpr int WheelLines = 3;

// Shows rows of lines from first on, blanking the rest, and the hint in the bottom frame.
void showLines(int window, const std::vector<std::string>& lines, int first, int rows) {
    textui::windowClear(window);
    const int count = static_cast<int>(lines.size());
    // Text starts in column 1 and leaves column 0 blank, which is why showBestTimesWindow lays the
    // lines out one column narrower than the window. The second test ends the loop when the list
    // runs out before the rows do.
    for (int row = 0; row < rows && first + row < count; ++row)
        textui::windowWriteAt(window, row, 1, lines[static_cast<std::size_t>(first + row)]);
    // The hint is empty when the whole list is in view, and the bottom frame then keeps the title
    // it has.
    const std::string hint = scrollHint(first, count, rows);
    if (!hint.empty())
        textui::windowTitleBottom(window, hint, textui::Placement::Right);
}

} // namespace

int scrolledFirstLine(int first, int lineCount, int rows, int key, int wheelSteps) {
    // The highest first line that still fills the window: 50 lines in 20 rows give 30. A list that
    // fits gives 0, which also keeps the upper bound of the clamp below from falling under its
    // lower one.
    const int last = std::max(0, lineCount - rows);
    // The wheel's move stands unless one of the keys below replaces it; positive steps go towards
    // the end of the list.
    int moved = first + wheelSteps * WheelLines;
    switch (key) {
    case textui::key::Up:
        moved = first - 1;
        break;
    case textui::key::Down:
        moved = first + 1;
        break;
    case textui::key::PgUp:
        moved = first - rows;
        break;
    case textui::key::PgDn:
        moved = first + rows;
        break;
    case textui::key::Home:
        moved = 0;
        break;
    case textui::key::End:
        moved = last;
        break;
    default:
        break;
    }
    return std::clamp(moved, 0, last);
}

std::string scrollHint(int first, int lineCount, int rows) {
    const bool above = first > 0;
    // first + rows is the index of the first line under the window. With 50 lines, 20 rows and
    // first at 30 that is 50, so nothing is left below.
    const bool below = first + rows < lineCount;
    // Both directions together must be tested before either alone. The codes in the hints are
    // CP437 arrows: 0x12 up and down, 0x19 down, 0x18 up.
    if (above && below)
        return " \x12 more ";
    if (below)
        return " \x19 more ";
    if (above)
        return " \x18 more ";
    return "";
}

std::vector<std::string> currentLines(const chart::ChartPlace& place,
                                      const std::vector<chart::DaySummary>& days,
                                      const platform::TimeZone& zone, chart::SpeedUnit unit,
                                      std::size_t width) {
    std::vector<std::string> lines;
    // The place's own current station wins over a nearby one. The choice is tested again below,
    // because a nearby station's events are listed as bare clock times, without currentEventText.
    const currents::CurrentStation* station =
        place.currentStation != nullptr ? place.currentStation : place.nearbyCurrent;
    if (station == nullptr)
        return lines;
    const std::string name = std::string(station->name) + " (" + std::string(station->id) + ")";
    if (place.currentStation != nullptr)
        lines.push_back(fitted("NOAA " + std::string(station->id) + ": " +
                                   std::string(station->name) + ", tidal current in " +
                                   std::string(chart::speedUnitText(unit)) + ":",
                               width));
    else
        lines.push_back(fitted("slack water at " + name + ":", width));
    for (const chart::DaySummary& day : days) {
        std::vector<std::string> items;
        for (const currents::CurrentEvent& event : day.currents) {
            const std::string clock =
                chart::minuteClockText(zone, event.time.time_since_epoch().count());
            items.push_back(place.currentStation != nullptr
                                ? chart::currentEventText(*station, event, clock, unit, DegreeSign)
                                : clock);
        }
        // A day without events gets the item "none", so each day keeps its row.
        appendItems(lines, "  " + std::string(date::weekdayAbbreviation(day.date)) + " ",
                    items.empty() ? std::vector<std::string>{"none"} : items, width);
    }
    // Sets this block off from the one bestTimesWindowLines puts after it.
    lines.emplace_back();
    return lines;
}

std::vector<std::string> bestTimesLines(const std::vector<chart::DaySummary>& days,
                                        const platform::TimeZone& zone, std::size_t width,
                                        chart::ChartMode version, chart::ScreenClass screenClass) {
    std::vector<std::string> lines;
    for (const chart::DaySummary& day : days) {
        // The blank line goes between days, so the first day needs none.
        if (!lines.empty())
            lines.emplace_back();
        char heading[128];
        // The temporary strings behind the c_str() calls live until this statement ends, and text
        // beyond the buffer is cut. A litFraction of 0.5 reads as 50%.
        std::snprintf(heading, sizeof heading, "%s %s  rating %d of 4 (%s), %s, %.0f%% lit",
                      date::weekdayAbbreviation(day.date), date::isoDateText(day.date).c_str(),
                      day.rating, std::string(chart::ratingName(day.rating)).c_str(),
                      std::string(astronomy::moonPhaseName(day.phase)).c_str(),
                      day.litFraction * 100.0);
        lines.push_back(fitted(heading, width));
        if (day.bestTimes.empty()) {
            lines.emplace_back("  no best time reaches the threshold");
            continue;
        }
        lines.emplace_back("  start  peak   end    score  reasons");
        for (const chart::BestTime& best : day.bestTimes) {
            char lead[64];
            // The lead's length is also the indent of wrapped reasons. With clock texts of five
            // characters it is 30, the column where "reasons" starts in the header, so a change to
            // this format needs the same change there.
            std::snprintf(lead, sizeof lead, "  %s  %s  %s  %5d  ",
                          chart::dayClockText(zone, best.start, day.date).c_str(),
                          chart::dayClockText(zone, best.peak, day.date).c_str(),
                          chart::dayClockText(zone, best.end, day.date).c_str(),
                          chart::activityUnitsOnScale(best.score, version, screenClass));
            appendWrapped(lines, lead, best.reasons, width);
        }
    }
    return lines;
}

std::vector<std::string> tideLines(const chart::ChartPlace& place,
                                   const std::vector<chart::DaySummary>& days,
                                   const platform::TimeZone& zone, tides::HeightUnit unit,
                                   std::size_t width) {
    std::vector<std::string> lines;
    // chartPlaceFrom sets tidePlace for a current station too, so the flag alone would let such a
    // place through; the second test leaves it to currentLines.
    if (!place.tidePlace || place.currentStation != nullptr)
        return lines;
    if (const tides::StationListing* station = tides::findStationListing(place.stationId))
        lines.push_back(fitted(
            "NOAA " + std::to_string(station->id) + ": " + std::string(station->name), width));
    lines.push_back("highs and lows, " + std::string(tides::unitSymbol(unit)) + " above " +
                    std::string(tides::HeightDatum) + ":");
    for (const chart::DaySummary& day : days) {
        std::string line = "  " + std::string(date::weekdayAbbreviation(day.date));
        for (const chart::TideExtreme& tide : day.tides) {
            char item[48];
            const int decimals = unit == tides::HeightUnit::Metres ? 2 : 1;
            // A height of -0.04 ft would print as -0.0 with one decimal, so withoutNegativeZero
            // gets the same number of decimals as the format.
            std::snprintf(
                item, sizeof item, " %s %s %.*f", tide.high ? "high" : "low",
                chart::dayClockText(zone, tide.time, day.date).c_str(), decimals,
                platform::withoutNegativeZero(tides::inUnit(tide.height_ft, unit), decimals));
            line += item;
        }
        lines.push_back(fitted(line, width));
    }
    lines.emplace_back();
    return lines;
}

// Joins three blocks: tides, currents, best times. A block that does not apply comes back empty
// and adds nothing, not even a blank line. A tide place with a nearby current station has both of
// the first two.
std::vector<std::string> bestTimesWindowLines(const chart::ChartRequest& request, std::size_t width,
                                              chart::ChartMode version,
                                              chart::ScreenClass screenClass) {
    // The two days the chart shows by day: the start day and the next.
    const std::chrono::year_month_day start =
        date::civilDate(request.year, request.month, request.startDay);
    const std::vector<chart::DaySummary> days =
        chart::summarizeDays(request.place, start, 2, request.zone);
    const platform::TimeZone zone =
        platform::placeTimeZone(request.place.position.timeZone, request.zone);
    std::vector<std::string> lines = tideLines(request.place, days, zone, request.units, width);
    const std::vector<std::string> current =
        currentLines(request.place, days, zone, chart::speedUnitFor(request.units), width);
    lines.insert(lines.end(), current.begin(), current.end());
    const std::vector<std::string> best = bestTimesLines(days, zone, width, version, screenClass);
    lines.insert(lines.end(), best.begin(), best.end());
    return lines;
}

void showBestTimesWindow(const chart::ChartRequest& request) {
    const std::uint8_t text_attr = textui::currentTextAttr();
    const std::uint8_t frame_attr = textui::currentFrameAttr();
    textui::setDefaultAttrs(TextAttr, FrameAttr);
    const int window = textui::openShadowWindow(Top, Left, Bottom, Right, textui::frame::Double);
    // Put back before the result is checked, so the caller's colours also return when the window
    // could not be opened.
    textui::setDefaultAttrs(text_attr, frame_attr);
    if (window < 0)
        return;
    textui::windowTitleTop(window, " Best times: " + request.place.name +
                                       ", scores on the chart's 0-100 scale ");
    textui::windowTitleBottom(window, " Esc or B: back to the chart ");
    // The last column and row are counted from 0, hence the 1 added to get sizes.
    const int width = textui::windowLastColumn(window) + 1;
    const int rows = textui::windowLastRow(window) + 1;
    // The scores as the chart on screen reads them.
    const chart::ChartState& chart_on_screen = chart::chartState();
    const std::vector<std::string> lines =
        bestTimesWindowLines(request, static_cast<std::size_t>(width - 1), chart_on_screen.mode,
                             chart_on_screen.screenClass);
    const int count = static_cast<int>(lines.size());
    int first = 0;
    showLines(window, lines, first, rows);
    // The cursor stays out of the window's way and comes back for the menu afterwards; the
    // window closes on every way out, the break key's included.
    struct Closer {
        int window;
        int cursor;
        // Runs on return and when an exception such as the break key's passes through: first the
        // window goes, then the cursor returns to its saved place.
        ~Closer() {
            textui::closeShadowWindow(window);
            textui::restoreCursorPosition(cursor);
        }
    } closer{window, textui::saveCursorPosition()};
    // Rows count from 0, so ScreenRows is the row just past the bottom of the screen.
    textui::setCursor(textui::ScreenRows, 0);
    for (;;) {
        // Made anew on each pass, so a wheel turn from an earlier pass cannot be taken for a new
        // one.
        textui::PointerAction pointer;
        const textui::KeyPress key = textui::readKeyOrPointer(pointer);
        // Extended keys are left to the scrolling below, even if their code equals one of these
        // characters.
        if (!key.extended && (key.code == textui::key::Esc || key.code == 'B' || key.code == 'b'))
            return;
        const bool wheel = pointer.kind == textui::PointerAction::Kind::Wheel;
        // Other plain keys and pointer actions are ignored; scrolling takes extended keys and the
        // wheel.
        if (!key.extended && !wheel)
            continue;
        const int moved = scrolledFirstLine(first, count, rows, key.extended ? key.code : 0,
                                            wheel ? pointer.wheelSteps : 0);
        // At either end of the list a further key changes nothing, and the window is not drawn
        // again.
        if (moved != first) {
            first = moved;
            showLines(window, lines, first, rows);
        }
    }
}

} // namespace shell
