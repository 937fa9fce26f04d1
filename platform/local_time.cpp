// Local time: POSIX zone rules, the default EST/EDT zone and the breakdown of an instant.

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "date/calendar.h"
#include "platform/detail/local_time_detail.h"
#include "platform/local_time.h"

namespace platform {

namespace {

constexpr int SecondsPerDay = 86400;
constexpr int SecondsPerHour = 3600;

// Days since 1970 of day `day` of month (1-12) of a year.
std::int64_t daysSince1970(std::int64_t year, int month, int day) {
    // The year is narrowed to int, so callers must keep it within int's range. Instants pass
    // through the clamp in localTime and its neighbours before a year is taken from them.
    return date::daysSinceEpoch(date::civilDateOf(
        static_cast<int>(year), static_cast<unsigned>(month), static_cast<unsigned>(day)));
}

// C++ division rounds toward zero, which would put instants before 1970 on the wrong day. For -1
// over 86400, q is 0 and the remainder -1 has the other sign, so the result is -1, which is 31
// December 1969.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// ---- POSIX TZ strings ------------------------------------------------------------------------

class TzParser {
  public:
    // The parser only views text, which must outlive it. A method that returns nothing may already
    // have moved pos_ past part of the input, so a caller must give up on the whole string and not
    // try another method at that place.
    explicit TzParser(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }
    bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool accept(char c) {
        if (!peek(c))
            return false;
        ++pos_;
        return true;
    }

    // "EST" (three or more letters) or "<-03>" (quoted, any name characters).
    std::optional<std::string> name() {
        std::size_t start = pos_;
        if (accept('<')) {
            while (pos_ < text_.size() && text_[pos_] != '>') {
                char c = text_[pos_];
                // The cast matters: the ctype functions are undefined for a negative char, which a
                // byte above 127 can be.
                bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-';
                if (!ok)
                    return std::nullopt;
                ++pos_;
            }
            // The length counts both brackets. "<-03>" measures 5, the shortest allowed, and
            // leaves the three characters "-03" once 2 is taken off.
            if (!accept('>') || pos_ - start < 5 || pos_ - start - 2 > MaxZoneNameLength)
                return std::nullopt;
            return std::string(text_.substr(start + 1, pos_ - start - 2));
        }
        // Letters stop at the first digit, sign or comma, so "EST5EDT" gives "EST" and leaves
        // "5EDT" for the offset that follows.
        while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        if (pos_ - start < 3 || pos_ - start > MaxZoneNameLength)
            return std::nullopt;
        return std::string(text_.substr(start, pos_ - start));
    }

    // [+-]hh[:mm[:ss]] in seconds; hours up to max_hours.
    std::optional<int> time(int max_hours) {
        // The sign is kept apart until the end. In the zone's offsets a positive value lies west
        // of Greenwich, so "5" and "+5" both mean five hours behind UTC.
        int sign = 1;
        if (accept('-'))
            sign = -1;
        else
            accept('+');
        auto hours = number(max_hours);
        if (!hours)
            return std::nullopt;
        int seconds = *hours * SecondsPerHour;
        // The limit max_hours binds the hours alone: with a limit of 24, "24:59:59" is still
        // accepted.
        if (accept(':')) {
            auto minutes = number(59);
            if (!minutes)
                return std::nullopt;
            seconds += *minutes * 60;
            if (accept(':')) {
                auto secs = number(59);
                if (!secs)
                    return std::nullopt;
                seconds += *secs;
            }
        }
        // The sign covers minutes and seconds too: "-3:30" is -(10800 + 1800) = -12600, not -9000.
        return sign * seconds;
    }

