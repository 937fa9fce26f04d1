#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/local_time.h"

namespace platform {
namespace {

// Seconds since 1970 of a UTC date and time (proleptic Gregorian; month 1-12).
Instant utc(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    int y = year - (month <= 2 ? 1 : 0);
    int era = y / 400;
    int yoe = y - era * 400;
    int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days = era * 146097L + doe - 719468;
    return static_cast<Instant>(days * 86400 + hour * 3600 + minute * 60 + second);
}

struct Expect {
    const char* what;
    Instant t;
    int year, month, day, hour, minute, second;
    bool daylight;
    const char* zone_name;
};

void check(const TimeZone& zone, const Expect& e) {
    SCOPED_TRACE(e.what);
    LocalTime lt = localTime(zone, e.t);
    EXPECT_EQ(lt.year, e.year);
    EXPECT_EQ(lt.month, e.month);
    EXPECT_EQ(lt.day, e.day);
    EXPECT_EQ(lt.hour, e.hour);
    EXPECT_EQ(lt.minute, e.minute);
    EXPECT_EQ(lt.second, e.second);
    EXPECT_EQ(lt.daylight, e.daylight);
    EXPECT_EQ(lt.zoneName, e.zone_name);
}

TEST(LocalTime, DefaultZoneWhenTzIsUnset) {
    TimeZone zone = timeZoneFromTz(std::nullopt);
    EXPECT_EQ(zoneOffsetSecondsWest(zone), 18000);
    const Expect cases[] = {
        {"before the April switch", utc(1994, 4, 3, 6), 1994, 3, 3, 1, 0, 0, false, "EST"},
        {"just before it", utc(1994, 4, 3, 6, 59, 59), 1994, 3, 3, 1, 59, 59, false, "EST"},
        {"at it", utc(1994, 4, 3, 7), 1994, 3, 3, 3, 0, 0, true, "EDT"},
        // The end is 02:00 standard time too, an hour later than the usual 02:00 daylight time.
        {"daylight until 02:00 standard", utc(1994, 10, 30, 6, 59, 59), 1994, 9, 30, 2, 59, 59,
         true, "EDT"},
        {"standard from then", utc(1994, 10, 30, 7), 1994, 9, 30, 2, 0, 0, false, "EST"},
        {"first Sunday of April 1995", utc(1995, 4, 2, 7), 1995, 3, 2, 3, 0, 0, true, "EDT"},
        {"not the second Sunday of March", utc(2024, 3, 10, 12), 2024, 2, 10, 7, 0, 0, false,
         "EST"},
    };
    for (const auto& c : cases)
        check(zone, c);
}

TEST(LocalTime, BrokenDownFields) {
    TimeZone zone = defaultTimeZone();
    LocalTime lt = localTime(zone, utc(1994, 1, 1, 0));
    EXPECT_EQ(lt.year, 1993);
    EXPECT_EQ(lt.month, 11);
    EXPECT_EQ(lt.day, 31);
    EXPECT_EQ(lt.hour, 19);
    EXPECT_EQ(lt.weekday, 5);
    EXPECT_EQ(lt.dayOfYear, 364);
    EXPECT_EQ(dateTimeText(lt), "Fri Dec 31 19:00:00 1993\n");

    LocalTime leap = localTime(zone, utc(1996, 12, 31, 12, 5, 9));
    EXPECT_EQ(leap.dayOfYear, 365);
    EXPECT_EQ(leap.weekday, 2);
    EXPECT_EQ(dateTimeText(leap), "Tue Dec 31 07:05:09 1996\n");

    LocalTime before_1970 = localTime(timeZoneFromTz("UTC0"), -1);
    EXPECT_EQ(dateTimeText(before_1970), "Wed Dec 31 23:59:59 1969\n");
}

TEST(LocalTime, PosixRules) {
    struct Case {
        const char* tz;
        Expect e;
    };
    const Case cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         {"EU spring", utc(1994, 3, 27, 0, 59, 59), 1994, 2, 27, 1, 59, 59, false, "CET"}},
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         {"EU spring switch", utc(1994, 3, 27, 1), 1994, 2, 27, 3, 0, 0, true, "CEST"}},
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         {"EU autumn switch", utc(1994, 10, 30, 1), 1994, 9, 30, 2, 0, 0, false, "CET"}},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3",
         {"southern summer", utc(1994, 1, 15, 0), 1994, 0, 15, 11, 0, 0, true, "AEDT"}},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3",
         {"southern winter", utc(1994, 7, 15, 0), 1994, 6, 15, 10, 0, 0, false, "AEST"}},
        {"XST3XDT,J60/1:30,300",
         {"Jn never counts 29 February", utc(1996, 3, 1, 4, 30), 1996, 2, 1, 2, 30, 0, true,
          "XDT"}},
        {"XST3XDT,J60/1:30,300",
         {"n is zero-based", utc(1994, 10, 28, 3, 59), 1994, 9, 28, 1, 59, 0, true, "XDT"}},
        {"XST3XDT,J60/1:30,300", // 02:00 on the daylight clock
         {"n switch", utc(1994, 10, 28, 4), 1994, 9, 28, 1, 0, 0, false, "XST"}},
        {"CST6CDT",
         {"daylight name without rules", utc(1994, 4, 3, 8), 1994, 3, 3, 3, 0, 0, true, "CDT"}},
        {"<-03>3",
         {"quoted name, no daylight", utc(1994, 6, 1, 12), 1994, 5, 1, 9, 0, 0, false, "-03"}},
        {"IST-5:30",
         {"minutes in the offset", utc(1994, 6, 1, 12), 1994, 5, 1, 17, 30, 0, false, "IST"}},
        {"NST3:30NDT2:30,M4.1.0/0:01,M10.5.0/0:01",
         {"explicit daylight offset", utc(1994, 7, 1, 12), 1994, 6, 1, 9, 30, 0, true, "NDT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        check(timeZoneFromTz(c.tz), c.e);
    }
    EXPECT_EQ(zoneOffsetSecondsWest(timeZoneFromTz("CET-1CEST,M3.5.0,M10.5.0/3")), -3600);
}

