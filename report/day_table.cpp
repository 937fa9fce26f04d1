// --days N, --csv, --ical FILE [--alarm MINUTES]: the day table of a range of days with the
// ranked best times, as text, JSON, CSV and a calendar file.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "date/calendar.h"
#include "date/date.h"
#include "platform/cores.h"
#include "platform/local_time.h"
#include "platform/number_text.h"
#include "report/icalendar.h"
#include "report/report.h"

namespace report {

namespace {

using chart::DaySummary;
using chart::UtcSeconds;

// Turns the day summaries of a Report into a table as text, JSON or CSV, and into the events of a
// calendar file. Small helpers write one instant, list or period relative to a row's day, and the
// formatters and dayCalendar join their results. The report must already hold its summaries, clock
// zone and units, which runCommand sets before the actions run. Best times are ranked through
// pointers into those summaries, and a long text table has its rows written by the report's team.
// The option functions need no report: they fill and check the options first.
constexpr int MaxDays = 366;
// 1440 minutes, one day. The refusal in applyAlarm spells this number out, as the one in applyDays
// does with 366, so a changed limit needs its message changed too.
constexpr int MaxAlarmMinutes = 24 * 60;

// Reads the whole text as a decimal number from lowest to highest, both included. from_chars skips
// no blanks and takes no plus sign, so " 7" and "+7" give nothing; "7x" fails because ptr stops
// before the end, and a number too large for an int fails through ec.
std::optional<int> parseCount(std::string_view text, int lowest, int highest) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// An instant on the table's clock, rounded to the minute.
platform::LocalTime clockAt(const Report& report, UtcSeconds t) {
    return chart::clockAtMinute(report.zone, t);
}

// "05:06" on the row's day; "(-1) 23:11" on the day before; "01:58 EDT" in a repeated hour.
std::string hhmm(const Report& report, const DaySummary& day, UtcSeconds t) {
    return chart::dayClockText(report.zone, t, day.date);
}

// The times "05:06/23:59" (or "-" for none) added to out.
void appendHhmmList(std::string& out, const Report& report, const DaySummary& day,
                    const std::vector<UtcSeconds>& times) {
    if (times.empty()) {
        out += '-';
        return;
    }
    for (std::size_t k = 0; k < times.size(); ++k) {
        if (k != 0)
            out += '/';
        chart::appendDayClockText(out, report.zone, times[k], day.date);
    }
}

std::string hhmmList(const Report& report, const DaySummary& day,
                     const std::vector<UtcSeconds>& times) {
    std::string text;
    appendHhmmList(text, report, day, times);
    return text;
}

// 2026-06-21T05:06:00-04:00
std::string isoTime(const Report& report, UtcSeconds t) {
    const platform::LocalTime local = clockAt(report, t);
    // The offset is stored as seconds west of UTC while ISO text counts east: 14400 west becomes
    // -240 minutes and is printed as -04:00.
    const int east_minutes = -local.offsetSecondsWest / 60;
    char text[40];
    // The seconds are a literal 00 because clockAt has already rounded to the minute. LocalTime
    // counts months from 0, hence the + 1. The sign is printed apart from the hours so that an
    // offset of -30 minutes keeps its minus, as -00:30.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:00%c%02d:%02d", local.year,
                  local.month + 1, local.day, local.hour, local.minute,
                  east_minutes < 0 ? '-' : '+', std::abs(east_minutes) / 60,
                  std::abs(east_minutes) % 60);
    return text;
}

// 2027-01-07T23:11-05:00: a period's start or end in the CSV, dated, since it may lie on
// another day than its row.
std::string isoMinute(const Report& report, UtcSeconds t) {
    const std::string full = isoTime(report, t);
    // Cuts out the seconds by position: characters 0 to 15 are "2027-01-07T23:11", 16 to 18 are
    // ":00", and the offset starts at 19. This depends on the fixed widths in isoTime.
    return full.substr(0, 16) + full.substr(19);
}

// Hours on the local clock after the day's midnight, as the four-day report gives them: a
// time on the next date counts on past 24.
double clockHours(const Report& report, const DaySummary& day, UtcSeconds t) {
    const platform::LocalTime local = clockAt(report, t);
    const std::chrono::year_month_day date{
        std::chrono::year{local.year}, std::chrono::month{static_cast<unsigned>(local.month + 1)},
        std::chrono::day{static_cast<unsigned>(local.day)}};
    // Dates are subtracted as day counts, so the ends of months and years need no special case.
    // The result is -1 for an event on the date before the row's, 0 on the same date and 1 on the
    // next.
    const auto day_shift = (std::chrono::sys_days{date} - std::chrono::sys_days{day.date}).count();
    // 01:30 on the next date gives 24 + 1 + 30 / 60 = 25.5, and 23:00 on the date before gives -24
    // + 23 = -1. These are clock readings, not elapsed time: after a jump from 02:00 to 03:00, an
    // event at 03:30 is 3.5 although two and a half hours have passed since midnight.
    return static_cast<double>(day_shift) * 24.0 + local.hour + local.minute / 60.0;
}

// Gives the instant twice: as dated text with its offset, and as clockHours counted from the
// midnight of the day passed in. The same instant therefore has different hours when it is listed
// under another day.
std::string timeJson(const Report& report, const DaySummary& day, UtcSeconds t) {
    char text[96];
    std::snprintf(text, sizeof text, "{\"time\": \"%s\", \"hours\": %.3f}",
                  isoTime(report, t).c_str(), clockHours(report, day, t));
    return text;
}

// A missing event becomes the bare word null without quotes, so its key stays in the object.
std::string timeJsonOrNull(const Report& report, const DaySummary& day,
                           const std::optional<UtcSeconds>& t) {
    return t ? timeJson(report, day, *t) : "null";
}

// Takes the zone name halfway between the day's two midnights. On a 23-hour day that is 11.5 hours
// after midnight, so a clock change at 02:00 is already in force and the row bears the name that
// most of its hours use.
std::string zoneAtNoon(const Report& report, const DaySummary& day) {
    return clockAt(report, (day.midnight + day.nextMidnight) / 2).zoneName;
}

std::string reasonsText(const std::vector<chart::ActivityFactor>& reasons) {
    std::string text;
    for (chart::ActivityFactor reason : reasons) {
        if (!text.empty())
            text += ", ";
        text += chart::activityFactorName(reason);
    }
    return text;
}

// The day's majors or minors as "04:01-06:01 16:25-18:25" (or "-" for none) added to out.
void appendPeriods(std::string& out, const Report& report, const DaySummary& day,
                   chart::PeriodKind kind) {
    // out may already hold the earlier columns of a row, as it does when dayRow calls this, so
    // whether a period has been written is judged against the length at entry and not by
    // out.empty().
    const std::size_t start = out.size();
    for (const chart::SolunarPeriod& period : day.periods) {
        if (period.kind != kind)
            continue;
        if (out.size() != start)
            out += ' ';
        chart::appendDayClockText(out, report.zone, period.start, day.date);
        out += '-';
        chart::appendDayClockText(out, report.zone, period.end, day.date);
    }
    if (out.size() == start)
        out += '-';
}

std::string periodsText(const Report& report, const DaySummary& day, chart::PeriodKind kind) {
    std::string text;
    appendPeriods(text, report, day, kind);
    return text;
}

std::string tidesText(const Report& report, const DaySummary& day) {
    std::string text;
    for (const chart::TideExtreme& tide : day.tides) {
        char item[48];
        // Metres are printed with two decimals and feet with one. The same count goes to
        // withoutNegativeZero, because it decides whether a small negative height would print as a
        // negative zero: -0.04 would at one decimal but not at two.
        const int decimals = report.units == tides::HeightUnit::Metres ? 2 : 1;
        std::snprintf(
            item, sizeof item, "%s %s %.*f %s", tide.high ? "high" : "low",
            hhmm(report, day, tide.time).c_str(), decimals,
            platform::withoutNegativeZero(tides::inUnit(tide.height_ft, report.units), decimals),
            std::string(tides::unitSymbol(report.units)).c_str());
        text += (text.empty() ? "" : ", ") + std::string(item);
    }
    return text;
}

// The day's current: a current station's slacks and strongest currents ("slack 07:30, ebb
// 3.1 kn 102° at 10:22"), or a tide place's nearby current station's slack times.
std::string currentsText(const Report& report, const DaySummary& day) {
    const ReportPlace& place = report.place;
    std::string text;
    for (const currents::CurrentEvent& event : day.currents) {
        // The time point's count since the epoch is used directly as UtcSeconds, which holds as
        // long as event.time ticks in whole seconds. The JSON, CSV and calendar code rely on the
        // same.
        const std::string clock = hhmm(report, day, event.time.time_since_epoch().count());
        text +=
            (text.empty() ? "" : ", ") +
            (place.currentStation != nullptr ? chart::currentEventText(*place.currentStation, event,
                                                                       clock, report.speedUnit, "°")
                                             : clock);
    }
    return text;
}

// What the day table's current line starts with.
std::string currentsLead(const ReportPlace& place) {
    if (place.currentStation != nullptr)
        return "currents: ";
    // A place without a current station of its own must have a nearby one by now, since the
    // pointer is followed without a test. dayRow asks for this lead on days that list currents.
    const currents::CurrentStation& s = *place.nearbyCurrent;
    return "slack water at " + std::string(s.name) + " (" + std::string(s.id) + "): ";
}

// Decides whether the JSON has a "currents" key at all. A place with a station but no events on a
// day still gets the key, with an empty array.
bool listsCurrents(const ReportPlace& place) {
    return place.currentStation != nullptr || place.nearbyCurrent != nullptr;
}

// The full names, used for the JSON "kind" and the calendar descriptions. The switch has no
// default, so a compiler can warn when an enumerator is added but not named here; a value outside
// the list gives an empty string.
std::string eventKindName(currents::CurrentEventKind kind) {
    switch (kind) {
    case currents::CurrentEventKind::SlackBeforeFlood:
        return "slack before flood";
    case currents::CurrentEventKind::StrongestFlood:
        return "strongest flood";
    case currents::CurrentEventKind::SlackBeforeEbb:
        return "slack before ebb";
    case currents::CurrentEventKind::StrongestEbb:
        return "strongest ebb";
    }
    return "";
}

// 2027-01-01T06:17:23Z
std::string utcSecondText(const currents::CurrentEvent& event) {
    const auto t = event.time;
    // floor gives the UTC date on or before the instant, so t - day lies from 0 up to 24 hours. A
    // plain duration cast rounds toward zero and would give the following date for times before
    // 1970.
    const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::hh_mm_ss clock{t - day};
    char text[32];
    std::snprintf(text, sizeof text, "%sT%02d:%02d:%02dZ",
                  date::isoDateText(std::chrono::year_month_day{day}).c_str(),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

// ", \"currents\": [...]" of a day, or nothing for a place without a current.
std::string currentsJson(const Report& report, const DaySummary& day) {
    const ReportPlace& place = report.place;
    if (!listsCurrents(place))
        return "";
    // listsCurrents has made sure that one of the two pointers is set. The place's own station
    // comes first, and the directions and station id below are taken from the one chosen here.
    const currents::CurrentStation& station =
        place.currentStation != nullptr ? *place.currentStation : *place.nearbyCurrent;
    std::string text = ", \"currents\": [";
    for (std::size_t k = 0; k < day.currents.size(); ++k) {
        const currents::CurrentEvent& event = day.currents[k];
        char figures[128];
        // abs drops the sign of knots, since the event name and the direction already tell flood
        // from ebb: -3.1 knots is written as 3.10.
        std::snprintf(figures, sizeof figures,
                      ", \"speed\": %.2f, \"unit\": \"%s\", \"direction\": ",
                      chart::speedIn(report.speedUnit, std::abs(event.knots)),
                      std::string(chart::speedUnitText(report.speedUnit)).c_str());
        // Slack water runs nowhere.
        char direction[16] = "null";
        // direction holds the bare word null until a number replaces it. Both are valid JSON
        // values without quotes, so the text can be appended as it stands.
        if (!currents::isSlack(event.kind))
            std::snprintf(direction, sizeof direction, "%.1f",
                          currents::directionDeg(station, event.kind));
        // "event" puts both kinds of slack under one word, while "kind" keeps which current
        // follows. "time" is rounded to the minute on the table's clock, and "utc" keeps the
        // seconds.
        text += std::string(k ? ", " : "") + "{\"event\": \"" +
                (currents::isSlack(event.kind)                              ? "slack"
                 : event.kind == currents::CurrentEventKind::StrongestFlood ? "flood"
                                                                            : "ebb") +
                "\", \"kind\": \"" + eventKindName(event.kind) +
                "\", \"station\": " + jsonString(station.id) +
                ", \"time\": " + timeJson(report, day, event.time.time_since_epoch().count()) +
                ", \"utc\": \"" + utcSecondText(event) + "\"" + figures + direction + "}";
    }
    return text + "]";
}

// A place without a name is titled by its two stored integers, so 4230 and 7100 give "4230 7100".
// dayCalendar builds its event identifiers from this title, so a change of format here changes the
// identifiers too.
std::string placeTitle(const ReportPlace& place) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %d", place.latitude, place.longitude);
    return place.name.empty() ? std::string(text) : place.name;
}

// A best time together with the day it belongs to, which is needed because clock texts are written
// relative to that day's date. Both pointers lead into report.summaries and hold as long as
// neither that vector nor its bestTimes change.
struct Ranked {
    const DaySummary* day;
    const chart::BestTime* best;
};

// Every best time of the range, highest score first; equal scores in time order.
std::vector<Ranked> rankBestTimes(const Report& report) {
    std::vector<Ranked> ranked;
    // Both loops bind by reference, because the addresses of the elements are kept; copies would
    // be gone after each turn.
    for (const DaySummary& day : report.summaries)
        for (const chart::BestTime& best : day.bestTimes)
            ranked.push_back({&day, &best});
    // The entries were gathered in day order, and the stable sort keeps that order among equals:
    // scores 7.5, 8.0 and 7.5 come out as 8.0, the earlier 7.5 and then the later one.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.best->score > b.best->score;
    });
    return ranked;
}