    // Mm.w.d, Jn or n, with an optional /time.
    std::optional<ZoneRuleDate> ruleDate() {
        ZoneRuleDate date;
        if (accept('M')) {
            auto month = number(12);
            if (!month || *month < 1 || !accept('.'))
                return std::nullopt;
            // Weeks run from 1 to 5, where 5 stands for the last such weekday of the month.
            // ruleDay does that correction, since it depends on the year.
            auto week = number(5);
            if (!week || *week < 1 || !accept('.'))
                return std::nullopt;
            auto weekday = number(6);
            if (!weekday)
                return std::nullopt;
            date.kind = ZoneRuleDate::Kind::MonthWeekDay;
            date.month = *month;
            date.week = *week;
            date.weekday = *weekday;
        } else if (accept('J')) {
            // This form counts 1 to 365 and has no number for 29 February; ruleDay makes up for it
            // in leap years.
            auto day = number(365);
            if (!day || *day < 1)
                return std::nullopt;
            date.kind = ZoneRuleDate::Kind::JulianNoLeap;
            date.day = *day;
        } else {
            // This form counts from 0 and does include 29 February, so 365 is 31 December of a
            // leap year.
            auto day = number(365);
            if (!day)
                return std::nullopt;
            date.kind = ZoneRuleDate::Kind::ZeroBasedDay;
            date.day = *day;
        }
        // A rule without "/time" switches at 02:00.
        date.timeSeconds = 2 * SecondsPerHour;
        if (accept('/')) {
            // The time may be negative or run past 24 hours, moving the switch to another day:
            // "/26" is 93600 seconds, 02:00 on the day after the rule's day.
            auto t = time(167);
            if (!t)
                return std::nullopt;
            date.timeSeconds = *t;
        }
        return date;
    }

  private:
    std::optional<int> number(int max) {
        std::size_t start = pos_;
        int value = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_] - '0');
            // Checked after each digit, so value is at most max before the next multiplication and
            // cannot overflow however long the digits run. Leading zeros are accepted.
            if (value > max)
                return std::nullopt;
            ++pos_;
        }
        // No digit at all is a failure, which is what makes an offset or a rule field compulsory
        // for the callers.
        if (pos_ == start)
            return std::nullopt;
        return value;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// A daylight zone without rules follows the United States rule of each year.
void applyDefaultRule(PosixZone& zone) {
    // daylightStart and daylightEnd keep their defaults here. They are not used while this flag is
    // set: daylightYear takes the rule from usDaylightRule, and DaylightYear::holds skips
    // comparing them.
    zone.usRuleByYear = true;
}

// The nth (5 = last) Sunday of a month (1-12), at 02:00 on the clock in force before it.
ZoneRuleDate sundaySwitch(int month, int week) {
    return ZoneRuleDate{ZoneRuleDate::Kind::MonthWeekDay, month, week, 0, 0, 2 * SecondsPerHour};
}

// A fixed day (0 = 1 January) at 02:00.
ZoneRuleDate daySwitch(int day_of_year) {
    // Month, week and weekday are only fillers, as ruleDay reads just the day for this kind.
    return ZoneRuleDate{ZoneRuleDate::Kind::ZeroBasedDay, 1, 1, 0, day_of_year, 2 * SecondsPerHour};
}

// Days since 1970 of a rule's day in a year.
std::int64_t ruleDay(const ZoneRuleDate& rule, std::int64_t year) {
    std::int64_t january1 = daysSince1970(year, 1, 1);
    switch (rule.kind) {
    case ZoneRuleDate::Kind::JulianNoLeap:
        // Day 60 is 1 March in a common year (31 + 28 + 1). In a leap year that place belongs to
        // 29 February, so from day 60 on one more day is added.
        return january1 + rule.day - 1 +
               (date::isLeapYear(static_cast<int>(year)) && rule.day >= 60 ? 1 : 0);
    case ZoneRuleDate::Kind::ZeroBasedDay:
        return january1 + rule.day;
    case ZoneRuleDate::Kind::MonthWeekDay:
        break;
    }
    std::int64_t first = daysSince1970(year, rule.month, 1);
    // Day 0 was a Thursday, weekday 4 with Sunday as 0. The second modulo brings the negative
    // remainders of days before 1970 back into 0 to 6.
    int first_weekday = static_cast<int>(((first + 4) % 7 + 7) % 7);
    // For the second Sunday of March 2007, the 1st was a Thursday: (0 - 4 + 7) % 7 = 3 days on to
    // the first Sunday, plus 7, gives the 11th.
    std::int64_t day = first + (rule.weekday - first_weekday + 7) % 7 + 7 * (rule.week - 1);
    std::int64_t next_month =
        rule.month == 12 ? daysSince1970(year + 1, 1, 1) : daysSince1970(year, rule.month + 1, 1);
    // In April 1986 the 1st was a Tuesday, so week 5 first lands 5 + 28 = 33 days later, on 4 May;
    // one step back gives 27 April.
    while (day >= next_month) // week 5 means the last such weekday of the month
        day -= 7;
    return day;
}

// The clock in force at an instant; its name stays in the zone it comes from.
struct Offset {
    int offsetWest = 0;
    bool daylight = false;
    // Points into the zone's own strings, so an Offset must not outlive the zone; localTime copies
    // the text into its result.
    const std::string* name = nullptr;
};

bool sameRuleDate(const ZoneRuleDate& a, const ZoneRuleDate& b) {
    return a.kind == b.kind && a.month == b.month && a.week == b.week && a.weekday == b.weekday &&
           a.day == b.day && a.timeSeconds == b.timeSeconds;
}

// A year's daylight time under a rule: the UTC seconds of its standard-time year and of its two
// switches.
struct DaylightYear {
    // The fields down to ruleEnd are the key of the cached year, copied from the zone so that a
    // changed or destroyed zone cannot make a stale entry match. daylightYear fills them by
    // position, so their order matters.
    int standardOffsetWest = 0;
    int daylightOffsetWest = 0;
    bool usRuleByYear = false;
    ZoneRuleDate ruleStart, ruleEnd;
    std::int64_t yearFrom = 0, yearTo = 0; // standard-time seconds of the year, to exclusive
    bool daylight = false;                 // whether the year has daylight time at all
    std::int64_t start = 0, end = 0;

