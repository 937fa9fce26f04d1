// --month [YYYY-MM]: a month at a glance, as anglers plan a trip with it: a week grid with each
// day's rating, the quarter phases and the day's best time, or the same days as records.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "date/calendar.h"
#include "date/date.h"
#include "report/report.h"

namespace report {

namespace {

using chart::DaySummary;

constexpr int CellWidth = 10; // display columns of a day, besides the blank between days

// The symbol of a principal phase, on the day its instant falls in; none between them.
std::string_view quarterSymbol(astronomy::MoonPhase phase) {
    switch (phase) {
    case astronomy::MoonPhase::New:
        return "\u25CF"; // black circle
    case astronomy::MoonPhase::FirstQuarter:
        return "\u25D0"; // half black, as printed calendars draw the quarters
    case astronomy::MoonPhase::Full:
        return "\u25CB"; // white circle
    case astronomy::MoonPhase::LastQuarter:
        return "\u25D1";
    default:
        // Emptiness is the signal for "not a quarter": isQuarter and dayCell both test for it, so
        // a new case above needs a non-empty symbol.
        return {};
    }
}

// Asking quarterSymbol keeps the JSON and CSV quarter fields in step with the symbols drawn in the
// grid.
bool isQuarter(astronomy::MoonPhase phase) {
    return !quarterSymbol(phase).empty();
}

// The day's best time: the highest score, the earlier of equal ones.
const chart::BestTime* dayBest(const DaySummary& day) {
    // The strict comparison keeps the first listed of equal scores: 3.0, 5.0, 5.0 picks the second
    // entry. The result points into day.bestTimes, so it must not outlive the day, and it is null
    // when the list is empty.
    const chart::BestTime* best = nullptr;
    for (const chart::BestTime& candidate : day.bestTimes)
        if (best == nullptr || candidate.score > best->score)
            best = &candidate;
    return best;
}

std::string peakText(const Report& report, const DaySummary& day) {
    const chart::BestTime* best = dayBest(day);
    return best == nullptr ? "-" : chart::minuteClockText(report.zone, best->peak);
}

// 2027-01-02T06:24:00-05:00
std::string isoMinute(const Report& report, chart::UtcSeconds t) {
    const platform::LocalTime local = chart::clockAtMinute(report.zone, t);
    // The platform counts seconds west of Greenwich while ISO 8601 writes east as positive, hence
    // the minus: 18000 west gives -300 minutes, written -05:00.
    const int east = -local.offsetSecondsWest / 60;
    char text[40];
    // The month counts from 0 and gets one added. The sign is taken from the whole offset and the
    // parts from absolute values, so -210 minutes print as -03:30 and half an hour west would
    // still show its minus.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:00%c%02d:%02d", local.year,
                  local.month + 1, local.day, local.hour, local.minute, east < 0 ? '-' : '+',
                  std::abs(east) / 60, std::abs(east) % 60);
    return text;
}

std::string monthTitle(const Report& report) {
    // Needs at least one summary, as do the other month functions that call front(); the first
    // entry's date stands for the whole month.
    const std::chrono::year_month_day first = report.summaries.front().date;
    return std::string(date::monthNames[unsigned(first.month()) - 1]) + " " +
           std::to_string(int(first.year()));
}

std::string monthKey(const Report& report) {
    // Cuts the day off the ISO date: 2026-06-01 becomes 2026-06.
    return date::isoDateText(report.summaries.front().date).substr(0, 7);
}

std::string placeLine(const ReportPlace& place) {
    // Without a name the position is shown as packed numbers, degrees x 100 + minutes, so 43
    // degrees 12 minutes reads 4312.
    if (place.name.empty())
        return std::to_string(place.latitude) + " " + std::to_string(place.longitude);
    return place.name + " (" + place.areaName + ")";
}

// A cell's text padded to CellWidth display columns; symbols count one column each.
std::string padded(std::string text, int display_width) {
    // The width comes from the caller because a phase symbol takes three bytes but one column. The
    // max matters: a negative difference cast to size_t would ask for an enormous string.
    return text +
           std::string(static_cast<std::size_t>(std::max(0, CellWidth - display_width)), ' ');
}

std::string dayCell(const DaySummary& day) {
    char number[8];
    std::snprintf(number, sizeof number, "%2u", unsigned(day.date.day()));
    const std::string_view symbol = quarterSymbol(day.phase);
    // The rating is used directly as a count of stars, so it must not be negative; the cast would
    // turn that into a huge length.
    const std::string stars(static_cast<std::size_t>(day.rating), '*');
    return padded(std::string(number) + " " + (symbol.empty() ? " " : std::string(symbol)) + " " +
                      stars,
                  4 + day.rating);
}

std::string timeCell(const Report& report, const DaySummary& day) {
    // Three blanks skip the two-digit day number and the space after it, so the time starts below
    // the phase symbol.
    const std::string time = "   " + peakText(report, day);
    return padded(time, static_cast<int>(time.size()));
}

std::string placeJson(const ReportPlace& place) {
    std::string text = "{";
    if (!place.name.empty())
        text += "\"name\": " + jsonString(place.name) +
                ", \"area\": " + jsonString(place.areaName) + ", ";
    // latitude and longitude are the packed integers, lat and lon the same place in decimal
    // degrees. The two station fragments are appended with no separator, so each must bring its
    // own leading comma when it isn't empty.
    return text + "\"latitude\": " + std::to_string(place.latitude) +
           ", \"longitude\": " + std::to_string(place.longitude) +
           ", \"timeZone\": " + std::to_string(place.timeZone) +
           ", \"lat\": " + decimalDegreesText(decimalPosition(place).latitude) +
           ", \"lon\": " + decimalDegreesText(decimalPosition(place).longitude) +
           stationJson(place) + currentStationJson(place) + "}";
}

} // namespace

