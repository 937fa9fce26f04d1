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

// Renders a finished Report in two forms, a plain-text table and a JSON document, both returned as
// strings rather than written anywhere. Each form walks days and astronomy by one shared index and
// adds the tide columns only when hasTides is set. The helpers append to a string their caller
// owns, so the order of calls is the order of the output. Place and station names pass through
// jsonString before they enter the JSON. A report needs at least two days, because index 1 is read
// as the start day, and a tide station whenever hasTides is set.
const char* weekdayName(date::CivilDate day) {
    return date::weekdayAbbreviation(day);
}

// Formats in two passes: the first only measures, so no fixed buffer limits the length. A result
// of zero or an encoding error leaves text as it was. No argument may point into text itself,
// because the resize can move its storage before the second pass reads it.
[[gnu::format(printf, 2, 3)]] void append(std::string& text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the printing pass needs a copy taken before it.
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        std::size_t old_size = text.size();
        // vsnprintf also writes a terminating NUL, so one extra byte is made and then cut off:
        // adding 3 characters to 10 grows the text to 14, then trims it to 13.
        text.resize(old_size + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data() + old_size, static_cast<std::size_t>(length) + 1, format, again);
        text.resize(old_size + static_cast<std::size_t>(length));
    }
    va_end(again);
}

std::string isoDate(date::CivilDate day) {
    return date::isoDateText(day);
}

// A packed coordinate read out: 4312 as "43 deg 12 min N".
std::string packedText(std::int16_t packed, char positive, char negative) {
    std::string text;
    // The sign comes off before the split, since / and % would both carry it: -4312 gives 43 and
    // 12, and only the letter tells the hemisphere. Zero takes the positive letter.
    int magnitude = std::abs(static_cast<int>(packed));
    append(text, "%d deg %02d min %c", magnitude / 100, magnitude % 100,
           packed < 0 ? negative : positive);
    return text;
}

// Hours with three decimals, or "none" for the no-event sentinel.
std::string hoursText(double hours, double sentinel) {
    // Exact equality is meant: a value merely close to the sentinel is printed as hours.
    if (hours == sentinel)
        return "none";
    std::string text;
    platform::appendFixed(text, hours, 3, 0);
    return text;
}

// field, then spaces up to width characters (printf's "%-*s").
void appendLeft(std::string& text, const std::string& field, std::size_t width) {
    const std::size_t start = text.size();
    text += field;
    // Padding is counted from start, so what the row already holds does not use up the width.
    padField(text, start, width);
}

// A bare none is not JSON, so the missing event becomes null here; past this test hoursText can
// only return a number.
std::string hoursJson(double hours, double sentinel) {
    return hours == sentinel ? "null" : hoursText(hours, sentinel);
}

// An event's hours after the midnight of its day on the clock in force at it.
double eventHours(const Report& report, platform::Instant t) {
    // This is a clock reading, not time elapsed: 23:59:24 gives 23 + 0.98333 + 0.00667 = 23.990,
    // even on a day when the clock changes.
    const platform::LocalTime local = platform::localTime(report.zone, t);
    return local.hour + local.minute / 60.0 + local.second / 3600.0;
}

// The day's events of a kind: the first as the day's figure gives it, then each further one
// after a slash ("0.012/23.990"); "none" when there is none.
std::string eventsText(const Report& report, double first, double sentinel,
                       const std::vector<platform::Instant>& events) {
    std::string text = hoursText(first, sentinel);
    // Starts at 1 because first already stands for events[0]; an empty or one-entry list adds
    // nothing.
    for (std::size_t i = 1; i < events.size(); ++i) {
        text += '/';
        platform::appendFixed(text, eventHours(report, events[i]), 3, 0);
    }
    return text;
}

// Every event of a kind as a JSON list of hours: [0.012, 23.990].
std::string eventsJson(const Report& report, double first, double sentinel,
                       const std::vector<platform::Instant>& events) {
    std::string text = "[";
    // The list alone decides how many entries appear, so no events give [] whatever first holds.
    // When there are events, first must be a real hour and not the sentinel.
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i == 0)
            text += hoursText(first, sentinel);
        else {
            text += ", ";
            platform::appendFixed(text, eventHours(report, events[i]), 3, 0);
        }
    }
    return text + "]";
}

std::string clockText(const platform::LocalTime& clock) {
    std::string text;
    // The month counts from 0, so January is 0 and prints as 01.
    append(text, "%04d-%02d-%02d %02d:%02d", clock.year, clock.month + 1, clock.day, clock.hour,
           clock.minute);
    return text;
}

} // namespace