std::string reasonsJson(const std::vector<chart::ActivityFactor>& reasons) {
    // The bracket makes the length 1, so size() > 1 means that an item is already there and the
    // next one needs a comma. periodsJson and timesJson use the same test.
    std::string text = "[";
    for (chart::ActivityFactor reason : reasons)
        text += (text.size() > 1 ? ", " : "") + jsonString(chart::activityFactorName(reason));
    return text + "]";
}

// Serves both the list inside a day and the ranked list over the whole range. It writes its own
// date because in the ranked list there is no enclosing day to give it.
std::string bestTimeJson(const Report& report, const DaySummary& day, const chart::BestTime& best) {
    char score[32];
    std::snprintf(score, sizeof score, "%.2f", static_cast<double>(best.score));
    return "{\"date\": \"" + date::isoDateText(day.date) +
           "\", \"start\": " + timeJson(report, day, best.start) +
           ", \"peak\": " + timeJson(report, day, best.peak) +
           ", \"end\": " + timeJson(report, day, best.end) + ", \"score\": " + score +
           ", \"reasons\": " + reasonsJson(best.reasons) + "}";
}

// Lists all periods of the kind in the summary's order, without the limit of two that the CSV's
// fixed columns set.
std::string periodsJson(const Report& report, const DaySummary& day, chart::PeriodKind kind) {
    std::string text = "[";
    for (const chart::SolunarPeriod& period : day.periods) {
        if (period.kind != kind)
            continue;
        text += (text.size() > 1 ? ", " : "") + std::string("{\"event\": ") +
                jsonString(chart::activityFactorName(period.event)) +
                ", \"start\": " + timeJson(report, day, period.start) +
                ", \"centre\": " + timeJson(report, day, period.centre) +
                ", \"end\": " + timeJson(report, day, period.end) + "}";
    }
    return text + "]";
}