TEST(LocalTime, MalformedPosixStrings) {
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
        LocalTime lt = localTime(zone, utc(1994, 7, 1, 12));
        EXPECT_EQ(lt.hour, 12);
        EXPECT_FALSE(lt.daylight);
        EXPECT_EQ(zoneOffsetSecondsWest(zone), 0);
    }
}

class Zoneinfo : public testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/share/zoneinfo/America/New_York"))
            GTEST_SKIP() << "no time-zone database (package tzdata)";
    }
};

TEST_F(Zoneinfo, NamesReadTheDatabase) {
    for (const char* tz : {"America/New_York", ":America/New_York"}) {
        SCOPED_TRACE(tz);
        TimeZone zone = timeZoneFromTz(tz);
        EXPECT_EQ(zoneOffsetSecondsWest(zone), 18000);
        const Expect cases[] = {
            {"1994 spring", utc(1994, 4, 3, 7), 1994, 3, 3, 3, 0, 0, true, "EDT"},
            {"1994 autumn, 02:00 daylight", utc(1994, 10, 30, 6), 1994, 9, 30, 1, 0, 0, false,
             "EST"},
            {"2024, second Sunday of March", utc(2024, 3, 10, 7), 2024, 2, 10, 3, 0, 0, true,
             "EDT"},
            // Beyond the file's transitions: its closing rule.
            {"2037 summer", utc(2037, 7, 1, 12), 2037, 6, 1, 8, 0, 0, true, "EDT"},
            {"1900s", utc(1935, 1, 1, 12), 1935, 0, 1, 7, 0, 0, false, "EST"},
        };
        for (const auto& c : cases)
            check(zone, c);
    }
}

TEST_F(Zoneinfo, NamesStayInsideTheDatabase) {
    TimeZone inside = timeZoneFromTz("New_York", "/usr/share/zoneinfo/America");
    EXPECT_EQ(zoneOffsetSecondsWest(inside), 18000);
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
    const std::string files[] = {
        std::string("garbage"),
        std::string("TZif2") + std::string(15, '\0') + std::string(24, '\xff'),
        std::string("TZif2") + std::string(15, '\0') + std::string("\0\0\0\0\0\0\0\0\0\0\0\0"
                                                                   "\0\0\0\x10\0\0\0\1\0\0\0\4",
                                                                   24),
    };
    int n = 0;
    for (const auto& bytes : files) {
        SCOPED_TRACE(n);
        auto name = "Corrupt_" + std::to_string(n++); // not a POSIX string
        std::ofstream(dir / name, std::ios::binary) << bytes;
        TimeZone zone = timeZoneFromTz(name, dir.string());
        EXPECT_EQ(localTime(zone, utc(1994, 7, 1, 12)).hour, 12);
    }
    std::filesystem::remove_all(dir);
}

TEST(LocalTime, NowIsRecent) {
    EXPECT_GT(now(), utc(2020, 1, 1, 0));
}

} // namespace
} // namespace platform
