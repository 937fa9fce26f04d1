#pragma once
// A calendar file (iCalendar, RFC 5545) of the report's periods and best times: one VEVENT per
// period with UTC times, an all-day VEVENT per day, optional reminders. Pure text building;
// the caller passes the time stamp, so the same input always gives the same bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "date/calendar.h"

namespace report {

// A date of the Gregorian calendar: the program's civil date, as the file's DATE values write
// it.
using IcsDate = date::CivilDate;

struct IcsEvent {
    std::string uid;
    std::string summary;
    std::string description;
    std::string category;
    // A timed event from start to end (seconds since 1970 UTC), or an all-day event.
    std::int64_t start_s = 0;
    std::int64_t end_s = 0;
    std::optional<IcsDate> allDay; // set: an all-day event of this date; start/end unused
    bool alarm = false;            // a reminder alarmMinutes before the start
};

struct IcsCalendar {
    std::string location; // the place's name
    double latitude_deg = 0;
    double east_longitude_deg = 0;
    std::int64_t stamp_s = 0; // DTSTAMP of every event
    int alarmMinutes = 0;     // for the events with alarm set
    std::vector<IcsEvent> events;
};

// The whole file: CRLF line ends, lines folded at 75 octets.
std::string writeICalendar(const IcsCalendar& calendar);

// A TEXT value with backslash, semicolon, comma and newline escaped.
std::string icsText(std::string_view text);

// One content line folded at 75 octets (never inside a UTF-8 character), with its CRLF.
std::string icsLine(std::string_view line);

// A stable UID from the place, the date and the kind of event ("major-1", "day"): the same
// range exported again gives the same UIDs, so calendars update instead of duplicating.
std::string icsUid(std::string_view place, IcsDate date, std::string_view kind);

} // namespace report