// A day without the event gives an empty array here, where the single-time keys such as "sunrise"
// give null.
std::string timesJson(const Report& report, const DaySummary& day,
                      const std::vector<UtcSeconds>& times) {
    std::string text = "[";
    for (UtcSeconds t : times)
        text += (text.size() > 1 ? ", " : "") + timeJson(report, day, t);
    return text + "]";
}

// The most tides a day of the table has: the CSV's tide columns.
std::size_t tideColumnCount(const Report& report) {
    std::size_t most = 0;
    for (const DaySummary& day : report.summaries)
        most = std::max(most, day.tides.size());
    return most;
}

std::string tideCsvHeader(const Report& report) {
    std::string header;
    // The header and the rows take their width from the same tideColumnCount, which keeps them
    // aligned. If the fullest day of the table has 4 tides, the header gains 12 columns, numbered
    // from 1.
    for (std::size_t k = 1; k <= tideColumnCount(report); ++k) {
        const std::string tide = ",tide_" + std::to_string(k);
        // The height's column names its unit: tide_1_ft, or tide_1_m with --units m.
        header += tide + "_kind" + tide + "_time" + tide +
                  (report.units == tides::HeightUnit::Metres ? "_m" : "_ft");
    }
    return header;
}

// The day's highs and lows, three fields each, left empty past the day's last.
std::string tideCsvFields(const Report& report, const DaySummary& day) {
    std::string fields;
    for (const chart::TideExtreme& tide : day.tides) {
        char height[32];
        const int decimals = report.units == tides::HeightUnit::Metres ? 2 : 1;
        std::snprintf(
            height, sizeof height, "%.*f", decimals,
            platform::withoutNegativeZero(tides::inUnit(tide.height_ft, report.units), decimals));
        // Each field brings its own comma in front, so these fields can follow a row that ends
        // without one, and a table without tides adds nothing to it.
        fields += std::string(",") + (tide.high ? "high" : "low") + "," +
                  isoTime(report, tide.time) + "," + height;
    }
    // Fills the row up to the table's width: a day with 3 tides in a table whose fullest day has 4
    // gets one more ",,,", which is three empty fields.
    for (std::size_t k = day.tides.size(); k < tideColumnCount(report); ++k)
        fields += ",,,";
    return fields;
}