    // The zone names are left out of the key because posixOffset takes them from the zone it was
    // asked about. A new field of PosixZone that affects the switches must be compared here.
    bool holds(const PosixZone& zone, std::int64_t standard_seconds) const {
        return standard_seconds >= yearFrom && standard_seconds < yearTo &&
               zone.standardOffsetWest == standardOffsetWest &&
               zone.daylightOffsetWest == daylightOffsetWest && zone.usRuleByYear == usRuleByYear &&
               (usRuleByYear || (sameRuleDate(zone.daylightStart, ruleStart) &&
                                 sameRuleDate(zone.daylightEnd, ruleEnd)));
    }
};

DaylightYear daylightYear(const PosixZone& zone, std::int64_t t) {
    DaylightYear year{zone.standardOffsetWest, zone.daylightOffsetWest, zone.usRuleByYear,
                      zone.daylightStart, zone.daylightEnd};
    // The year is that of local standard time, not of UTC: five hours west, 03:00 UTC on 1 January
    // 2024 still belongs to 2023.
    const std::int64_t number =
        date::yearOf(date::civilDateOfDays(floorDiv(t - zone.standardOffsetWest, SecondsPerDay)));
    year.yearFrom = daysSince1970(number, 1, 1) * SecondsPerDay;
    year.yearTo = daysSince1970(number + 1, 1, 1) * SecondsPerDay;
    DaylightRule rule{zone.daylightStart, zone.daylightEnd};
    if (zone.usRuleByYear) {
        std::optional<DaylightRule> of_year = usDaylightRule(static_cast<int>(number));
        // The bounds of the year are already set, so a year without daylight time can be cached as
        // well.
        if (!of_year)
            return year;
        rule = *of_year;
    }
    year.daylight = true;
    // Each switch happens at its local time in the clock in force just before it.
    year.start = ruleDay(rule.start, number) * SecondsPerDay + rule.start.timeSeconds +
                 zone.standardOffsetWest;
    // Adding an offset west turns local time into UTC. For EST/EDT in 2024 daylight time starts at
    // 02:00 + 5 h = 07:00 UTC on 10 March and ends at 02:00 + 4 h = 06:00 UTC on 3 November.
    year.end =
        ruleDay(rule.end, number) * SecondsPerDay + rule.end.timeSeconds + zone.daylightOffsetWest;
    return year;
}

// The year last asked for, one per thread: a table converts thousands of instants of a year.
thread_local std::optional<DaylightYear> daylight_year;

Offset posixOffset(const PosixZone& zone, std::int64_t t) {
    Offset standard{zone.standardOffsetWest, false, &zone.standardName};
    if (!zone.hasDaylight)
        return standard;
    // holds expects standard-time seconds, hence the subtraction, while daylightYear takes the UTC
    // instant and subtracts the offset itself.
    if (!daylight_year || !daylight_year->holds(zone, t - zone.standardOffsetWest))
        daylight_year = daylightYear(zone, t);
    const DaylightYear& year = *daylight_year;
    if (!year.daylight)
        return standard;
    const std::int64_t start = year.start;
    const std::int64_t end = year.end;
    // When the start comes after the end, as south of the equator, daylight time runs over New
    // Year and standard time is the stretch from end to start. Equal switches leave no such
    // stretch, so daylight time lasts all year.
    bool daylight = start < end ? (t >= start && t < end) : !(t >= end && t < start);
    if (!daylight)
        return standard;
    return Offset{zone.daylightOffsetWest, true, &zone.daylightName};
}

// The transition found last, one per thread: a table asks about thousands of instants between
// the same two transitions. Any zone's transitions can check it (it holds when the one before
// it is at or before t and it is after t), so it is only a guess.
thread_local std::size_t last_transition_after = 0;

// The index of the first transition after t (the count when there is none), as upper_bound.
std::size_t transitionAfter(const std::vector<TimeZone::Transition>& tr, std::int64_t t) {
    const std::size_t guess = last_transition_after;
    // The size is tested first because the guess may come from a longer list of another zone. In a
    // sorted list only one index passes these tests, so an accepted guess equals what the search
    // would find; an empty list accepts 0.
    if (guess <= tr.size() && (guess == 0 || tr[guess - 1].at <= t) &&
        (guess == tr.size() || t < tr[guess].at))
        return guess;
    // The binary search needs the transitions in ascending order of time. A transition at exactly
    // t counts as already past.
    const auto after = std::upper_bound(
        tr.begin(), tr.end(), t, [](std::int64_t value, const auto& x) { return value < x.at; });
    last_transition_after = static_cast<std::size_t>(after - tr.begin());
    return last_transition_after;
}

Offset zoneOffsetAt(const TimeZone& zone, std::int64_t t) {
    const auto& tr = zone.transitions;
    // Zones from a POSIX string and built-in zones have no types, so the rule answers for them at
    // any instant.
    if (zone.types.empty() || (tr.empty() && zone.hasFooterRule))
        return posixOffset(zone.rule, t);
    auto after = tr.begin() + static_cast<std::ptrdiff_t>(transitionAfter(tr, t));
    // Beyond the last transition the footer rule takes over; without one, the type of the last
    // transition stays in force.
    if (after == tr.end() && zone.hasFooterRule)
        return posixOffset(zone.rule, t);
    // Before the first transition, or with none at all, type 0 applies. The at() below throws on
    // an index outside the types instead of reading past them.
    std::size_t type = after == tr.begin() ? 0 : static_cast<std::size_t>((after - 1)->type);
    const auto& ty = zone.types.at(type);
    return Offset{ty.offsetWest, ty.daylight, &ty.name};
}

TimeZone utcZone() {
    // Rests on the default member values of TimeZone and its rule, so a change to those defaults
    // changes this zone too.
    return TimeZone{};
}

} // namespace

