// The calendar file's text: content lines, escaping, folding and the events.

#include "report/icalendar.h"

#include <cctype>
#include <chrono>
#include <cstdio>

namespace report {

namespace {

// Counted in bytes and without the CRLF, as the iCalendar format counts it, so an accented letter
// in UTF-8 uses two or more of them.
constexpr std::size_t FoldOctets = 75;
constexpr std::int64_t SecondsPerDay = 86400;

std::string dateValue(IcsDate date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date::yearOf(date), date::monthOf(date),
                  date::dayOf(date));
    return text;
}

// 20260621T081200Z
std::string utcValue(std::int64_t seconds) {
    // Division truncates toward zero, so a time before 1970 leaves a negative rest; borrowing a
    // day makes it floor division. For -1, days 0 and rest -1 become day -1 and rest 86399,
    // written 19691231T235959Z.
    std::int64_t days = seconds / SecondsPerDay;
    std::int64_t rest = seconds % SecondsPerDay;
    if (rest < 0) {
        rest += SecondsPerDay;
        --days;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%sT%02d%02d%02dZ",
                  dateValue(date::civilDateOfDays(days)).c_str(), static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return text;
}

// Free text passes through icsText first and icsLine last; the other way round, the CRLF and fold
// breaks that icsLine adds would themselves be escaped or dropped.
void writeEvent(std::string& out, const IcsCalendar& calendar, const IcsEvent& event) {
    // The semicolon separates the two numbers here, so this value skips icsText, which would
    // escape it.
    char geo[64];
    std::snprintf(geo, sizeof geo, "GEO:%.6f;%.6f", calendar.latitude_deg,
                  calendar.east_longitude_deg);
    out += icsLine("BEGIN:VEVENT");
    out += icsLine("UID:" + event.uid);
    out += icsLine("DTSTAMP:" + utcValue(calendar.stamp_s));
    if (event.allDay) {
        // Going through the day number carries over month and year ends: 2026-06-30 gets the end
        // 20260701.
        const IcsDate next = date::civilDateOfDays(date::daysSinceEpoch(*event.allDay) + 1);
        out += icsLine("DTSTART;VALUE=DATE:" + dateValue(*event.allDay));
        out += icsLine("DTEND;VALUE=DATE:" + dateValue(next)); // exclusive
    } else {
        out += icsLine("DTSTART:" + utcValue(event.start_s));
        out += icsLine("DTEND:" + utcValue(event.end_s));
    }
    out += icsLine("SUMMARY:" + icsText(event.summary));
    if (!event.description.empty())
        out += icsLine("DESCRIPTION:" + icsText(event.description));
    out += icsLine("LOCATION:" + icsText(calendar.location));
    out += icsLine(geo);
    if (!event.category.empty())
        out += icsLine("CATEGORIES:" + icsText(event.category));
    // A period is a suggestion, not an appointment: it leaves the user free.
    out += icsLine("TRANSP:TRANSPARENT");
    // The trigger counts back from the start (15 minutes give -PT15M); an all-day event has no
    // clock time to count from, so it gets no reminder even with alarm set.
    if (event.alarm && !event.allDay) {
        out += icsLine("BEGIN:VALARM");
        out += icsLine("ACTION:DISPLAY");
        out += icsLine("TRIGGER:-PT" + std::to_string(calendar.alarmMinutes) + "M");
        out += icsLine("DESCRIPTION:" + icsText(event.summary));
        out += icsLine("END:VALARM");
    }
    out += icsLine("END:VEVENT");
}

} // namespace

std::string icsText(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case ';':
            out += "\\;";
            break;
        case ',':
            out += "\\,";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            break; // a line break is the \n alone
        default:
            // Other control characters are not allowed in a TEXT value.
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
                out += c;
        }
    }
    return out;
}

std::string icsLine(std::string_view line) {
    std::string out;
    std::size_t limit = FoldOctets; // the first line; continuations lose one to their blank
    // A line of exactly 75 bytes stays whole. 160 ASCII bytes become pieces of 75, 74 and 11, the
    // later ones each after a blank that readers remove when unfolding.
    while (line.size() > limit) {
        std::size_t cut = limit;
        // line[cut] would open the next piece, and the loop condition keeps that index in range.
        // If a two-byte character sits at bytes 74 and 75, cut moves from 75 to 74 and the
        // character goes over whole.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 character
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        limit = FoldOctets - 1;
    }
    out.append(line);
    out += "\r\n";
    return out;
}

std::string icsUid(std::string_view place, IcsDate date, std::string_view kind) {
    std::string slug;
    // Each run of other characters becomes one dash, and none is put in front: "St. John's" gives
    // st-john-s.
    for (char c : place) {
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte))
            slug += static_cast<char>(std::tolower(byte));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    // The fallback keeps the UID well formed when the name has no letter or digit to offer.
    return dateValue(date) + "-" + std::string(kind) + "-" + (slug.empty() ? "place" : slug) +
           "@tidewick";
}

std::string writeICalendar(const IcsCalendar& calendar) {
    std::string out;
    out += icsLine("BEGIN:VCALENDAR");
    out += icsLine("VERSION:2.0");
    out += icsLine("PRODID:-//Tidewick//Fishin' Predictions//EN");
    out += icsLine("CALSCALE:GREGORIAN");
    out += icsLine("METHOD:PUBLISH");
    for (const IcsEvent& event : calendar.events)
        writeEvent(out, calendar, event);
    out += icsLine("END:VCALENDAR");
    return out;
}

} // namespace report