// The most current events a day of the table has: the CSV's current columns (none for a
// place without a current).
std::size_t currentColumnCount(const Report& report) {
    std::size_t most = 0;
    for (const DaySummary& day : report.summaries)
        most = std::max(most, day.currents.size());
    return most;
}

std::string currentCsvHeader(const Report& report) {
    std::string header;
    // Four columns for an event, against three for a tide. The count must match the fields and the
    // filler that currentCsvFields writes.
    for (std::size_t k = 1; k <= currentColumnCount(report); ++k) {
        const std::string current = ",current_" + std::to_string(k);
        // The speed's column names its unit: current_1_kn, or current_1_ms with --units m.
        header += current + "_kind" + current + "_time" + current +
                  (report.speedUnit == chart::SpeedUnit::MetresPerSecond ? "_ms" : "_kn") +
                  current + "_direction";
    }
    return header;
}

// The day's slacks (kind "slack", speed 0, no direction) and strongest floods and ebbs, four
// fields each, left empty past the day's last.
std::string currentCsvFields(const Report& report, const DaySummary& day) {
    const ReportPlace& place = report.place;
    std::string fields;
    for (const currents::CurrentEvent& event : day.currents) {
        // A day with current events needs a station on its place, since one of the two pointers is
        // followed here. The place's own station is preferred, as in currentsJson.
        const currents::CurrentStation& station =
            place.currentStation != nullptr ? *place.currentStation : *place.nearbyCurrent;
        const bool slack = currents::isSlack(event.kind);
        char figures[48];
        // The comma after the speed belongs to this text, so the direction's field exists even
        // when it stays empty: a slack ends in "0.00," and nothing more.
        std::snprintf(figures, sizeof figures, "%.2f,",
                      chart::speedIn(report.speedUnit, std::abs(event.knots)));
        std::string direction;
        if (!slack) {
            char text[16];
            // Whole degrees here, where the JSON gives one decimal.
            std::snprintf(text, sizeof text, "%.0f", currents::directionDeg(station, event.kind));
            direction = text;
        }
        fields += std::string(",") +
                  (slack                                                      ? "slack"
                   : event.kind == currents::CurrentEventKind::StrongestFlood ? "flood"
                                                                              : "ebb") +
                  "," + isoTime(report, event.time.time_since_epoch().count()) + "," + figures +
                  direction;
    }
    for (std::size_t k = day.currents.size(); k < currentColumnCount(report); ++k)
        fields += ",,,,";
    return fields;
}

// ---- Calendar file -------------------------------------------------------------------------

// DTSTAMP: SOURCE_DATE_EPOCH when it is set to a number, so exports can be reproduced.
UtcSeconds calendarStamp() {
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr) {
        long long value = 0;
        std::string_view text(epoch);
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The variable counts when the whole of it is a number of zero or more. "123abc", "-5", an
        // empty value or one too large for long long is passed over, and the current time is used
        // instead.
        if (!text.empty() && ec == std::errc() && ptr == text.data() + text.size() && value >= 0)
            return value;
    }
    return platform::now();
}

// A current station's slacks and strongest currents, each an event of no length.
void addCurrentEvents(IcsCalendar& calendar, const Report& report, const DaySummary& day,
                      const std::string& uid_place, bool alarm) {
    const currents::CurrentStation* station = report.place.currentStation;
    // A tide place's nearby station adds no events, although the table, JSON and CSV do list its
    // slacks.
    if (station == nullptr)
        return;
    const IcsDate date = day.date;
    int count = 0;
    for (const currents::CurrentEvent& event : day.currents) {
        const UtcSeconds t = event.time.time_since_epoch().count();
        IcsEvent entry;
        // Events are numbered within their day from 1, in the summary's order, so the same day
        // exported again with the same events gets the same identifiers.
        entry.uid = icsUid(uid_place, date, "current-" + std::to_string(++count));
        std::string text =
            chart::currentEventText(*station, event, hhmm(report, day, t), report.speedUnit, "°");
        entry.summary = "Current " + std::string(station->id) + ": " + text;
        entry.description = eventKindName(event.kind) + " at " + std::string(station->name) +
                            " (NOAA " + std::string(station->id) + ")";
        entry.category = "Current";
        entry.start_s = t;
        entry.end_s = t;
        entry.alarm = alarm;
        calendar.events.push_back(entry);
    }
}