// ---- Construction ----------------------------------------------------------------------------

std::optional<PosixZone> parsePosixZone(std::string_view text) {
    // The whole text must be used up, or nothing is returned. "EST5EDT,M3.2.0,M11.1.0" gives 18000
    // seconds west, then 14400 for daylight time, then the second Sunday of March and the first of
    // November.
    TzParser p(text);
    PosixZone zone;
    auto standard_name = p.name();
    if (!standard_name)
        return std::nullopt;
    // The offset is compulsory, so a bare name such as "UTC" fails here and zoneOfTz goes on to
    // look for a zone file.
    auto standard_offset = p.time(24);
    if (!standard_offset)
        return std::nullopt;
    zone.standardName = *standard_name;
    zone.standardOffsetWest = *standard_offset;
    if (p.atEnd())
        return zone;

    auto daylight_name = p.name();
    if (!daylight_name)
        return std::nullopt;
    zone.hasDaylight = true;
    zone.daylightName = *daylight_name;
    // Daylight time is one hour ahead unless an offset follows its name. Ahead means less far
    // west: 18000 - 3600 = 14400.
    zone.daylightOffsetWest = zone.standardOffsetWest - SecondsPerHour;
    if (!p.atEnd() && !p.peek(',')) {
        auto daylight_offset = p.time(24);
        if (!daylight_offset)
            return std::nullopt;
        zone.daylightOffsetWest = *daylight_offset;
    }
    if (p.atEnd()) {
        applyDefaultRule(zone);
        return zone;
    }
    if (!p.accept(','))
        return std::nullopt;
    auto start = p.ruleDate();
    if (!start || !p.accept(','))
        return std::nullopt;
    auto end = p.ruleDate();
    if (!end || !p.atEnd())
        return std::nullopt;
    zone.daylightStart = *start;
    zone.daylightEnd = *end;
    return zone;
}

