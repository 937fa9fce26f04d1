/*
 * Checks the calendar writer in three steps: text escaping and line folding, then event
 * identifiers, then a whole calendar with one all-day and one timed event. The whole calendar goes
 * through a temporary file to a Python checker run as a separate process, and the lines it prints
 * are compared with the expected events. The last test therefore needs Python 3 in /usr/bin and a
 * writable temporary folder.
 */
#include "report/icalendar.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;

TEST(ICalendarText, EscapesAndFolds) {
    // The backslash, semicolon and comma each gain a backslash, the line feed becomes a backslash
    // and an n, and the carriage return and the control character are dropped.
    EXPECT_EQ(report::icsText("a\\b;c,d\ne\r\x01"), "a\\\\b\\;c\\,d\\ne");
    EXPECT_EQ(report::icsLine("SUMMARY:short"), "SUMMARY:short\r\n");
    // 75 octets stay on one line, 76 fold; continuation lines hold 74 after their blank.
    std::string exact(75, 'x');
    EXPECT_EQ(report::icsLine(exact), exact + "\r\n");
    std::string long_line(75 + 74 + 3, 'y');
    EXPECT_EQ(report::icsLine(long_line), std::string(75, 'y') + "\r\n " + std::string(74, 'y') +
                                              "\r\n " + std::string(3, 'y') + "\r\n");
    // A two-octet character across the 75th octet moves whole to the next line.
    std::string accented = std::string(74, 'z') + "\xC3\xA9" + "z";
    EXPECT_EQ(report::icsLine(accented), std::string(74, 'z') + "\r\n \xC3\xA9z\r\n");
}

TEST(ICalendarUid, StableFromPlaceDateAndKind) {
    EXPECT_EQ(report::icsUid("Dover Point", date::civilDateOf(2026, 6, 21), "major-1"),
              "20260621-major-1-dover-point@tidewick");
    // Letters become lower case, a run of other characters becomes one hyphen, and none is left at
    // either end, so the punctuation around N.H. leaves n-h.
    EXPECT_EQ(report::icsUid("  Lake, (N.H.) ", date::civilDateOf(1999, 12, 31), "day"),
              "19991231-day-lake-n-h@tidewick");
    EXPECT_NE(report::icsUid("Concord", date::civilDateOf(2026, 6, 21), "minor-1"),
              report::icsUid("Concord", date::civilDateOf(2026, 6, 21), "minor-2"));
}

// Runs the strict checker over a calendar; its per-event lines, or a failure.
std::string checked(const std::string& text) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ics_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // checker opens it. Binary mode keeps the CR LF line ends as written.
    std::ofstream(dir / "cal.ics", std::ios::binary) << text;
    std::string command = "/usr/bin/python3 " TIDEWICK_TEST_DATA "/check_icalendar.py " +
                          (dir / "cal.ics").string() + " >" + (dir / "out").string();
    int status = std::system(command.c_str());
    std::stringstream out;
    out << std::ifstream(dir / "out").rdbuf();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(status, 0) << text;
    return out.str();
}

TEST(ICalendarFile, ParsesStrictlyWithUtcTimesAllDayEventsAndAlarms) {
    report::IcsCalendar calendar;
    calendar.location = "Dover Point, Great Bay; NH";
    calendar.latitude_deg = 43.1167;
    calendar.east_longitude_deg = -70.8333;
    calendar.stamp_s = 1782000000; // 2026-06-21 00:00:00 UTC
    calendar.alarmMinutes = 15;
    report::IcsEvent day;
    day.uid = report::icsUid("Dover Point", date::civilDateOf(2026, 12, 31), "day");
    day.summary = "Fishing day rating 3 of 4 (good)";
    // An all-day event's end is the day after it, so this one must read 20261231 to 20270101,
    // across the end of the year.
    day.allDay = date::civilDateOf(2026, 12, 31);
    calendar.events.push_back(day);
    report::IcsEvent major;
    major.uid = report::icsUid("Dover Point", date::civilDateOf(2026, 12, 31), "major-1");
    major.summary = "Major period, moon overhead";
    // Long enough to need folding and full of characters that need escaping, so the checker has to
    // undo both in one property.
    major.description = std::string(200, 'd') + ", then more; and a \\ backslash\nnew line";
    major.category = "Fishing";
    major.start_s = 1798761600 - 3600; // 2026-12-31 23:00 UTC
    major.end_s = 1798761600 + 3600;   // 2027-01-01 01:00 UTC
    major.alarm = true;
    calendar.events.push_back(major);

    std::string text = report::writeICalendar(calendar);
    EXPECT_THAT(text, HasSubstr("\r\nGEO:43.116700;-70.833300\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\nTRANSP:TRANSPARENT\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\nDTSTAMP:20260621T000000Z\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\nLOCATION:Dover Point\\, Great Bay\\; NH\r\n"));
    // Each line holds the identifier, start, end, summary and alarm offset in seconds: 15 minutes
    // before is -900, and a dash means no alarm.
    EXPECT_EQ(checked(text),
              "20261231-day-dover-point@tidewick\t20261231\t20270101\t"
              "Fishing day rating 3 of 4 (good)\t-\n"
              "20261231-major-1-dover-point@tidewick\t20261231T230000Z\t20270101T010000Z\t"
              "Major period, moon overhead\t-900\n");
}

} // namespace