// Adds for each day, in this order, one all-day rating, the solunar periods, the best times and a
// current station's events. The identifiers are built from place, date and a numbered suffix, so
// events of one day differ by their suffix. The all-day rating is not given the alarm flag; the
// timed events are.
IcsCalendar dayCalendar(const Report& report, const Options& options) {
    IcsCalendar calendar;
    const ReportPlace& place = report.place;
    const std::string title = placeTitle(place);
    // Places of one name in different areas (a special place and a town) keep apart.
    const std::string uid_place = place.areaName.empty() ? title : title + " " + place.areaName;
    calendar.location = title;
    calendar.latitude_deg = decimalPosition(place).latitude;
    calendar.east_longitude_deg = decimalPosition(place).longitude;
    calendar.stamp_s = calendarStamp();
    calendar.alarmMinutes = options.alarmMinutes.value_or(0);
    // alarmMinutes is 0 both without --alarm and with --alarm 0, so this flag keeps the two apart:
    // with --alarm 0 the timed events still ask for an alarm.
    const bool alarm = options.alarmMinutes.has_value();
    const std::string tradition = "Solunar periods follow angling tradition, not science.";
    for (const DaySummary& day : report.summaries) {
        const IcsDate date = day.date;
        IcsEvent rating;
        rating.uid = icsUid(uid_place, date, "day");
        rating.summary = "Fishing day " + std::to_string(day.rating) + " of 4 (" +
                         std::string(chart::ratingName(day.rating)) + ")";
        char lit[96];
        std::snprintf(lit, sizeof lit, "Moon %s, %.0f%% of its disk lit.",
                      std::string(astronomy::moonPhaseName(day.phase)).c_str(),
                      day.litFraction * 100.0);
        rating.description =
            std::string(lit) +
            "\nMajor periods: " + periodsText(report, day, chart::PeriodKind::Major) +
            "\nMinor periods: " + periodsText(report, day, chart::PeriodKind::Minor) + "\n" +
            tradition;
        rating.category = "Fishing";
        // The all-day entry carries a date in place of start_s and end_s, so it does not depend on
        // the table's clock.
        rating.allDay = date;
        calendar.events.push_back(rating);

        // Majors and minors are counted apart. The conditional below evaluates just one of the two
        // increments, so a major, a minor and a major become "major-1", "minor-1" and "major-2".
        int majors = 0, minors = 0;
        for (const chart::SolunarPeriod& period : day.periods) {
            const bool major = period.kind == chart::PeriodKind::Major;
            IcsEvent event;
            event.uid =
                icsUid(uid_place, date,
                       (major ? "major-" : "minor-") + std::to_string(major ? ++majors : ++minors));
            event.summary = std::string(major ? "Major" : "Minor") + " fishing period: " +
                            std::string(chart::activityFactorName(period.event));
            event.description = "Centred on " +
                                std::string(chart::activityFactorName(period.event)) + " at " +
                                hhmm(report, day, period.centre) + ".\n" + tradition;
            event.category = "Fishing";
            event.start_s = period.start;
            event.end_s = period.end;
            event.alarm = alarm;
            calendar.events.push_back(event);
        }
        int bests = 0;
        for (const chart::BestTime& best : day.bestTimes) {
            IcsEvent event;
            event.uid = icsUid(uid_place, date, "best-" + std::to_string(++bests));
            char summary[64];
            std::snprintf(summary, sizeof summary, "Best fishing time (score %.1f)",
                          static_cast<double>(best.score));
            event.summary = summary;
            event.description =
                "Peak at " + hhmm(report, day, best.peak) + ": " + reasonsText(best.reasons) + ".";
            event.category = "Fishing";
            event.start_s = best.start;
            event.end_s = best.end;
            event.alarm = alarm;
            calendar.events.push_back(event);
        }
        addCurrentEvents(calendar, report, day, uid_place, alarm);
    }
    return calendar;
}

} // namespace

// The table's first day is decided here for both users: checkDayRange tests the range from it, and
// runCommand has the summaries computed from it.
std::chrono::year_month_day tableStart(date::CivilDate start) {
    return start;
}

// Any of the three options asks for day summaries, so --csv or --ical without --days also leads to
// a table, of the one day that tableDays gives. runCommand asks this before it starts its threads
// and again before it computes the summaries.
bool wantsDayTable(const Options& options) {
    return options.days || options.csv || options.calendarPath;
}

int tableDays(const Options& options) {
    return options.days.value_or(1);
}

// parseCount gives the same empty result for bad syntax and for a number out of range, so one
// message serves "0", "367" and "ten".
ArgumentCheck applyDays(Options& options, std::string_view value) {
    std::optional<int> count = parseCount(value, 1, MaxDays);
    if (!count)
        return refused(quoted(value) + " is not a number of days (1 to 366)");
    return setOnce(options.days, *count);
}

// A plain switch whose value is ignored; given twice, it is simply set to true again.
ArgumentCheck applyCsv(Options& options, std::string_view) {
    options.csv = true;
    return {};
}

ArgumentCheck applyCalendar(Options& options, std::string_view value) {
    if (value.empty())
        return refused("needs a file name");
    return setOnce(options.calendarPath, std::string(value));
}

ArgumentCheck applyAlarm(Options& options, std::string_view value) {
    std::optional<int> minutes = parseCount(value, 0, MaxAlarmMinutes);
    if (!minutes)
        return refused(quoted(value) + " is not a number of minutes (0 to 1440)");
    return setOnce(options.alarmMinutes, *minutes);
}

// Holds the rules that involve more than one option. The range of days can be checked here when a
// date was given; for a start that depends on today, runCommand checks it once the day is known.
ArgumentCheck checkDayTableCombination(const Options& options) {
    if (options.alarmMinutes && !options.calendarPath)
        return refused("--alarm needs --ical FILE");
    if (options.csv && options.json)
        return refused("--csv cannot be combined with --json");
    if (options.days && options.date)
        return checkDayRange(*options.date, *options.days);
    return {};
}

ArgumentCheck checkDayRange(date::CivilDate start, int days) {
    using namespace std::chrono;
    const year_month_day first = tableStart(start);
    // The first day counts, hence days - 1: one day from 31 December ends on that same date, and
    // two days end on 1 January. Going through sys_days takes care of month lengths and leap
    // years.
    const year_month_day last{sys_days{first} + std::chrono::days{days - 1}};
    // The limit is the last day of a year, so comparing the year alone is enough.
    if (static_cast<int>(last.year()) > date::LastYear)
        return refused("--days " + std::to_string(days) + " from " + date::isoDateText(first) +
                       " runs past " + std::to_string(date::LastYear) + "-12-31");
    return {};
}