int monthDays(date::CivilDate first) {
    // monthOf counts from 1 and daysInMonth from 0, hence the minus one.
    return date::daysInMonth(date::monthOf(first) - 1, date::yearOf(first));
}

ArgumentCheck checkMonthCombination(const Options& options) {
    if (!options.month)
        return {};
    const std::pair<bool, std::string_view> others[] = {
        {options.date || options.daysFromToday,    "--date"},
        {             options.days.has_value(),    "--days"},
        {     options.calendarPath.has_value(),    "--ical"},
        {                        options.tides,   "--tides"},
        {          options.pngPath.has_value(),     "--png"},
        {     options.printerIndex.has_value(), "--printer"},
    };
    // Table order decides which conflict is reported: with both --days and --png given, the
    // message names --days.
    for (const auto& [given, name] : others)
        if (given)
            return refused("--month cannot be combined with " + std::string(name));
    return {};
}

std::string formatMonthCalendar(const Report& report) {
    std::string text = placeLine(report.place) + ": " + monthTitle(report) + "\n\n";
    // The seventh heading ends the line instead of being padded, so no trailing blanks are left.
    for (int weekday = 0; weekday < 7; ++weekday)
        text += weekday < 6
                    ? padded(std::string(" ") + date::WeekdayAbbreviations[weekday], 4) + " "
                    : std::string(" ") + date::WeekdayAbbreviations[weekday] + "\n";
    // The weekday of the 1st is also the number of empty cells before it. With lead 3 and 30 days
    // there are 33 cells, which the loop below spreads over five weeks.
    const std::size_t lead = static_cast<std::size_t>(
        date::weekdayOf(int(report.summaries.front().date.year()),
                        int(unsigned(report.summaries.front().date.month())) - 1, 1));
    const std::size_t cells = lead + report.summaries.size();
    for (std::size_t week = 0; week * 7 < cells; ++week) {
        // Each week prints as two lines, day numbers above times, so both are built side by side
        // from the same cells.
        std::string days, times;
        // The second bound stops the last week at the month's last day; no blank cells are added
        // after it.
        for (std::size_t cell = week * 7; cell < week * 7 + 7 && cell < cells; ++cell) {
            const bool blank = cell < lead;
            const std::string gap = cell % 7 == 0 ? "" : " ";
            days += gap + (blank ? padded("", 0) : dayCell(report.summaries[cell - lead]));
            times +=
                gap + (blank ? padded("", 0) : timeCell(report, report.summaries[cell - lead]));
        }
        auto trimmed = [](std::string line) {
            // On a line of blanks alone, find_last_not_of returns npos, and adding one wraps to 0,
            // which erases the whole line as wanted.
            line.erase(line.find_last_not_of(' ') + 1);
            return line + "\n";
        };
        text += trimmed(days) + trimmed(times);
    }
    text += "\n* to ****: the day's rating, 1 (poor) to 4 (best)\n"
            "\u25CF new moon, \u25D0 first quarter, \u25CB full moon, \u25D1 last quarter\n"
            "the time: the peak of the day's best time (-: none reaches the threshold)\n";
    return text;
}