std::optional<DaylightRule> usDaylightRule(int year) {
    constexpr int April = 4, October = 10, March = 3, November = 11, Last = 5;
    if (year < 1967)
        return std::nullopt;
    // The two single years must be tested before the range up to 1986, which would otherwise take
    // them in.
    if (year == 1974)
        return DaylightRule{daySwitch(5), sundaySwitch(October, Last)}; // 6 January
    // Day numbers start at 0, so 31 is 1 February and 53 is 23 February.
    if (year == 1975)
        return DaylightRule{daySwitch(53), sundaySwitch(October, Last)}; // 23 February
    if (year <= 1986)
        return DaylightRule{sundaySwitch(April, Last), sundaySwitch(October, Last)};
    if (year <= 2006)
        return DaylightRule{sundaySwitch(April, 1), sundaySwitch(October, Last)};
    // There is no upper limit: years from 2007 on, future ones included, get this rule.
    return DaylightRule{sundaySwitch(March, 2), sundaySwitch(November, 1)};
}

TimeZone builtInTimeZone(int hours_west) {
    // The United States zones by their letter; any other by its offset, as zone files name them.
    static constexpr std::array<std::pair<int, const char*>, 7> Letters = {
        {{4, "A"}, {5, "E"}, {6, "C"}, {7, "M"}, {8, "P"}, {9, "AK"}, {10, "H"}}
    };
    // Only the rule is filled in. The zone returned has no types, which sends zoneOffsetAt to the
    // rule.
    PosixZone rule;
    rule.standardOffsetWest = hours_west * SecondsPerHour;
    rule.hasDaylight = true;
    rule.daylightOffsetWest = rule.standardOffsetWest - SecondsPerHour;
    rule.usRuleByYear = true;
    const auto* letter = std::find_if(Letters.begin(), Letters.end(),
                                      [&](const auto& entry) { return entry.first == hours_west; });
    if (letter != Letters.end()) {
        rule.standardName = std::string(letter->second) + "ST";
        rule.daylightName = std::string(letter->second) + "DT";
    } else {
        auto offset_name = [](int hours_east) {
            std::array<char, 16> text{};
            // Gives a sign and at least two digits, so 3 becomes "+03" and 0 becomes "+00".
            std::snprintf(text.data(), text.size(), "%+03d", hours_east);
            return std::string(text.data());
        };
        // Names count hours east, the opposite of hours_west: 3 hours west gives "-03" for
        // standard time and 1 - 3 = "-02" for daylight time.
        rule.standardName = offset_name(-hours_west);
        rule.daylightName = offset_name(1 - hours_west);
    }
    TimeZone zone;
    zone.rule = rule;
    return zone;
}

TimeZone defaultTimeZone() {
    return builtInTimeZone(5);
}

TimeZone placeTimeZone(int hours_west, const TimeZone& tz) {
    // Compares standard offsets, so the answer does not depend on the season. A match keeps tz
    // with its own names and rules; otherwise the place gets the United States rule. A zone half
    // an hour off the full hour cannot match.
    if (zoneOffsetSecondsWest(tz) == hours_west * SecondsPerHour)
        return tz;
    return builtInTimeZone(hours_west);
}

namespace {

std::optional<TimeZone> zoneOfTz(std::string_view text, std::string_view zoneinfoDir) {
    bool file_only = !text.empty() && text.front() == ':';
    if (file_only)
        text.remove_prefix(1);
    if (!file_only) {
        // The rule is tried before any file, so "EST5EDT" is read as a rule even where a zone file
        // has that name. A leading colon skips this step.
        if (auto rule = parsePosixZone(text)) {
            TimeZone zone;
            zone.rule = *rule;
            return zone;
        }
    }
    // The name must be checked before it is joined to the folder, or ".." components could lead
    // the path out of it. Empty text, or a lone colon, also ends here.
    if (text.empty() || !detail::safeZoneName(text))
        return std::nullopt;
    std::string path(zoneinfoDir);
    path += '/';
    path += text;
    return detail::readTzif(path);
}

} // namespace

TimeZone timeZoneFromTz(std::optional<std::string_view> tz, std::string_view zoneinfoDir) {
    // An unset value and an unusable one differ: unset gives the default zone, while an empty
    // string or an unknown name gives utcZone.
    if (!tz)
        return defaultTimeZone();
    if (std::optional<TimeZone> zone = zoneOfTz(*tz, zoneinfoDir))
        return *zone;
    return utcZone();
}