bool wantsCalendar(const Options& options) {
    return options.calendarPath.has_value();
}

namespace {

// The longest day-table row, its end included.
constexpr std::size_t RowCapacity = 512;

// What write adds to row, left-aligned in a field of width characters and a space after it,
// as "%-*s ".
template <typename Write> void appendPaddedBy(std::string& row, std::size_t width, Write write) {
    // Remembers where the field begins, so that padField can work from what write added and not
    // from the whole row. write must append to the row and leave the text before it alone.
    const std::size_t start = row.size();
    write(row);
    padField(row, start, width);
    row += ' ';
}

void appendPadded(std::string& row, std::string_view text, std::size_t width) {
    appendPaddedBy(row, width, [text](std::string& out) { out += text; });
}

// Row i of the table, with its tides and currents.
std::string dayRow(const Report& report, std::size_t i) {
    const std::vector<DaySummary>& days = report.summaries;
    const DaySummary& day = days[i];
    // A row names its zone only where it differs from the row before.
    const std::string zone = zoneAtNoon(report, day);
    // The previous row's zone is worked out again from its summary and not handed on, so a row
    // depends on its index alone and rows can be written in any order or at the same time. Testing
    // i == 0 first keeps days[i - 1] in range.
    const bool zone_changed = i == 0 || zoneAtNoon(report, days[i - 1]) != zone;
    std::string row;
    row.reserve(RowCapacity);
    row += date::isoDateText(day.date);
    row += ' ';
    row += date::weekdayAbbreviation(day.date);
    row += ' ';
    appendPadded(row, zone_changed ? zone : std::string_view(), 4);
    // Makes a writer for one list in the form appendPaddedBy takes. The writer keeps a reference
    // to the list, so the list must outlive it; those passed below belong to day.
    const auto times = [&report, &day](const std::vector<UtcSeconds>& list) {
        return [&report, &day, &list](std::string& out) { appendHhmmList(out, report, day, list); };
    };
    // The widths of these six columns are the lengths of their headings in formatDayTable, from
    // "sunrise" with 7 to "underfoot" with 9. A change on one side needs the same change on the
    // other.
    appendPaddedBy(row, 7, times(day.sky.sunRises));
    appendPaddedBy(row, 6, times(day.sky.sunSets));
    appendPaddedBy(row, 8, times(day.sky.moonRises));
    appendPaddedBy(row, 7, times(day.sky.moonSets));
    appendPaddedBy(row, 8, times(day.moonOverhead));
    appendPaddedBy(row, 9, times(day.moonUnderfoot));
    appendPadded(row, astronomy::moonPhaseName(day.phase), 16);
    platform::appendWhole(row, day.litFraction * 100.0, 4);
    row += ' ';
    platform::appendTenths(row, day.sky.phasePercent, 6);
    row += ' ';
    row += std::to_string(day.rating);
    row += ' ';
    appendPadded(row, chart::ratingName(day.rating), 4);
    // The digit, a space, the name padded to 4 and its own space make 7 characters; this one
    // brings the column to the 8 that "rating" and its two blanks take in the heading.
    row += ' ';
    // Two plain majors such as "04:01-06:01 16:25-18:25" take 23 characters and so fit the width
    // of 24.
    appendPaddedBy(row, 24, [&report, &day](std::string& out) {
        appendPeriods(out, report, day, chart::PeriodKind::Major);
    });
    // The last column is appended without padding, so the line ends right after its text.
    appendPeriods(row, report, day, chart::PeriodKind::Minor);
    row += '\n';
    // The row was once written into a buffer of RowCapacity bytes, its last one the end.
    if (row.size() >= RowCapacity)
        row.resize(RowCapacity - 1);
    // The tide and current lines are added after the cut at RowCapacity, so that limit applies to
    // the main row alone. One returned string can thus hold up to three lines. The eleven blanks
    // put the text under the weekday column.
    if (!day.tides.empty())
        row += "           tides: " + tidesText(report, day) + "\n";
    if (!day.currents.empty())
        row += "           " + currentsLead(report.place) + currentsText(report, day) + "\n";
    return row;
}

// The best time ranked rank.
std::string rankedRow(const Report& report, const Ranked& entry, int rank) {
    std::string row;
    row.reserve(RowCapacity);
    appendPadded(row, std::to_string(rank), 4);
    row += date::isoDateText(entry.day->date);
    row += ' ';
    // A plain "05:06" and its space fill the six characters that "start", "peak" and "end" have in
    // the heading. A time that carries a day mark or a zone name is longer and moves the rest of
    // the row to the right.
    for (const UtcSeconds t : {entry.best->start, entry.best->peak, entry.best->end}) {
        chart::appendDayClockText(row, report.zone, t, entry.day->date);
        row += ' ';
    }
    platform::appendTenths(row, entry.best->score, 5);
    row += ' ';
    row += reasonsText(entry.best->reasons);
    row += '\n';
    if (row.size() >= RowCapacity)
        row.resize(RowCapacity - 1);
    return row;
}

// Fewer rows than this are written on one thread.
constexpr std::size_t RowsForTeam = 64;

// The table's rows and the ranked best times' rows: each depends only on its own day (and the
// zone of the day before), so a long table's are written on the run's team.
struct TableRows {
    // Element i belongs to summary i and includes its tide and current lines.
    std::vector<std::string> days;
    // Element k holds rank k + 1, highest score first.
    std::vector<std::string> ranked;
};

TableRows tableRows(const Report& report, const std::vector<Ranked>& ranked) {
    TableRows rows;
    const std::size_t count = report.summaries.size();
    // Both vectors get their full size before any row is written. The threads then assign to
    // different elements, and neither vector grows or moves while others write to it.
    rows.days.resize(count);
    rows.ranked.resize(ranked.size());
    // One numbering covers both parts, days first. With 100 days, items 0 to 99 are day rows, and
    // item 100 becomes ranked[0] with rank 100 - 100 + 1 = 1.
    const auto write = [&](int item, unsigned) {
        const auto i = static_cast<std::size_t>(item);
        if (i < count)
            rows.days[i] = dayRow(report, i);
        else
            rows.ranked[i - count] =
                rankedRow(report, ranked[i - count], item - static_cast<int>(count) + 1);
    };
    const auto items = static_cast<int>(count + ranked.size());
    // The team is used when there is one with more than one thread and the table has at least 64
    // days; ranked rows do not count toward that. Otherwise the same function runs in a loop and
    // gives the same rows. run must not return before its last item is done, since write refers to
    // locals of this function.
    if (report.team != nullptr && report.team->threads() > 1 && count >= RowsForTeam)
        report.team->run(items, write);
    else
        for (int item = 0; item < items; ++item)
            write(item, 0);
    return rows;
}

} // namespace