// Returns the text with its surrounding quotes, so callers add none. Bytes from 0x20 up, other
// than the quote and backslash, pass through unchanged, which keeps UTF-8 names intact.
std::string jsonString(std::string_view text) {
    std::string result = "\"";
    for (char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and be taken for a
        // control character below.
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

// start is the size text had before the field was added and must not exceed its present size, as
// the subtraction is unsigned. Width counts bytes; a field already that wide is neither cut nor
// padded.
void padField(std::string& text, std::size_t start, std::size_t width) {
    const std::size_t written = text.size() - start;
    if (written < width)
        text.append(width - written, ' ');
}

std::string formatText(const Report& report) {
    const ReportPlace& place = report.place;
    std::string text;
    // resolvePlace leaves the name empty when no place was asked for, and the report then begins
    // with the latitude.
    if (!place.name.empty())
        append(text, "place:     %s (%s)\n", place.name.c_str(), place.areaName.c_str());
    // Longitude is positive to the west, so W is the positive letter here. The temporary strings
    // behind c_str() live until the whole call ends.
    append(text, "latitude:  %d (%s)\nlongitude: %d (%s)\nzone:      %d hours behind Greenwich\n",
           place.latitude, packedText(place.latitude, 'N', 'S').c_str(), place.longitude,
           packedText(place.longitude, 'W', 'E').c_str(), place.timeZone);
    // The start day is index 1, so it is also the row numbered 1 in the table below.
    append(text, "start day: %s %s\n\n", isoDate(report.days[1]).c_str(),
           weekdayName(report.days[1]));

    // The heading's spacing follows the field widths used in the loop (4, four times 8, then 13);
    // change them together.
    append(text, "day  date            sunRise  sunSet   moonRise moonSet  phasePercent  "
                 "moonNearness\n");
    for (std::size_t i = 0; i < report.days.size(); ++i) {
        const date::CivilDate day = report.days[i];
        const astronomy::DayAstronomy& sky = report.astronomy[i];
        // Put together by hand: "%-4zu %s %s  %-8s %-8s %-8s %-8s %-13.2f %.3f".
        appendLeft(text, std::to_string(i), 4);
        text.append(" ").append(weekdayName(day)).append(" ").append(isoDate(day)).append("  ");
        // Two events, such as 0.012/23.990, take 12 characters and push the rest of that row to
        // the right.
        appendLeft(text, eventsText(report, sky.sunRise, astronomy::NoRise, sky.sunRises), 8);
        text += ' ';
        appendLeft(text, eventsText(report, sky.sunSet, astronomy::NoSet, sky.sunSets), 8);
        text += ' ';
        appendLeft(text, eventsText(report, sky.moonRise, astronomy::NoRise, sky.moonRises), 8);
        text += ' ';
        appendLeft(text, eventsText(report, sky.moonSet, astronomy::NoSet, sky.moonSets), 8);
        text += ' ';
        // Built in a string of its own because appendLeft pads a finished field; the last column
        // needs no padding and goes straight into the row.
        std::string phase;
        platform::appendFixed(phase, sky.phasePercent, 2, 0);
        appendLeft(text, phase, 13);
        text += ' ';
        platform::appendFixed(text, sky.moonNearness, 3, 0);
        text += '\n';
    }
    // Needs no test here, since the tide part is empty for a report without tides.
    return text + formatTideColumns(report);
}

std::string formatTideColumns(const Report& report) {
    const ReportPlace& place = report.place;
    std::string text;
    if (!report.hasTides)
        return text;

    // tideStation is dereferenced, so this must stay behind the hasTides check.
    append(text,
           "\ntides: tideTimeOffset %d (%.3f h), tideHeightPercent %d, station mean level "
           "%.2f ft, station time at column 1 %.3f h\n",
           place.tideTimeOffset, tides::offsetHours(place.tideTimeOffset), place.tideHeightPercent,
           tides::meanLevelFeet(*place.tideStation), report.tideStartHours);
    append(text, "column  local time            station ft  place ft\n");
    // The 3 passed with each height matches the %.3f: a height of -0.0004 would otherwise print as
    // -0.000.
    for (const TideColumn& column : report.tides)
        append(text, "%6d  %s %-4s %10.3f %9.3f\n", column.column, clockText(column.clock).c_str(),
               column.clock.zoneName.c_str(),
               platform::withoutNegativeZero(column.stationHeight_ft, 3),
               platform::withoutNegativeZero(column.placeHeight_ft, 3));
    return text;
}

// Gives a fragment that begins with a comma, to follow members already in the place object. With
// no listing for the id it is empty, and the key is left out rather than set to null.
std::string stationJson(const ReportPlace& place) {
    const tides::StationListing* station = tides::findStationListing(place.stationId);
    if (station == nullptr)
        return "";
    std::string text = ", \"station\": {\"id\": " + std::to_string(station->id) +
                       ", \"name\": " + jsonString(station->name) +
                       ", \"state\": " + jsonString(station->state) + ", \"reference\": ";
    // A referenceId of 0 means there is none.
    text += station->referenceId == 0 ? "null" : std::to_string(station->referenceId);
    return text + ", \"datum\": \"MLLW\"}";
}

// At most one key results: the place's own current station wins, and a nearby one is named only
// without it.
std::string currentStationJson(const ReportPlace& place) {
    if (const currents::CurrentStation* s = place.currentStation) {
        const bool reference = s->kind == currents::CurrentStationKind::Reference;
        std::string text = ", \"currentStation\": {\"id\": " + jsonString(s->id) +
                           ", \"name\": " + jsonString(s->name) +
                           ", \"waterway\": " + jsonString(s->waterway) + ", \"kind\": \"" +
                           (reference ? "reference" : "subordinate") + "\", \"reference\": ";
        // referenceOf is asked only for a subordinate station.
        text += reference ? "null" : jsonString(currents::referenceOf(*s).id);
        // Directions are stored in tenths, so 1235 prints as 123.5.
        append(text,
               ", \"floodDirection\": %.1f, \"ebbDirection\": %.1f, \"source\": \"NOAA\", "
               "\"licence\": \"public domain\"}",
               s->floodDirectionTenths / 10.0, s->ebbDirectionTenths / 10.0);
        return text;
    }
    if (const currents::CurrentStation* s = place.nearbyCurrent)
        return ", \"nearbyCurrentStation\": {\"id\": " + jsonString(s->id) +
               ", \"name\": " + jsonString(s->name) + "}";
    return "";
}

std::string formatJson(const Report& report) {
    const ReportPlace& place = report.place;
    std::string text = "{\n  \"place\": {";
    // The trailing comma is sound because latitude follows in every case.
    if (!place.name.empty())
        text += "\"name\": " + jsonString(place.name) +
                ", \"area\": " + jsonString(place.areaName) + ", ";
    append(text, "\"latitude\": %d, \"longitude\": %d, \"timeZone\": %d, \"lat\": %s, \"lon\": %s",
           place.latitude, place.longitude, place.timeZone,
           decimalDegreesText(decimalPosition(place).latitude).c_str(),
           decimalDegreesText(decimalPosition(place).longitude).c_str());
    // Both fragments bring their own leading comma, so they must come after the members above and
    // before the brace that closes the place.
    text += stationJson(place) + currentStationJson(place);
    if (report.hasTides)
        append(text, ", \"tideTimeOffset\": %d, \"tideHeightPercent\": %d", place.tideTimeOffset,
               place.tideHeightPercent);
    append(text, "},\n  \"startDay\": \"%s\",\n  \"days\": [\n", isoDate(report.days[1]).c_str());
    for (std::size_t i = 0; i < report.days.size(); ++i) {
        const date::CivilDate day = report.days[i];
        const astronomy::DayAstronomy& sky = report.astronomy[i];
        // The singular keys hold the first event or null, the plural ones the list of events. The
        // last %s puts a comma after each row but the final one, as JSON allows none there.
        append(text,
               "    {\"day\": %zu, \"date\": \"%s\", \"weekday\": \"%s\", \"sunRise\": %s, "
               "\"sunSet\": %s, \"moonRise\": %s, \"moonSet\": %s, \"phasePercent\": %.2f, "
               "\"moonNearness\": %.3f, \"sunRises\": %s, \"sunSets\": %s, \"moonRises\": %s, "
               "\"moonSets\": %s}%s\n",
               i, isoDate(day).c_str(), weekdayName(day),
               hoursJson(sky.sunRise, astronomy::NoRise).c_str(),
               hoursJson(sky.sunSet, astronomy::NoSet).c_str(),
               hoursJson(sky.moonRise, astronomy::NoRise).c_str(),
               hoursJson(sky.moonSet, astronomy::NoSet).c_str(), sky.phasePercent, sky.moonNearness,
               eventsJson(report, sky.sunRise, astronomy::NoRise, sky.sunRises).c_str(),
               eventsJson(report, sky.sunSet, astronomy::NoSet, sky.sunSets).c_str(),
               eventsJson(report, sky.moonRise, astronomy::NoRise, sky.moonRises).c_str(),
               eventsJson(report, sky.moonSet, astronomy::NoSet, sky.moonSets).c_str(),
               i + 1 < report.days.size() ? "," : "");
    }
    // Left without a newline so that either the tides member, which starts with a comma, or the
    // closing brace can follow.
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
        // Closes the columns list and the tides object; the outer object is closed below in both
        // cases.
        text += "  ]}";
    }
    text += "\n}\n";
    return text;
}

} // namespace report
