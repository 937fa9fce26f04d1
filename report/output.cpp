// The report as text and as JSON.

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "date/calendar.h"
#include "date/date.h"
#include "platform/number_text.h"
#include "report/report.h"
#include "tides/tides.h"

namespace report {

namespace {

const char* weekdayName(const CalendarDay& day) {
    return date::WeekdayAbbreviations[static_cast<std::size_t>(day.weekday)];
}

[[gnu::format(printf, 2, 3)]] void append(std::string& text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        std::size_t old_size = text.size();
        text.resize(old_size + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data() + old_size, static_cast<std::size_t>(length) + 1, format, again);
        text.resize(old_size + static_cast<std::size_t>(length));
    }
    va_end(again);
}

std::string isoDate(const CalendarDay& day) {
    return date::isoDateText(date::civilDate(day.year, day.month, day.day));
}

// A packed coordinate read out: 4312 as "43 deg 12 min N".
std::string packedText(std::int16_t packed, char positive, char negative) {
    std::string text;
    int magnitude = std::abs(static_cast<int>(packed));
    append(text, "%d deg %02d min %c", magnitude / 100, magnitude % 100,
           packed < 0 ? negative : positive);
    return text;
}

// Hours with three decimals, or "none" for the no-event sentinel.
std::string hoursText(double hours, double sentinel) {
    if (hours == sentinel)
        return "none";
    std::string text;
    append(text, "%.3f", hours);
    return text;
}

std::string hoursJson(double hours, double sentinel) {
    return hours == sentinel ? "null" : hoursText(hours, sentinel);
}

std::string clockText(const platform::LocalTime& clock) {
    std::string text;
    append(text, "%04d-%02d-%02d %02d:%02d", clock.year, clock.month + 1, clock.day, clock.hour,
           clock.minute);
    return text;
}

} // namespace

std::string jsonString(std::string_view text) {
    std::string result = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (byte < 0x20) {
            append(result, "\\u%04x", byte);
        } else {
            result += c;
        }
    }
    return result + "\"";
}

std::string formatText(const Report& report) {
    const ReportPlace& place = report.place;
    std::string text;
    if (!place.name.empty())
        append(text, "place:     %s (%s)\n", place.name.c_str(), place.areaName.c_str());
    append(text, "latitude:  %d (%s)\nlongitude: %d (%s)\nzone:      %d hours behind Greenwich\n",
           place.latitude, packedText(place.latitude, 'N', 'S').c_str(), place.longitude,
           packedText(place.longitude, 'W', 'E').c_str(), place.timeZone);
    append(text, "start day: %s %s\n\n", isoDate(report.days[1]).c_str(),
           weekdayName(report.days[1]));

    append(text, "day  date            sunRise  sunSet   moonRise moonSet  phasePercent  "
                 "moonNearness\n");
    for (std::size_t i = 0; i < report.days.size(); ++i) {
        const CalendarDay& day = report.days[i];
        const astronomy::DayAstronomy& sky = report.astronomy[i];
        append(text, "%-4zu %s %s  %-8s %-8s %-8s %-8s %-13.2f %.3f\n", i, weekdayName(day),
               isoDate(day).c_str(), hoursText(sky.sunRise, astronomy::NoRise).c_str(),
               hoursText(sky.sunSet, astronomy::NoSet).c_str(),
               hoursText(sky.moonRise, astronomy::NoRise).c_str(),
               hoursText(sky.moonSet, astronomy::NoSet).c_str(), sky.phasePercent,
               sky.moonNearness);
    }
    return text + formatTideColumns(report);
}

std::string formatTideColumns(const Report& report) {
    const ReportPlace& place = report.place;
    std::string text;
    if (!report.hasTides)
        return text;

    append(text,
           "\ntides: tideTimeOffset %d (%.3f h), tideHeightPercent %d, station mean level "
           "%.2f ft, station time at column 1 %.3f h\n",
           place.tideTimeOffset, tides::offsetHours(place.tideTimeOffset), place.tideHeightPercent,
           tides::meanLevelFeet(*place.tideStation), report.tideStartHours);
    append(text, "column  local time            station ft  place ft\n");
    for (const TideColumn& column : report.tides)
        append(text, "%6d  %s %-4s %10.3f %9.3f\n", column.column, clockText(column.clock).c_str(),
               column.clock.zoneName.c_str(),
               platform::withoutNegativeZero(column.stationHeight_ft, 3),
               platform::withoutNegativeZero(column.placeHeight_ft, 3));
    return text;
}

