#pragma once
// The system clock and the conversion of instants to local time. The zone is an object built
// from a TZ string, so callers (and tests) never need to change the environment; one function
// builds it from the environment the way the program sees it.
//
// Accepted TZ forms:
//   unset               five hours west, "EST"/"EDT", daylight time by the United States rule
//                       of each year (usDaylightRule): from 02:00 standard time to 02:00
//                       daylight time, none before 1967
//   POSIX               "std offset [dst [offset] [,rule,rule]]" with rules "Mm.w.d[/time]",
//                       "Jn[/time]" or "n[/time]"; a daylight name without rules takes the
//                       rule of each year above
//   zoneinfo name       "America/New_York" or ":America/New_York", read from the system's
//                       time-zone database (TZif files under /usr/share/zoneinfo)
// A TZ that is set but cannot be used (empty, malformed, unknown name) means UTC, as the C
// library does.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---- Types -----------------------------------------------------------------------------------

// Seconds since 1970-01-01 00:00 UTC; 64 bits, so every year from 1900 to 2100 fits.
using Instant = std::int64_t;

// An instant broken down on the local clock.
struct LocalTime {
    int second = 0;    // 0-59
    int minute = 0;    // 0-59
    int hour = 0;      // 0-23
    int day = 1;       // day of month, 1-31
    int month = 0;     // 0 = January
    int year = 1970;   // full year
    int weekday = 4;   // 0 = Sunday
    int dayOfYear = 0; // 0 = 1 January
    bool daylight = false;
    int offsetSecondsWest = 0; // of the local clock in force at that instant
    std::string zoneName;      // abbreviation in force ("EST", "EDT")
};

// One daylight-time switch of a POSIX rule: which day, and the local time of day it happens.
struct ZoneRuleDate {
    enum class Kind { MonthWeekDay, JulianNoLeap, ZeroBasedDay };
    Kind kind = Kind::MonthWeekDay;
    int month = 1;          // Mm: 1-12
    int week = 1;           // Mm.w: 1-5, 5 = last
    int weekday = 0;        // Mm.w.d: 0 = Sunday
    int day = 0;            // Jn: 1-365 (29 February never counted); n: 0-365
    int timeSeconds = 7200; // local time of the switch, in the clock in force before it
};

// A POSIX zone: standard offset and, optionally, a daylight offset with its two switches.
struct PosixZone {
    std::string standardName = "UTC";
    int standardOffsetWest = 0; // seconds
    bool hasDaylight = false;
    std::string daylightName;
    int daylightOffsetWest = 0; // seconds
    ZoneRuleDate daylightStart;
    ZoneRuleDate daylightEnd;
    bool usRuleByYear = false; // daylight time by usDaylightRule; the two dates above unused
};

// The two switches of a year's daylight time.
struct DaylightRule {
    ZoneRuleDate start;
    ZoneRuleDate end;
};

// A local-time zone: a POSIX rule, optionally preceded by the transitions of a zoneinfo file.
struct TimeZone {
    struct Transition {
        std::int64_t at = 0; // UTC seconds
        int type = 0;        // index into types
    };
    struct Type {
        int offsetWest = 0;
        bool daylight = false;
        std::string name;
    };
    std::vector<Transition> transitions; // ascending; empty for a pure POSIX zone
    std::vector<Type> types;
    bool hasFooterRule = false; // a zoneinfo file's rule for instants after its transitions
    PosixZone rule;             // after the last transition (or always, with no transitions)
};

// ---- Construction ----------------------------------------------------------------------------

// The zone used when TZ is not set: builtInTimeZone(5), EST/EDT.
TimeZone defaultTimeZone();

// The United States daylight rule of a year: 1967-1986 from the last Sunday of April (1974:
// 6 January, 1975: 23 February), 1987-2006 from the first Sunday of April, to the last Sunday
// of October; from 2007 the second Sunday of March to the first Sunday of November. Each
// switch at 02:00 on the clock in force before it. Nothing before 1967 (standard time all year).
std::optional<DaylightRule> usDaylightRule(int year);

// A zone hours_west hours behind UTC (negative: east) with the rule of usDaylightRule, named
// as in the United States ("CST"/"CDT" for 6) or by its offset ("-03"/"-02" for 3).
TimeZone builtInTimeZone(int hours_west);

// The clock of a place hours_west hours behind UTC: tz itself when its standard offset is the
// place's (so a zone file refines the place's history), otherwise builtInTimeZone(hours_west).
TimeZone placeTimeZone(int hours_west, const TimeZone& tz);

// The longest zone name (such as "EST" or "<-03>"'s "-03") a rule or a zone file may give;
// POSIX asks for at least three characters. A longer one makes the rule or file unusable.
inline constexpr std::size_t MaxZoneNameLength = 16;

// Parses a POSIX TZ string; nothing for a malformed one.
std::optional<PosixZone> parsePosixZone(std::string_view text);

// The zone a TZ value names (nullopt = TZ unset). An unusable value gives UTC.
// zoneinfoDir is where zoneinfo names are looked up.
TimeZone timeZoneFromTz(std::optional<std::string_view> tz,
                        std::string_view zoneinfoDir = "/usr/share/zoneinfo");

// The zone of this process's TZ environment setting.
TimeZone timeZoneFromEnvironment();

// Whether a TZ value names a zone the program can use: a POSIX rule or a readable zone file
// (an unusable one gives UTC above).
bool usableTz(std::string_view tz, std::string_view zoneinfoDir = "/usr/share/zoneinfo");

// ---- Operations ------------------------------------------------------------------------------

// The instant now, from the system clock.
Instant now();

// The instants local time is reckoned for, about 17,000 years either side of 1970: far beyond
// any date the program shows, and far enough inside the 64-bit range that no step of the
// reckoning (an offset, a day count in seconds) can overflow whatever a zone file holds.
inline constexpr Instant EarliestInstant = -(Instant{1} << 39);
inline constexpr Instant LatestInstant = Instant{1} << 39;

// Local time of an instant in a zone; an instant outside EarliestInstant ... LatestInstant is
// taken as the nearer bound.
LocalTime localTime(const TimeZone& zone, Instant t);
// Its offsetSecondsWest alone, without the date.
int offsetSecondsWestAt(const TimeZone& zone, Instant t);

// The reading of the local clock without its calendar date or zone name, as localTime gives it
// and from one look at the zone: for texts that show thousands of clock times.
struct ClockReading {
    std::int64_t day = 0;      // days since 1970-01-01 on the local clock
    int secondOfDay = 0;       // 0-86399
    int offsetSecondsWest = 0; // of the local clock in force at that instant
};
ClockReading clockReading(const TimeZone& zone, Instant t);

// Seconds by which local standard time is behind UTC (18000 for EST).
int zoneOffsetSecondsWest(const TimeZone& zone);

// The standard date-time text, "Thu Jan 01 00:00:00 1970\n".
std::string dateTimeText(const LocalTime& t);

} // namespace platform
