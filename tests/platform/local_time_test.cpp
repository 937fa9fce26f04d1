/*
 * Checks how instants counted in UTC seconds become local clock readings, against expected values
 * written out in tables. Most tests turn a Stamp into an Instant with utc(), build a zone with
 * timeZoneFromTz or placeTimeZone, and compare the fields that localTime returns, often through
 * check(). The zones come from POSIX TZ strings, the built-in rule, the system's zone database,
 * small zone files written to a temporary directory, and a zone put together in memory. Offsets
 * count seconds west of UTC, so New York's standard time is +18000. Tests on the Zoneinfo fixture
 * need the system database.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "date/date.h"
#include "platform/detail/local_time_detail.h"
#include "platform/local_time.h"

namespace platform {
namespace {

constexpr int Y = 1994; // the regression year

// A date and time (month 1-12), in UTC or on the local clock.
struct Stamp {
    int year, month, day, hour, minute, second;
};

// Seconds since 1970 of a UTC stamp (proleptic Gregorian).
Instant utc(const Stamp& s) {
    // Counts the year from 1 March: January and February belong to the year before, and a leap day
    // comes last, where it shifts no other month.
    int y = s.year - (s.month <= 2 ? 1 : 0);
    // Integer division rounds toward zero, so the year must not be negative. The stamps used here
    // start at 1900.
    int era = y / 400;
    int yoe = y - era * 400;
    // Days since 1 March. With March as month 0, (153 * m + 2) / 5 gives the days before month m.
    // January is month 10, so 1 January yields 1532 / 5 = 306.
    int doy = (153 * (s.month + (s.month > 2 ? -3 : 9)) + 2) / 5 + s.day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A cycle of 400 years has 146097 days, and 719468 days lie between 1 March of year 0 and 1
    // January 1970. For the latter date era is 4 and doe is 135080: 584388 + 135080 - 719468 = 0.
    long days = era * 146097L + doe - 719468;
    return static_cast<Instant>(days * 86400 + s.hour * 3600 + s.minute * 60 + s.second);
}

// One table row: the instant at_utc must read as local, with this daylight flag and zone
// abbreviation. The text in what only labels a failure.
struct Expect {
    const char* what;
    Stamp at_utc;
    Stamp local;
    bool daylight;
    const char* zone_name;
};

void check(const TimeZone& zone, const Expect& e) {
    // Adds the row's label to every failure below. The EXPECT checks carry on after a mismatch, so
    // one run shows all the wrong fields of a row.
    SCOPED_TRACE(e.what);
    LocalTime lt = localTime(zone, utc(e.at_utc));
    EXPECT_EQ(lt.year, e.local.year);
    // LocalTime counts months from 0, Stamp from 1.
    EXPECT_EQ(lt.month + 1, e.local.month);
    EXPECT_EQ(lt.day, e.local.day);
    EXPECT_EQ(lt.hour, e.local.hour);
    EXPECT_EQ(lt.minute, e.local.minute);
    EXPECT_EQ(lt.second, e.local.second);
    EXPECT_EQ(lt.daylight, e.daylight);
    EXPECT_EQ(lt.zoneName, e.zone_name);
}

// The rows sit on both sides of a switch. At 07:00 UTC on 3 April 1994 standard time would read
// 02:00, and the clock shows 03:00 instead. The later rows move the switch days, because the
// default rule depends on the year of the instant.
TEST(LocalTime, DefaultZoneWhenTzIsUnset) {
    TimeZone zone = timeZoneFromTz(std::nullopt);
    // The zone's own offset is the standard one, 5 * 3600, although the zone also has daylight
    // time.
    EXPECT_EQ(zoneOffsetSecondsWest(zone), 18000);
    // Daylight time ends at 02:00 daylight time: the clock repeats 01:00-01:59, not 02:00-02:59.
    // clang-format off
    const Expect cases[] = {
        {"before the April switch",        {Y, 4, 3, 6, 0, 0},      {Y, 4, 3, 1, 0, 0},      false, "EST"},
        {"just before it",                 {Y, 4, 3, 6, 59, 59},    {Y, 4, 3, 1, 59, 59},    false, "EST"},
        {"at it",                          {Y, 4, 3, 7, 0, 0},      {Y, 4, 3, 3, 0, 0},      true,  "EDT"},
        {"daylight until 02:00 daylight",  {Y, 10, 30, 5, 59, 59},  {Y, 10, 30, 1, 59, 59},  true,  "EDT"},
        {"standard from then",             {Y, 10, 30, 6, 0, 0},    {Y, 10, 30, 1, 0, 0},    false, "EST"},
        {"first Sunday of April",          {Y + 1, 4, 2, 7, 0, 0},  {Y + 1, 4, 2, 3, 0, 0},  true,  "EDT"},
        {"second Sunday of March, 2024",   {2024, 3, 10, 7, 0, 0},  {2024, 3, 10, 3, 0, 0},  true,  "EDT"},
        {"standard before 1967",           {1950, 7, 1, 12, 0, 0},  {1950, 7, 1, 7, 0, 0},   false, "EST"},
        {"6 January 1974",                 {1974, 1, 6, 7, 0, 0},   {1974, 1, 6, 3, 0, 0},   true,  "EDT"},
        {"after 2038, first Sunday of November", {2100, 11, 7, 5, 59, 59}, {2100, 11, 7, 1, 59, 59}, true, "EDT"},
        {"before 1901",                    {1900, 1, 1, 12, 0, 0},  {1900, 1, 1, 7, 0, 0},   false, "EST"},
    };
    // clang-format on
    for (const auto& c : cases)
        check(zone, c);
}

TEST(LocalTime, BrokenDownFields) {
    TimeZone zone = defaultTimeZone();
    // Midnight UTC at New Year is 19:00 of the previous day in New York, so day, month and year
    // must all step back together.
    LocalTime lt = localTime(zone, utc({Y, 1, 1, 0, 0, 0}));
    EXPECT_EQ(lt.year, Y - 1);
    // Month, weekday and day of the year count from 0, with Sunday as weekday 0. December is 11,
    // Friday is 5, and the last day of a 365-day year is 364.
    EXPECT_EQ(lt.month, 11);
    EXPECT_EQ(lt.day, 31);
    EXPECT_EQ(lt.hour, 19);
    EXPECT_EQ(lt.weekday, 5);
    EXPECT_EQ(lt.dayOfYear, 364);
    EXPECT_EQ(dateTimeText(lt), "Fri Dec 31 19:00:00 " + std::to_string(Y - 1) + "\n");

    // 1996 is a leap year, so its last day is number 365. The time 07:05:09 also shows that single
    // digits get a leading zero.
    LocalTime leap = localTime(zone, utc({1996, 12, 31, 12, 5, 9}));
    EXPECT_EQ(leap.dayOfYear, 365);
    EXPECT_EQ(leap.weekday, 2);
    EXPECT_EQ(dateTimeText(leap), "Tue Dec 31 07:05:09 1996\n");

    // A negative instant has to be split into days and seconds by rounding down. Rounding toward
    // zero would put -1 on 1 January 1970 instead of the last second of the day before.
    LocalTime before_1970 = localTime(timeZoneFromTz("UTC0"), -1);
    EXPECT_EQ(dateTimeText(before_1970), "Wed Dec 31 23:59:59 1969\n");
}

TEST(LocalTime, PosixRules) {
    // In Mm.w.d week 5 is the last such weekday of the month and day 0 is Sunday. A switch time is
    // read on the clock in force before the switch and is 02:00 if left out. The autumn switch at
    // 03:00 CEST is therefore 01:00 UTC, when the clock goes back to 02:00 CET.
    const char* const eu = "CET-1CEST,M3.5.0,M10.5.0/3";
    // Daylight time starts in October and ends in April, so it runs across the new year. A start
    // later in the year than the end must not count as an empty period.
    const char* const southern = "AEST-10AEDT,M10.1.0,M4.1.0/3";
    // J60 never counts 29 February and is 1 March in every year; 01:30 at three hours west is
    // 04:30 UTC. A plain 300 counts from 0 and is 28 October in 1994, where the end falls at 04:00
    // UTC.
    const char* const day_counts = "XST3XDT,J60/1:30,300"; // the end at 02:00 daylight time
    // Pairs a TZ string with one conversion. CST6CDT names no switch days and is expected to
    // follow the default zone's: 08:00 UTC on 3 April 1994 would be 02:00 CST and reads 03:00 CDT.
    // NST3:30NDT2:30 states its daylight offset, so 12:00 UTC reads 09:30.
    struct Case {
        const char* tz;
        Expect e;
    };
    // clang-format off
    const Case cases[] = {
        {eu,         {"EU spring",            {Y, 3, 27, 0, 59, 59},   {Y, 3, 27, 1, 59, 59},  false, "CET"}},
        {eu,         {"EU spring switch",     {Y, 3, 27, 1, 0, 0},     {Y, 3, 27, 3, 0, 0},    true,  "CEST"}},
        {eu,         {"EU autumn switch",     {Y, 10, 30, 1, 0, 0},    {Y, 10, 30, 2, 0, 0},   false, "CET"}},
        {southern,   {"southern summer",      {Y, 1, 15, 0, 0, 0},     {Y, 1, 15, 11, 0, 0},   true,  "AEDT"}},
        {southern,   {"southern winter",      {Y, 7, 15, 0, 0, 0},     {Y, 7, 15, 10, 0, 0},   false, "AEST"}},
        {day_counts, {"Jn skips 29 February", {1996, 3, 1, 4, 30, 0},  {1996, 3, 1, 2, 30, 0}, true,  "XDT"}},
        {day_counts, {"n is zero-based",      {Y, 10, 28, 3, 59, 0},   {Y, 10, 28, 1, 59, 0},  true,  "XDT"}},
        {day_counts, {"n switch",             {Y, 10, 28, 4, 0, 0},    {Y, 10, 28, 1, 0, 0},   false, "XST"}},
        {"CST6CDT",  {"no rules",             {Y, 4, 3, 8, 0, 0},      {Y, 4, 3, 3, 0, 0},     true,  "CDT"}},
        {"<-03>3",   {"quoted name",          {Y, 6, 1, 12, 0, 0},     {Y, 6, 1, 9, 0, 0},     false, "-03"}},
        {"IST-5:30", {"offset minutes",       {Y, 6, 1, 12, 0, 0},     {Y, 6, 1, 17, 30, 0},   false, "IST"}},
        {"NST3:30NDT2:30,M4.1.0/0:01,M10.5.0/0:01",
                     {"daylight offset",      {Y, 7, 1, 12, 0, 0},     {Y, 7, 1, 9, 30, 0},    true,  "NDT"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        check(timeZoneFromTz(c.tz), c.e);
    }
    // Zones ahead of UTC have a negative offset: CET is one hour ahead, hence -3600.
    EXPECT_EQ(zoneOffsetSecondsWest(timeZoneFromTz(eu)), -3600);
}

// Zones of one standard offset whose daylight rules differ, asked in turn within one year and
// across a new year: each instant keeps its own zone's switches, and the offset alone agrees
// with the full local time.
TEST(LocalTime, AlternatingZonesKeepTheirOwnSwitches) {
    const TimeZone second_sunday = timeZoneFromTz("EST5EDT,M3.2.0,M11.1.0");
    const TimeZone first_april = timeZoneFromTz("EST5EDT,M4.1.0,M10.5.0");
    // With no switch days in the string they depend on the year: 6 January in 1974, the last
    // Sunday of April in 1986, and the same days as second_sunday in 2026.
    const TimeZone by_year = timeZoneFromTz("EST5EDT");
    struct Case {
        Stamp at_utc;
        bool second_sunday, first_april, by_year; // daylight time in each zone
    };
    // The instants are picked so that the zones disagree. 20 March 2026 is after the second Sunday
    // of March (the 8th) but before April; 28 October is after that month's last Sunday (the 25th)
    // but before 1 November. The row in 2027 is still 23:59:59 on 31 December 2026 locally.
    const Case cases[] = {
        { {2026, 3, 20, 12, 0, 0},  true, false,  true},
        { {2026, 3, 20, 12, 0, 0},  true, false,  true},
        {{2026, 10, 28, 12, 0, 0},  true, false,  true},
        { {2027, 1, 1, 4, 59, 59}, false, false, false},
        { {1986, 4, 10, 12, 0, 0},  true,  true, false},
        {  {1974, 2, 1, 12, 0, 0}, false, false,  true},
    };
    for (const Case& c : cases) {
        const Instant t = utc(c.at_utc);
        SCOPED_TRACE(t);
        // The second pass asks for the same instant after the other zones have answered, so
        // switches carried over from another zone would show up.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(localTime(second_sunday, t).daylight, c.second_sunday);
            EXPECT_EQ(localTime(first_april, t).daylight, c.first_april);
            EXPECT_EQ(localTime(by_year, t).daylight, c.by_year);
        }
        // Pointers let the loop use the three zones themselves; a list of values would copy them.
        for (const TimeZone* zone : {&second_sunday, &first_april, &by_year})
            EXPECT_EQ(offsetSecondsWestAt(*zone, t), localTime(*zone, t).offsetSecondsWest);
    }
}

TEST(LocalTime, MalformedPosixStrings) {
    // The strings break rules of the TZ syntax: a name has at least three characters, an offset at
    // most 24 hours, a start rule needs an end rule, months end at 12, weeks at 5 and weekdays at
    // 6, and Jn begins at 1.
    for (const char* tz : {"", "5", "ES5", "EST5EDT,M4.1.0", "EST25", "EST5EDT,M13.1.0,M10.5.0",
                           "EST5EDT,M4.6.0,M10.5.0", "EST5EDT,M4.1.7,M10.5.0", "EST5EDT,J0,J300",
                           "EST5EDT,M4.1.0/200,M10.5.0", "EST5 EDT", "<AB>5"}) {
        SCOPED_TRACE(tz);
        EXPECT_FALSE(parsePosixZone(tz).has_value());
    }
    // An unusable TZ means UTC.
    for (const char* tz : {"", "!!", "No/Such_Zone", "EST5EDT,M4.1.0"}) {
        SCOPED_TRACE(tz);
        TimeZone zone = timeZoneFromTz(tz);
        // Noon in July tells UTC apart from the default zone, which would read 08:00 with daylight
        // time on.
        LocalTime lt = localTime(zone, utc({Y, 7, 1, 12, 0, 0}));
        EXPECT_EQ(lt.hour, 12);
        EXPECT_FALSE(lt.daylight);
        EXPECT_EQ(zoneOffsetSecondsWest(zone), 0);
    }
}

// Stops a test early if the system has no zone database. A fatal failure in SetUp keeps googletest
// from running the test body, so the cause is reported instead of a series of wrong hours.
class Zoneinfo : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists("/usr/share/zoneinfo/America/New_York"))
            << "no time-zone database (package tzdata)";
    }
};

TEST_F(Zoneinfo, NamesReadTheDatabase) {
    // A leading colon may stand before a database name and must not change the zone.
    for (const char* tz : {"America/New_York", ":America/New_York"}) {
        SCOPED_TRACE(tz);
        TimeZone zone = timeZoneFromTz(tz);
        EXPECT_EQ(zoneOffsetSecondsWest(zone), 18000);
        // Beyond the file's transitions its closing rule applies.
        // clang-format off
        const Expect cases[] = {
            {"spring",                  {Y, 4, 3, 7, 0, 0},     {Y, 4, 3, 3, 0, 0},     true,  "EDT"},
            {"autumn, 02:00 daylight",  {Y, 10, 30, 6, 0, 0},   {Y, 10, 30, 1, 0, 0},   false, "EST"},
            {"second Sunday of March",  {2024, 3, 10, 7, 0, 0}, {2024, 3, 10, 3, 0, 0}, true,  "EDT"},
            {"far future",              {2037, 7, 1, 12, 0, 0}, {2037, 7, 1, 8, 0, 0},  true,  "EDT"},
            {"1930s",                   {1935, 1, 1, 12, 0, 0}, {1935, 1, 1, 7, 0, 0},  false, "EST"},
        };
        // clang-format on
        for (const auto& c : cases)
            check(zone, c);
    }
}

TEST_F(Zoneinfo, BuiltInRuleIsTheZoneFileFrom1967To2100) {
    // Every hour of every Sunday (the switches' weekday) and of the two fixed 1974 and 1975
    // switch days' weeks: the same clock, offset and name as the zone file.
    const TimeZone file = timeZoneFromTz("America/New_York");
    const TimeZone built_in = timeZoneFromTz(std::nullopt);
    // Differences are counted and asserted once at the end, so a wrong rule gives one failure and
    // not thousands.
    int differences = 0;
    const Instant first_sunday = utc({1967, 1, 1, 0, 0, 0}); // 1 January 1967 was a Sunday
    const Instant end = utc({2101, 1, 1, 0, 0, 0});
    for (Instant day = first_sunday; day < end; day += 86400) {
        // Noon UTC is 07:00 or 08:00 in New York, so it has the local date and weekday of that
        // day. In 1974 and 1975 no day is skipped.
        LocalTime noon = localTime(file, day + 12 * 3600);
        if (noon.weekday != 0 && noon.year != 1974 && noon.year != 1975)
            continue;
        // Half-hour steps through the UTC day reach from Saturday evening to Sunday evening in New
        // York, which takes in the switches at 06:00 and 07:00 UTC.
        for (Instant t = day; t < day + 86400; t += 1800) {
            LocalTime a = localTime(file, t), b = localTime(built_in, t);
            if (a.hour != b.hour || a.minute != b.minute || a.zoneName != b.zoneName)
                ++differences;
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST_F(Zoneinfo, EachPlaceKeepsItsOwnClock) {
    const Instant summer = utc({2026, 7, 1, 12, 0, 0});
    struct Case {
        std::optional<std::string_view> tz;
        int hours_west;
        int hour;
        const char* zone_name;
    };
    // The rows expect TZ's own zone where its standard offset equals the place's, so EST5 at 5
    // hours stays without daylight time. Otherwise the clock has the place's offset plus daylight
    // time: with New York's zone at 3 hours west, 12:00 UTC reads 10:00 under the name -02.
    const Case cases[] = {
        {      std::nullopt, 5,  8, "EDT"},
        {             "UTC", 5,  8, "EDT"},
        {      std::nullopt, 6,  7, "CDT"},
        {             "UTC", 6,  7, "CDT"},
        {             "UTC", 0, 12, "UTC"},
        {      std::nullopt, 0, 13, "+01"},
        {"America/New_York", 5,  8, "EDT"},
        { "America/Chicago", 6,  7, "CDT"},
        {            "EST5", 5,  7, "EST"}, // TZ's own rule: no daylight
        {"America/New_York", 3, 10, "-02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tz.value_or("unset") << " zone " << c.hours_west);
        const TimeZone zone = placeTimeZone(c.hours_west, timeZoneFromTz(c.tz));
        EXPECT_EQ(zoneOffsetSecondsWest(zone), c.hours_west * 3600);
        LocalTime lt = localTime(zone, summer);
        EXPECT_EQ(lt.hour, c.hour);
        EXPECT_EQ(lt.zoneName, c.zone_name);
    }
    // Before 1967 a zone file keeps its own history; the built-in rule has standard time.
    const Instant war_time = utc({1944, 7, 1, 12, 0, 0});
    // In July 1944 the zone file is 4 hours west of UTC and the built-in rule 5, hence 8 and 7.
    EXPECT_EQ(localTime(placeTimeZone(5, timeZoneFromTz("America/New_York")), war_time).hour, 8);
    EXPECT_EQ(localTime(placeTimeZone(5, timeZoneFromTz("UTC")), war_time).hour, 7);
}

TEST_F(Zoneinfo, AlternatingZoneFilesKeepTheirOwnTransitions) {
    // Asked in turn, forwards and backwards, each zone answers from its own transitions.
    const TimeZone new_york = timeZoneFromTz("America/New_York");
    const TimeZone sydney = timeZoneFromTz("Australia/Sydney");
    struct Case {
        Stamp at_utc;
        int new_york_hour, sydney_hour;
    };
    // Sydney is 11 hours ahead of UTC in January and November and 10 in July, so the two zones
    // change in opposite directions.
    const Case cases[] = {
        { {2026, 1, 15, 12, 0, 0}, 7, 23},
        {  {2026, 7, 1, 12, 0, 0}, 8, 22},
        {{2026, 11, 1, 5, 59, 59}, 1, 16}, // the last second of New York's daylight time
        {  {2026, 11, 1, 6, 0, 0}, 1, 17},
        {  {1944, 7, 1, 12, 0, 0}, 8, 22},
    };
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            // The second pass walks the five rows backwards: k = 0 picks index 4. A lookup that
            // relied on instants moving forward would fail here.
            const Case& c = cases[pass == 0 ? k : std::size(cases) - 1 - k];
            const Instant t = utc(c.at_utc);
            SCOPED_TRACE(t);
            EXPECT_EQ(localTime(new_york, t).hour, c.new_york_hour);
            EXPECT_EQ(localTime(sydney, t).hour, c.sydney_hour);
            EXPECT_EQ(offsetSecondsWestAt(new_york, t), localTime(new_york, t).offsetSecondsWest);
        }
}

TEST_F(Zoneinfo, NamesStayInsideTheDatabase) {
    TimeZone inside = timeZoneFromTz("New_York", "/usr/share/zoneinfo/America");
    EXPECT_EQ(zoneOffsetSecondsWest(inside), 18000);
    // If followed, the first two names would lead back to the real New York file and give 18000.
    // The expected 0 is the offset of UTC, the answer for a name that is not accepted.
    for (const char* tz : {"../America/New_York", ":../America/New_York", "/etc/localtime",
                           "America/./New_York", "America//New_York"}) {
        SCOPED_TRACE(tz);
        TimeZone zone = timeZoneFromTz(tz, "/usr/share/zoneinfo/America");
        EXPECT_EQ(zoneOffsetSecondsWest(zone), 0);
    }
}

TEST(LocalTime, CorruptZoneFilesMeanUtc) {
    auto dir = std::filesystem::temp_directory_path() / "tidewick_tzif_test";
    std::filesystem::create_directories(dir);
    // The first entry has no zone file header. The other two end right after 44 bytes (5 + 15 +
    // 24) although their counts call for more data, so the counts have to be checked against the
    // bytes present.
    const std::string files[] = {
        std::string("garbage"),
        std::string("TZif2") + std::string(15, '\0') + std::string(24, '\xff'),
        std::string("TZif2") + std::string(15, '\0') +
            std::string("\0\0\0\0\0\0\0\0\0\0\0\0"
                        "\0\0\0\x10\0\0\0\1\0\0\0\4",
                        24),
    };
    int n = 0;
    for (const auto& bytes : files) {
        SCOPED_TRACE(n);
        auto name = "Corrupt_" + std::to_string(n++); // not a POSIX string
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the file before timeZoneFromTz opens it.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        TimeZone zone = timeZoneFromTz(name, dir.string());
        EXPECT_EQ(localTime(zone, utc({Y, 7, 1, 12, 0, 0})).hour, 12);
    }
    std::filesystem::remove_all(dir);
}

// A version-1 zone file of one type (offset east of UTC, name) and the given transitions.
std::vector<unsigned char> tzifBytes(std::int32_t utoff, const std::string& name,
                                     const std::vector<std::int32_t>& transitions = {}) {
    // The magic text and a zero version byte, then zeros up to byte 20, where the six counts
    // begin.
    std::vector<unsigned char> bytes = {'T', 'Z', 'i', 'f', 0};
    bytes.resize(20, 0);
    // Zone files store numbers with the most significant byte first: -18000 becomes ff ff b9 b0.
    const auto put32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<unsigned char>(v >> shift));
    };
    // The format fixes this order, and the data blocks below must follow it. The last count
    // includes the zero that ends the name, so "EST" counts as 4.
    for (std::uint32_t count : {0u, 0u, 0u, static_cast<std::uint32_t>(transitions.size()), 1u,
                                static_cast<std::uint32_t>(name.size() + 1)})
        put32(count);
    for (std::int32_t at : transitions)
        put32(static_cast<std::uint32_t>(at));
    // One type index per transition, each 0 because the file has a single type.
    bytes.insert(bytes.end(), transitions.size(), 0);
    put32(static_cast<std::uint32_t>(utoff));
    bytes.push_back(0); // not daylight
    bytes.push_back(0); // name index
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
}

TEST(LocalTime, ZoneNamesAndOffsetsHaveBounds) {
    EXPECT_TRUE(parsePosixZone("ABCDEFGHIJKLMNOP5").has_value()); // 16 letters
    EXPECT_TRUE(parsePosixZone("<+0330ABCDEFGHIJK>-3:30").has_value());
    // Names of 17 characters, one over the limit, are tried as standard name, quoted name and
    // daylight name, followed by a very long one.
    for (const std::string& tz :
         std::vector<std::string>{"ABCDEFGHIJKLMNOPQ5", "<ABCDEFGHIJKLMNOPQ>5",
                                  "EST5ABCDEFGHIJKLMNOPQ", std::string(100000, 'A') + "5"}) {
        // Shortens the label, since the last string has 100001 characters.
        SCOPED_TRACE(tz.substr(0, 30));
        EXPECT_FALSE(parsePosixZone(tz).has_value());
        EXPECT_FALSE(usableTz(tz));
    }
    EXPECT_TRUE(usableTz("EST5EDT,M3.2.0,M11.1.0"));
    // Zone files: RFC 8536's offsets (about a day either way) and names of up to 16 characters.
    EXPECT_TRUE(detail::parseTzif(tzifBytes(-18000, "EST")).has_value());
    // 93599 seconds is 25:59:59, the largest offset accepted; 93600 is the first one refused. The
    // 32-bit minimum further down has no positive counterpart in 32 bits.
    EXPECT_TRUE(detail::parseTzif(tzifBytes(93599, std::string(16, 'N'))).has_value());
    EXPECT_FALSE(detail::parseTzif(tzifBytes(93600, "FAR")).has_value());
    EXPECT_FALSE(
        detail::parseTzif(tzifBytes(std::numeric_limits<std::int32_t>::min(), "MIN")).has_value());
    EXPECT_FALSE(detail::parseTzif(tzifBytes(0, std::string(17, 'N'))).has_value());
}

TEST(LocalTime, InstantsNearThe64BitLimitsAreBounded) {
    // A crafted zone: a transition just before the end of time, to a day-ahead offset.
    TimeZone zone;
    // Types hold seconds west, so -89999 is a clock 24:59:59 ahead of UTC. The 1 in the transition
    // below is an index into this list.
    zone.types = {
        {     0, false, "UTC"},
        {-89999, false, "FAR"}
    };
    zone.transitions = {
        {std::numeric_limits<Instant>::max() - 10, 1}
    };
    const LocalTime latest = localTime(zone, LatestInstant);
    // Instants past LatestInstant must read exactly as LatestInstant does. Without that bound,
    // adding 89999 seconds to an instant this close to the maximum would overflow 64 bits.
    for (Instant t : {std::numeric_limits<Instant>::max(), std::numeric_limits<Instant>::max() - 5,
                      LatestInstant + 1}) {
        SCOPED_TRACE(t);
        const LocalTime lt = localTime(zone, t);
        EXPECT_EQ(lt.year, latest.year);
        EXPECT_EQ(lt.dayOfYear, latest.dayOfYear);
        EXPECT_EQ(lt.second, latest.second);
    }
    const LocalTime earliest = localTime(zone, EarliestInstant);
    const LocalTime first = localTime(zone, std::numeric_limits<Instant>::min());
    EXPECT_EQ(first.year, earliest.year);
    EXPECT_EQ(first.hour, earliest.hour);
    EXPECT_GT(latest.year, 19000);
    EXPECT_LT(earliest.year, -15000);
    // Within the bounds nothing changes: 1994 as before.
    EXPECT_EQ(localTime(zone, utc({Y, 7, 1, 12, 0, 0})).hour, 12);
}

TEST(LocalTime, ZoneFileWithoutTransitionsOrRule) {
    // A version-1 file holding one type and nothing else: its clock and its standard offset
    // are that type's.
    auto dir = std::filesystem::temp_directory_path() / "tidewick_tzif_fixed";
    std::filesystem::create_directories(dir);
    // The data contains zero bytes, so each literal is given its length; a string built from the
    // bare literal would end at the first zero.
    const std::string header = std::string("TZif") + std::string(16, '\0') +
                               std::string("\0\0\0\0\0\0\0\0\0\0\0\0"
                                           "\0\0\0\0\0\0\0\1\0\0\0\4",
                                           24);
    const std::string type("\xff\xff\xb9\xb0\0\0EST\0", 10); // UTC-5, standard, "EST"
    std::ofstream(dir / "Fixed_EST", std::ios::binary) << header + type;
    TimeZone zone = timeZoneFromTz("Fixed_EST", dir.string());
    // Removed before the zone is used, so timeZoneFromTz must already have read all that the
    // checks below need.
    std::filesystem::remove_all(dir);
    check(zone, {
                    "fixed", {Y, 7, 1, 12, 0, 0},
                     {Y, 7, 1,  7, 0, 0},
                     false, "EST"
    });
    EXPECT_EQ(zoneOffsetSecondsWest(zone), 18000);
}

// The system clock's seconds, whatever the instant the test runs at.
TEST(LocalTime, NowIsTheSystemClock) {
    // Readings taken before and after enclose the call. Equal values are allowed, as all three
    // usually fall within the same second.
    const std::time_t before = std::time(nullptr);
    const Instant at = now();
    const std::time_t after = std::time(nullptr);
    EXPECT_LE(before, at);
    EXPECT_LE(at, after);
}

} // namespace
} // namespace platform