std::string stationJson(const ReportPlace& place) {
    const tides::StationListing* station = tides::findStationListing(place.stationId);
    if (station == nullptr)
        return "";
    std::string text = ", \"station\": {\"id\": " + std::to_string(station->id) +
                       ", \"name\": " + jsonString(station->name) +
                       ", \"state\": " + jsonString(station->state) + ", \"reference\": ";
    text += station->referenceId == 0 ? "null" : std::to_string(station->referenceId);
    return text + ", \"datum\": \"MLLW\"}";
}

std::string formatJson(const Report& report) {
    const ReportPlace& place = report.place;
    std::string text = "{\n  \"place\": {";
    if (!place.name.empty())
        text += "\"name\": " + jsonString(place.name) +
                ", \"area\": " + jsonString(place.areaName) + ", ";
    append(text, "\"latitude\": %d, \"longitude\": %d, \"timeZone\": %d, \"lat\": %s, \"lon\": %s",
           place.latitude, place.longitude, place.timeZone,
           decimalDegreesText(place.latitude, false).c_str(),
           decimalDegreesText(place.longitude, true).c_str());
    text += stationJson(place);
    if (report.hasTides)
        append(text, ", \"tideTimeOffset\": %d, \"tideHeightPercent\": %d", place.tideTimeOffset,
               place.tideHeightPercent);
    append(text, "},\n  \"startDay\": \"%s\",\n  \"days\": [\n", isoDate(report.days[1]).c_str());
    for (std::size_t i = 0; i < report.days.size(); ++i) {
        const CalendarDay& day = report.days[i];
        const astronomy::DayAstronomy& sky = report.astronomy[i];
        append(text,
               "    {\"day\": %zu, \"date\": \"%s\", \"weekday\": \"%s\", \"sunRise\": %s, "
               "\"sunSet\": %s, \"moonRise\": %s, \"moonSet\": %s, \"phasePercent\": %.2f, "
               "\"moonNearness\": %.3f}%s\n",
               i, isoDate(day).c_str(), weekdayName(day),
               hoursJson(sky.sunRise, astronomy::NoRise).c_str(),
               hoursJson(sky.sunSet, astronomy::NoSet).c_str(),
               hoursJson(sky.moonRise, astronomy::NoRise).c_str(),
               hoursJson(sky.moonSet, astronomy::NoSet).c_str(), sky.phasePercent, sky.moonNearness,
               i + 1 < report.days.size() ? "," : "");
    }
    text += "  ]";
    if (report.hasTides) {
        append(text,
               ",\n  \"tides\": {\"offsetHours\": %.4f, \"stationHoursAtColumn1\": %.3f, "
               "\"meanLevelFeet\": %.2f, \"columns\": [\n",
               tides::offsetHours(place.tideTimeOffset), report.tideStartHours,
               tides::meanLevelFeet(*place.tideStation));
        for (std::size_t i = 0; i < report.tides.size(); ++i) {
            const TideColumn& column = report.tides[i];
            append(text,
                   "    {\"column\": %d, \"localTime\": \"%s\", \"zone\": %s, \"stationFeet\": "
                   "%.3f, \"placeFeet\": %.3f}%s\n",
                   column.column, clockText(column.clock).c_str(),
                   jsonString(column.clock.zoneName).c_str(),
                   platform::withoutNegativeZero(column.stationHeight_ft, 3),
                   platform::withoutNegativeZero(column.placeHeight_ft, 3),
                   i + 1 < report.tides.size() ? "," : "");
        }
        text += "  ]}";
    }
    text += "\n}\n";
    return text;
}

} // namespace report