std::string formatDayTable(const Report& report) {
    const std::vector<Ranked> ranked = rankBestTimes(report);
    // The rows are built before the text is joined, so their total length is known in time for the
    // reservation below. ranked stays alive here because the row writer reads it.
    const TableRows rows = tableRows(report, ranked);
    std::string text = "place: " + placeTitle(report.place) + "\n";
    if (const tides::StationListing* station = tides::findStationListing(report.place.stationId))
        text += "station: NOAA " + std::to_string(station->id) + ", " + std::string(station->name) +
                "\n";
    if (report.place.tideStation != nullptr)
        text += "tide heights: " + std::string(tides::unitSymbol(report.units)) + " above " +
                std::string(tides::HeightDatum) + "\n";
    text += "date       day zone sunrise sunset moonrise moonset overhead underfoot "
            "phase            lit% elong% rating  major periods            minor periods\n";
    std::size_t length = text.size();
    for (const std::vector<std::string>* part : {&rows.days, &rows.ranked})
        for (const std::string& row : *part)
            length += row.size();
    // Room for the heading so far, all rows, and 1024 characters for the second heading and the
    // closing notes. It is a reservation, not a limit: longer text still fits, at the price of
    // another allocation.
    text.reserve(length + 1024);
    for (const std::string& row : rows.days)
        text += row;

    char heading[160];
    std::snprintf(heading, sizeof heading,
                  "\nbest times, ranked (score: the chart's smoothed activity at the peak; "
                  "threshold %.1f)\n",
                  static_cast<double>(chart::BestTimeThreshold));
    text += heading;
    text += "rank date       start peak  end   score reasons\n";
    for (const std::string& row : rows.ranked)
        text += row;
    if (ranked.empty())
        text += "(none reaches the threshold)\n";
    text += "\nlit% is the lit fraction of the moon's disk; elong% is the chart's phase figure, "
            "the moon's elongation from the sun as a percentage of 180 degrees.\n"
            "Major periods are 2 hours centred on the moon overhead or underfoot, minor "
            "periods 1 hour centred on moonrise or moonset: angling tradition (the solunar "
            "convention), not science.\n";
    return text;
}

// The height in metres too where --units metric asks for them.
std::string metresJson(const Report& report, float feet) {
    // The JSON gives heights in feet whatever the units, so metres are an additional key and not a
    // replacement. With feet chosen, nothing is added.
    if (report.units != tides::HeightUnit::Metres)
        return "";
    char text[40];
    std::snprintf(text, sizeof text, ", \"metres\": %.3f",
                  platform::withoutNegativeZero(tides::inUnit(feet, tides::HeightUnit::Metres), 3));
    return text;
}