std::string formatMonthJson(const Report& report) {
    std::string text = "{\n  \"place\": " + placeJson(report.place) + ",\n  \"month\": \"" +
                       monthKey(report) + "\",\n  \"days\": [\n";
    for (std::size_t i = 0; i < report.summaries.size(); ++i) {
        const DaySummary& day = report.summaries[i];
        // A bare null, not a string, so a reader can tell a day without a best time from one that
        // has it.
        std::string best = "null";
        if (const chart::BestTime* peak = dayBest(day)) {
            char score[32];
            std::snprintf(score, sizeof score, "%.2f", static_cast<double>(peak->score));
            best = "{\"start\": \"" + isoMinute(report, peak->start) + "\", \"peak\": \"" +
                   isoMinute(report, peak->peak) + "\", \"end\": \"" +
                   isoMinute(report, peak->end) + "\", \"score\": " + score + "}";
        }
        const std::string phase = std::string(astronomy::moonPhaseName(day.phase));
        text +=
            "    {\"date\": \"" + date::isoDateText(day.date) + "\", \"weekday\": \"" +
            date::weekdayAbbreviation(day.date) + "\", \"rating\": " + std::to_string(day.rating) +
            ", \"ratingName\": " + jsonString(chart::ratingName(day.rating)) +
            ", \"phase\": " + jsonString(phase) +
            ", \"quarter\": " + (isQuarter(day.phase) ? jsonString(phase) : "null") +
            ", \"bestTime\": " + best + "}" + (i + 1 < report.summaries.size() ? "," : "") + "\n";
    }
    return text + "  ]\n}\n";
}

std::string formatMonthCsv(const Report& report) {
    std::string text = "date,weekday,week,rating,phase,quarter,best_start,best_peak,best_end,"
                       "best_score\n";
    // Used for the week column alone; no blank records are written for the days before the 1st.
    const std::size_t lead = static_cast<std::size_t>(
        date::weekdayOf(int(report.summaries.front().date.year()),
                        int(unsigned(report.summaries.front().date.month())) - 1, 1));
    for (std::size_t i = 0; i < report.summaries.size(); ++i) {
        const DaySummary& day = report.summaries[i];
        const std::string phase = std::string(astronomy::moonPhaseName(day.phase));
        // Three commas separate four empty fields, so a day without a best time still has all ten
        // columns of the header.
        std::string best = ",,,";
        if (const chart::BestTime* peak = dayBest(day)) {
            char score[32];
            std::snprintf(score, sizeof score, "%.2f", static_cast<double>(peak->score));
            best = isoMinute(report, peak->start) + "," + isoMinute(report, peak->peak) + "," +
                   isoMinute(report, peak->end) + "," + score;
        }
        // Weeks count from 1 and match the grid's rows: with lead 5, the 1st and 2nd fall in week
        // 1 ((5 + 1) / 7 + 1) and the 3rd opens week 2.
        text += date::isoDateText(day.date) + "," + date::weekdayAbbreviation(day.date) + "," +
                std::to_string((lead + i) / 7 + 1) + "," + std::to_string(day.rating) + "," +
                phase + "," + (isQuarter(day.phase) ? phase : "") + "," + best + "\n";
    }
    return text;
}

std::string decimalDegreesText(std::int16_t packed, bool west_positive) {
    // Splitting the magnitude rather than the signed value keeps degrees and minutes on the same
    // side of zero: 7132 is 71 + 32 / 60 = 71.5333.
    const int magnitude = std::abs(static_cast<int>(packed));
    double degrees = magnitude / 100 + (magnitude % 100) / 60.0;
    // The result is positive to the north and east. A west-positive 7132 becomes -71.5333 and a
    // west-positive -15100 becomes 151, while a north-positive -3330 stays negative as -33.5.
    if ((packed < 0) != west_positive)
        degrees = -degrees;
    // A west-positive zero has just been negated to -0.0; this puts the plain zero back.
    if (packed == 0)
        degrees = 0;
    return decimalDegreesText(degrees);
}

locations::DecimalPosition decimalPosition(const ReportPlace& place) {
    // A station's own position wins; the packed one, exact only to the minute, is the fallback.
    return place.stationPosition.value_or(
        locations::packedPosition(place.latitude, place.longitude));
}

std::string decimalDegreesText(double degrees) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", degrees);
    std::string shown = text;
    // The decimal point stops the trimming, so 40.0000 shrinks to "40." and then 40, never to 4,
    // and 43.2000 becomes 43.2.
    shown.erase(shown.find_last_not_of('0') + 1);
    if (shown.back() == '.')
        shown.pop_back();
    // A tiny negative such as -0.00001 rounds to -0.0000 and is trimmed to -0, which is shown
    // without its sign.
    return shown == "-0" ? "0" : shown;
}

} // namespace report