bool usableTz(std::string_view tz, std::string_view zoneinfoDir) {
    // Lets a caller notice the case that timeZoneFromTz answers with its fallback zone. It does
    // the full work, reading the zone file where one is named.
    return zoneOfTz(tz, zoneinfoDir).has_value();
}

TimeZone timeZoneFromEnvironment() {
    const char* tz = std::getenv("TZ");
    // Only an absent variable counts as unset; TZ set to an empty string goes on as text.
    if (tz == nullptr)
        return timeZoneFromTz(std::nullopt);
    return timeZoneFromTz(std::string_view(tz));
}

// ---- Operations ------------------------------------------------------------------------------

Instant now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

namespace {

// The reading of t (within EarliestInstant ... LatestInstant) on a clock offsetWest behind UTC.
ClockReading readingAt(Instant t, int offsetWest) {
    const std::int64_t local = static_cast<std::int64_t>(t) - offsetWest;
    // Flooring keeps the second of the day within 0 to 86399 before 1970 too: local -1 gives day
    // -1 and -1 + 86400 = 86399.
    const std::int64_t day = floorDiv(local, SecondsPerDay);
    return {day, static_cast<int>(local - day * SecondsPerDay), offsetWest};
}

} // namespace

LocalTime localTime(const TimeZone& zone, Instant t) {
    // An instant outside the limits is read as the nearest limit, which keeps the year within what
    // the calendar functions are given as int. offsetSecondsWestAt and clockReading clamp alike,
    // so the three agree.
    t = std::clamp(t, EarliestInstant, LatestInstant);
    Offset offset = zoneOffsetAt(zone, t);
    const ClockReading reading = readingAt(t, offset.offsetWest);
    const std::int64_t days = reading.day;
    const int second_of_day = reading.secondOfDay;
    const date::CivilDate c = date::civilDateOfDays(days);

    LocalTime result;
    result.second = second_of_day % 60;
    result.minute = second_of_day / 60 % 60;
    result.hour = second_of_day / SecondsPerHour;
    result.day = date::dayOf(c);
    // Months count from 0 here, as dateTimeText's table expects, while the calendar counts from 1.
    // dayOfYear below starts at 0 as well.
    result.month = date::monthOf(c) - 1;
    result.year = date::yearOf(c);
    result.weekday = static_cast<int>(((days + 4) % 7 + 7) % 7); // 1970-01-01 was a Thursday
    result.dayOfYear = static_cast<int>(days - daysSince1970(result.year, 1, 1));
    result.daylight = offset.daylight;
    result.offsetSecondsWest = offset.offsetWest;
    result.zoneName = *offset.name;
    return result;
}

int offsetSecondsWestAt(const TimeZone& zone, Instant t) {
    return zoneOffsetAt(zone, std::clamp(t, EarliestInstant, LatestInstant)).offsetWest;
}

ClockReading clockReading(const TimeZone& zone, Instant t) {
    t = std::clamp(t, EarliestInstant, LatestInstant);
    // Gives the same day and second as localTime without working out the calendar date or copying
    // the zone's name.
    return readingAt(t, zoneOffsetAt(zone, t).offsetWest);
}

int zoneOffsetSecondsWest(const TimeZone& zone) {
    if (zone.types.empty() || zone.hasFooterRule)
        return zone.rule.standardOffsetWest;
    // A zone file without a closing rule: the standard time it ends on, or, without
    // transitions, the type that localTime uses for every instant.
    for (auto it = zone.transitions.rbegin(); it != zone.transitions.rend(); ++it) {
        // Walking back from the newest transition finds the latest standard time, even when the
        // list ends on a daylight type.
        const auto& ty = zone.types.at(static_cast<std::size_t>(it->type));
        if (!ty.daylight)
            return ty.offsetWest;
    }
    // Reached without transitions or when all of them lead to daylight types. The first test has
    // ruled out an empty list of types.
    return zone.types.front().offsetWest;
}

std::string dateTimeText(const LocalTime& t) {
    static constexpr std::array<const char*, 12> Months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<char, 64> buffer{};
    // The text ends with a newline and the day is padded with a zero. The weekday and month must
    // be valid indexes counted from 0, as at() throws otherwise.
    std::snprintf(buffer.data(), buffer.size(), "%s %s %02d %02d:%02d:%02d %4d\n",
                  date::WeekdayAbbreviations.at(static_cast<std::size_t>(t.weekday)),
                  Months.at(static_cast<std::size_t>(t.month)), t.day, t.hour, t.minute, t.second,
                  t.year);
    return buffer.data();
}

} // namespace platform