// Writes one object: the place, the threshold, the days, and then the best times once more, ranked
// over the whole range. Two keys vary: "currents" depends on the place having a station, and
// "metres" on the chosen units.
std::string formatDayTableJson(const Report& report) {
    const ReportPlace& place = report.place;
    std::string text = "{\n  \"place\": {";
    // Name and area are left out together for an unnamed place. Their closing comma fits because
    // the latitude follows in either case.
    if (!place.name.empty())
        text += "\"name\": " + jsonString(place.name) +
                ", \"area\": " + jsonString(place.areaName) + ", ";
    text += "\"latitude\": " + std::to_string(place.latitude) +
            ", \"longitude\": " + std::to_string(place.longitude) +
            ", \"timeZone\": " + std::to_string(place.timeZone) +
            ", \"lat\": " + decimalDegreesText(decimalPosition(place).latitude) +
            ", \"lon\": " + decimalDegreesText(decimalPosition(place).longitude) +
            stationJson(place) + currentStationJson(place) + "},\n";
    char threshold[32];
    std::snprintf(threshold, sizeof threshold, "%.1f",
                  static_cast<double>(chart::BestTimeThreshold));
    text += "  \"bestTimeThreshold\": " + std::string(threshold) + ",\n  \"days\": [\n";
    for (std::size_t i = 0; i < report.summaries.size(); ++i) {
        const DaySummary& day = report.summaries[i];
        char figures[160];
        std::snprintf(figures, sizeof figures,
                      "\"litPercent\": %.1f, \"elongationPercent\": %.2f, \"moonNearness\": %.3f",
                      day.litFraction * 100.0, static_cast<double>(day.sky.phasePercent),
                      static_cast<double>(day.sky.moonNearness));
        // "sunrise", "sunset", "moonrise" and "moonset" hold one time or null, taken from the
        // summary's own fields. The plural keys hold lists from day.sky, which can be empty or
        // have more than one entry.
        text += "    {\"date\": \"" + date::isoDateText(day.date) + "\", \"weekday\": \"" +
                date::weekdayAbbreviation(day.date) +
                "\", \"zone\": " + jsonString(zoneAtNoon(report, day)) +
                ", \"sunrise\": " + timeJsonOrNull(report, day, day.sunrise) +
                ", \"sunset\": " + timeJsonOrNull(report, day, day.sunset) +
                ", \"moonrise\": " + timeJsonOrNull(report, day, day.moonrise) +
                ", \"moonset\": " + timeJsonOrNull(report, day, day.moonset) +
                ", \"sunrises\": " + timesJson(report, day, day.sky.sunRises) +
                ", \"sunsets\": " + timesJson(report, day, day.sky.sunSets) +
                ", \"moonrises\": " + timesJson(report, day, day.sky.moonRises) +
                ", \"moonsets\": " + timesJson(report, day, day.sky.moonSets) +
                ", \"moonOverhead\": " + timesJson(report, day, day.moonOverhead) +
                ", \"moonUnderfoot\": " + timesJson(report, day, day.moonUnderfoot) +
                ", \"phase\": " + jsonString(astronomy::moonPhaseName(day.phase)) + ", " + figures +
                ", \"rating\": " + std::to_string(day.rating) +
                ", \"ratingName\": " + jsonString(chart::ratingName(day.rating)) +
                ", \"majorPeriods\": " + periodsJson(report, day, chart::PeriodKind::Major) +
                ", \"minorPeriods\": " + periodsJson(report, day, chart::PeriodKind::Minor) +
                ", \"bestTimes\": [";
        for (std::size_t k = 0; k < day.bestTimes.size(); ++k)
            text += (k ? ", " : "") + bestTimeJson(report, day, day.bestTimes[k]);
        text += "], \"tides\": [";
        for (std::size_t k = 0; k < day.tides.size(); ++k) {
            char feet[32];
            std::snprintf(feet, sizeof feet, "%.2f",
                          platform::withoutNegativeZero(day.tides[k].height_ft, 2));
            text += std::string(k ? ", " : "") + "{\"kind\": \"" +
                    (day.tides[k].high ? "high" : "low") +
                    "\", \"time\": " + timeJson(report, day, day.tides[k].time) +
                    ", \"feet\": " + feet + metresJson(report, day.tides[k].height_ft) + "}";
        }
        // JSON allows no comma after the last element, so the last day goes without: of 3 days,
        // those with i = 0 and i = 1 get one. The ranked list below does the same.
        text += "]" + currentsJson(report, day) + "}" +
                std::string(i + 1 < report.summaries.size() ? "," : "") + "\n";
    }
    text += "  ],\n  \"rankedBestTimes\": [\n";
    const std::vector<Ranked> ranked = rankBestTimes(report);
    for (std::size_t i = 0; i < ranked.size(); ++i)
        text += "    " + bestTimeJson(report, *ranked[i].day, *ranked[i].best) +
                (i + 1 < ranked.size() ? "," : "") + "\n";
    text += "  ]\n}\n";
    return text;
}

// All rows have the same number of columns: 21 fixed ones, then as many for tides and currents as
// the table's fullest day needs. Values are joined without quoting, so none may contain a comma;
// several times of one kind are therefore joined by "/" inside their field.
std::string formatDayTableCsv(const Report& report) {
    std::string text =
        std::string("date,weekday,zone,sunrise,sunset,moonrise,moonset,moon_overhead,"
                    "moon_underfoot,phase,lit_percent,elongation_percent,rating,"
                    "major_1_start,major_1_end,major_2_start,major_2_end,minor_1_start,"
                    "minor_1_end,minor_2_start,minor_2_end") +
        tideCsvHeader(report) + currentCsvHeader(report) + "\n";
    // Every event of a kind, "05:06" or "00:01/23:59"; empty where the day has none.
    auto field = [&report](const DaySummary& day, const std::vector<UtcSeconds>& times) {
        // An empty list is caught here because hhmmList would write "-" for it, while the CSV
        // leaves the field blank. The overhead and underfoot columns below make the same test.
        return times.empty() ? std::string() : hhmmList(report, day, times);
    };
    for (const DaySummary& day : report.summaries) {
        char figures[64];
        // Three columns in one text, so its commas must follow the header's order: lit_percent,
        // elongation_percent, rating.
        std::snprintf(figures, sizeof figures, "%.1f,%.2f,%d", day.litFraction * 100.0,
                      static_cast<double>(day.sky.phasePercent), day.rating);
        std::string row = date::isoDateText(day.date) + "," + date::weekdayAbbreviation(day.date) +
                          "," + zoneAtNoon(report, day) + "," + field(day, day.sky.sunRises) + "," +
                          field(day, day.sky.sunSets) + "," + field(day, day.sky.moonRises) + "," +
                          field(day, day.sky.moonSets) + ",";
        row += (day.moonOverhead.empty() ? "" : hhmmList(report, day, day.moonOverhead)) + ",";
        row += (day.moonUnderfoot.empty() ? "" : hhmmList(report, day, day.moonUnderfoot)) + ",";
        row += std::string(astronomy::moonPhaseName(day.phase)) + "," + figures;
        for (chart::PeriodKind kind : {chart::PeriodKind::Major, chart::PeriodKind::Minor}) {
            // Each kind has room for two pairs of start and end. A third period is skipped, and a
            // missing one is filled with ",,", so a day with one minor writes its pair and then
            // two empty fields.
            int written = 0;
            for (const chart::SolunarPeriod& period : day.periods) {
                if (period.kind != kind || written == 2)
                    continue;
                row += "," + isoMinute(report, period.start) + "," + isoMinute(report, period.end);
                ++written;
            }
            for (; written < 2; ++written)
                row += ",,";
        }
        text += row + tideCsvFields(report, day) + currentCsvFields(report, day) + "\n";
    }
    return text;
}

// runCommand calls this when wantsCalendar is true, which is why calendarPath is read without a
// test. The text is only handed to outputs here; runCommand commits the outputs after the last
// action has succeeded.
int writeCalendarFile(const Options& options, const Report& report, OutputFiles& outputs,
                      std::FILE* err) {
    const std::string text = writeICalendar(dayCalendar(report, options));
    return outputs.store(*options.calendarPath, text, err);
}

} // namespace report
