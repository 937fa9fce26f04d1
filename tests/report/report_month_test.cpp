// The report as a command-line tool: start days relative to today, the month calendar, the
// places list, decimal degrees and the CSV's tide columns.

#include "report/report.h"

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;
using testing::Not;

// The exit status with both streams kept apart, so a test can require one of them to be empty.
struct Outcome {
    int status = 0;
    std::string out, err;
};

// Takes over the file: it rewinds first, because the writer left the position at the end, and
// closes it last. The caller must not use the handle again.
std::string contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    // Appends the count that was read, so a short last block adds no stale bytes and zero octets
    // in the text are kept.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

Outcome run(std::vector<std::string_view> args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome result;
    result.status = report::runCommand(args, out, err);
    result.out = contents(out);
    result.err = contents(err);
    return result;
}

// Blank lines inside the text are kept as empty entries, which the month grid's test relies on to
// find its end. The final line feed adds no entry of its own.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

report::Options parsed(std::vector<std::string_view> args) {
    // 2027 is the year given to dates written as MM-DD, so 05-04 becomes 4 May 2027. A refused
    // command line fails the test here, but the options are still returned.
    report::ParseResult result = report::parseArguments(args, 2027);
    EXPECT_EQ(result.check.message, "");
    return result.options;
}

// 2027-01-01 03:30 UTC: still 31 December on the clocks of New Hampshire.
constexpr platform::Instant NewYearsNightUtc = 1798774200;

// The same instant is read on two clocks. At 03:30 UTC on 1 January it is 22:30 on 31 December
// five hours to the west, so the start day must follow the place's zone and not UTC.
TEST(ReportStartDay, TodayIsThePlacesOwnDay) {
    const platform::TimeZone eastern = platform::placeTimeZone(5, platform::defaultTimeZone());
    const platform::TimeZone greenwich = platform::placeTimeZone(0, platform::defaultTimeZone());
    struct Case {
        std::vector<std::string_view> args;
        const platform::TimeZone* clock;
        date::CivilDate expected;
    };
    const std::vector<std::string_view> place = {"--place", "Concord"};
    // Puts the place in front of the further arguments, so each case below lists only what
    // differs.
    auto with = [&](std::vector<std::string_view> more) {
        more.insert(more.begin(), place.begin(), place.end());
        return more;
    };
    // civilDate counts months from 0, so 11 is December and 0 is January; civilDateOf, used in the
    // calendar tests, counts from 1. A bare --month starts at the first day of the month that the
    // place's own day falls in, here 1 December 2026, although it is already 2027 in UTC.
    const Case cases[] = {
        {                       place,   &eastern, date::civilDate(2026, 11, 31)},
        {                       place, &greenwich, date::civilDate(2027,  0,  1)},
        {   with({"--date", "today"}),   &eastern, date::civilDate(2026, 11, 31)},
        {with({"--date", "tomorrow"}),   &eastern, date::civilDate(2027,  0,  1)},
        {   with({"--date", "TODAY"}),   &eastern, date::civilDate(2026, 11, 31)}, // any case
        {with({"--date", "Tomorrow"}),   &eastern, date::civilDate(2027,  0,  1)},
        {      with({"--date", "+0"}),   &eastern, date::civilDate(2026, 11, 31)},
        {     with({"--date", "+60"}),   &eastern, date::civilDate(2027,  2,  1)}, // 31 Dec + 60 = 1 March
        {   with({"--date", "05-04"}),   &eastern, date::civilDate(2027,  4,  4)}, // MM-DD stays absolute
        {           with({"--month"}),   &eastern, date::civilDate(2026, 11,  1)},
        {with({"--month", "2027-02"}),   &eastern, date::civilDate(2027,  1,  1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const date::CivilDate start = report::startDay(parsed(c.args), *c.clock, NewYearsNightUtc);
        EXPECT_EQ(start, c.expected);
    }
}

// The table covers no day after 2100, so a relative day beyond it is held at the last one instead
// of being refused. In the eastern zone the instant is 07:00 on 31 December, and tomorrow would be
// 1 January 2101.
TEST(ReportStartDay, RelativeDaysStayInThePredictionYears) {
    const platform::TimeZone eastern = platform::placeTimeZone(5, platform::defaultTimeZone());
    // 2100-12-31 12:00 UTC: tomorrow is past the last year, which ends the table's days.
    const date::CivilDate start =
        report::startDay(parsed({"--place", "Concord", "--date", "tomorrow"}), eastern, 4133937600);
    EXPECT_EQ(start, date::civilDate(2100, 11, 31));
}

TEST(ReportErrors, OneLineAndAPointerToHelp) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view message;
    };
    // Several cases sit just past a limit: +367 against 366 days, 1899-12 against 1900-01, month
    // 13 against 12. The value of --month may be left out, so in the case where --date follows it,
    // --date must be read as an option and not as the month; the message about combining the two
    // shows that it was.
    const Case cases[] = {
        {              {"--place", "Concord", "--date", "2027-13-01"},
         "tidewick-report: --date: 2027-13-01 is not a date (YYYY-MM-DD, MM-DD, today)"                            },
        {                    {"--place", "Concord", "--date", "+367"},
         "tidewick-report: --date: +367 is more than 366 days from today"                                          },
        {               {"--place", "Concord", "--date", "yesterday"},
         "tidewick-report: --date: yesterday is not a date (YYYY-MM-DD, MM-DD, today)"                             },
        {                {"--place", "Concord", "--month", "2027-13"},
         "tidewick-report: --month: 2027-13 is not a month (YYYY-MM)"                                              },
        {                {"--place", "Concord", "--month", "1899-12"},
         "tidewick-report: --month: 1899-12 is outside 1900-01 ... 2100-12"                                        },
        { {"--place", "Concord", "--month", "2027-01", "--days", "3"},
         "tidewick-report: --month cannot be combined with --days"                                                 },
        {        {"--place", "Concord", "--month", "--date", "today"},
         "tidewick-report: --month cannot be combined with --date"                                                 },
        {                          {"--place", "Concord", "--colour"}, "tidewick-report: unknown option '--colour'"},
        {                               {"--place", "Nowhere At All"},
         "tidewick-report: --place: no place named 'Nowhere At All'"                                               },
        {{"--place", "Concord", "--png", "/tmp/x.png", "--mode", "3"},
         "tidewick-report: --mode 3 is for coastal places"                                                         },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome result = run(c.args);
        EXPECT_EQ(result.status, report::BadArguments);
        const std::vector<std::string> err = lines(result.err);
        // Stops this test on a wrong count, because the two checks below index both lines.
        ASSERT_EQ(err.size(), 2u) << result.err;
        EXPECT_EQ(err[0], c.message);
        EXPECT_EQ(err[1], "Try 'tidewick-report --help'.");
        EXPECT_EQ(result.out, "");
    }
    // The usage text comes with --help alone.
    const Outcome help = run({"--help"});
    EXPECT_THAT(help.out, HasSubstr("usage: tidewick-report"));
    EXPECT_THAT(help.out, HasSubstr("--month [YYYY-MM]"));
}

// Reads the printed grid back and compares it with the calendar. Cells are 11 columns wide, as the
// header's spacing shows, so the sixth cell begins at column 55, and the blank before a one-digit
// day stands at that column.
TEST(ReportMonth, AWeekGridOfEveryDay) {
    const Outcome result = run({"--place", "Concord", "--month", "2027-01"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> text = lines(result.out);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text[0], "Concord (Merrimack A-C): January 2027");
    EXPECT_EQ(text[2], " Sun        Mon        Tue        Wed        Thu        Fri        Sat");
    // 1 January 2027 is a Friday: the first week's row starts in the sixth cell.
    EXPECT_EQ(text[3].find(" 1 "), 5u * 11u);
    // Every day once, in order, each with one to four stars; weeks of two rows each.
    const std::regex cell(R"((\d+) (.|\xE2\x97[\x8B\x8F\x90\x91]) (\*{1,4}))");
    // The days are gathered in printing order, duplicates included, so a missing, repeated or
    // misplaced day shows up below. The symbols go into a set, which keeps only the different
    // ones.
    std::vector<int> days;
    std::set<std::string> symbols;
    // Steps over two rows at a time because only the first row of a week holds days and stars. The
    // blank line after the grid ends the loop, which keeps the legend's text out of the match.
    for (std::size_t row = 3; row + 1 < text.size() && !text[row].empty(); row += 2)
        for (std::sregex_iterator it(text[row].begin(), text[row].end(), cell), end; it != end;
             ++it) {
            days.push_back(std::stoi((*it)[1]));
            // The second group is a single blank on a day without a principal phase, and otherwise
            // a symbol of three UTF-8 octets, which the expression must spell out because it
            // matches octet by octet.
            if ((*it)[2] != " ")
                symbols.insert((*it)[2]);
        }
    // Must hold before the loop below, which indexes the list up to day 31.
    ASSERT_EQ(days.size(), 31u);
    for (int day = 1; day <= 31; ++day)
        EXPECT_EQ(days[static_cast<std::size_t>(day - 1)], day);
    // January 2027 has all four principal phases: one symbol each.
    EXPECT_EQ(symbols.size(), 4u);
    EXPECT_THAT(result.out, HasSubstr("the peak of the day's best time"));
}

TEST(ReportMonth, RecordsAsJsonAndCsv) {
    const Outcome json = run({"--place", "Concord", "--month", "2027-02", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_THAT(json.out, HasSubstr("\"month\": \"2027-02\""));
    EXPECT_THAT(json.out, HasSubstr("\"lat\": 43.2, \"lon\": -71.5333"));
    EXPECT_THAT(json.out, HasSubstr("{\"date\": \"2027-02-28\", \"weekday\": \"Sun\""));
    // Together with the line above, this pins the month's end: 28 February is there and the next
    // day is not.
    EXPECT_THAT(json.out, Not(HasSubstr("2027-03-01")));

    const Outcome csv = run({"--place", "Concord", "--month", "2027-02", "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> rows = lines(csv.out);
    // One header and 28 days, so rows[28] below is the last day of February.
    ASSERT_EQ(rows.size(), 29u);
    EXPECT_EQ(rows[0], "date,weekday,week,rating,phase,quarter,best_start,best_peak,best_end,"
                       "best_score");
    // 1 February 2027 is a Monday, 28 February a Sunday: the fifth week.
    EXPECT_THAT(rows[1], testing::StartsWith("2027-02-01,Mon,1,"));
    // Weeks begin on Sunday. The first one holds Monday the 1st to Saturday the 6th, further
    // Sundays fall on the 7th, 14th and 21st, and the 28th opens the fifth.
    EXPECT_THAT(rows[28], testing::StartsWith("2027-02-28,Sun,5,"));
    // Nine commas make the header's ten columns. A row that left out an empty field, or held a
    // comma inside a value, would fail here.
    for (const std::string& row : rows)
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), 9) << row;
}

TEST(ReportPlacesList, EveryLineNamesOnePlaceWithItsAreaAndDegrees) {
    const Outcome result = run({"--list-places"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Four fields separated by tabs. The inner groups catch the optional decimals, so latitude is
    // group 3 and longitude is group 5, not 4.
    const std::regex line(R"(([^\t]+)\t([^\t]+)\t(-?\d+(\.\d+)?)\t(-?\d+(\.\d+)?))");
    std::set<std::string> seen;
    for (const std::string& text : lines(result.out)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(text, match, line)) << text;
        // Name and area together must be unique, since the same name may stand in more than one
        // area. The insertion reports false for a pair seen before.
        EXPECT_TRUE(seen.insert(match[1].str() + "\t" + match[2].str()).second) << text;
        // New Hampshire and the tide stations around it: north and west.
        EXPECT_GT(std::stod(match[3]), 40.0) << text;
        EXPECT_LT(std::stod(match[3]), 47.0) << text;
        EXPECT_GT(std::stod(match[5]), -74.0) << text;
        EXPECT_LT(std::stod(match[5]), -67.0) << text;
    }
    EXPECT_THAT(result.out, HasSubstr("Concord\tMerrimack A-C\t43.2\t-71.5333\n"));
    EXPECT_THAT(result.out, HasSubstr("Dover Point\tCoastal Area\t43.1167\t-70.8333\n"));
}

// The packed form is degrees times 100 plus minutes: 4312 is 43 degrees 12 minutes, and 12/60
// gives 43.2. 7132 is 71 + 32/60 = 71.5333, which turns negative because its west is positive and
// the text's east is.
TEST(ReportDegrees, PackedToDecimalEastAndNorthPositive) {
    struct Case {
        // The sign covers degrees and minutes together: -3330 is -(33 + 30/60) = -33.5. Below one
        // degree only minutes remain, so 59 gives 0.9833 before the sign.
        std::int16_t packed;
        // Reverses the sign for longitudes. Zero must still come out as 0, without a minus.
        bool westPositive;
        std::string_view expected;
    };
    constexpr Case cases[] = {
        { 4312, false,     "43.2"},
        { 7132,  true, "-71.5333"},
        {-7132,  true,  "71.5333"},
        {-3330, false,    "-33.5"},
        {    0,  true,        "0"},
        { 9000, false,       "90"},
        {   59,  true,  "-0.9833"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(report::decimalDegreesText(c.packed, c.westPositive), c.expected);
    }
    // The record keeps the packed numbers, west positive, beside the decimal ones: 4307 is 43 +
    // 7/60 = 43.1167, and 7050 is 70 + 50/60 = 70.8333, negative in the decimal form.
    const Outcome json = run({"--place", "Dover Point", "--date", "1994-06-21", "--json"});
    EXPECT_THAT(json.out, HasSubstr("\"latitude\": 4307, \"longitude\": 7050, \"timeZone\": 5, "
                                    "\"lat\": 43.1167, \"lon\": -70.8333"));
    // A run of several days is checked separately and must carry the same decimal degrees.
    const Outcome table =
        run({"--place", "Dover Point", "--date", "1994-06-21", "--days", "2", "--json"});
    EXPECT_THAT(table.out, HasSubstr("\"lat\": 43.1167, \"lon\": -70.8333"));
}

TEST(ReportCsv, TidesInColumnsWithIsoTimes) {
    const Outcome coastal =
        run({"--place", "Dover Point", "--date", "1994-06-21", "--days", "3", "--csv"});
    ASSERT_EQ(coastal.status, 0) << coastal.err;
    const std::vector<std::string> rows = lines(coastal.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_THAT(rows[0], HasSubstr(",minor_2_end,tide_1_kind,tide_1_time,tide_1_ft,tide_2_kind,"));
    // The header sets the number of columns for every row, so a day with fewer tides than the
    // widest one still has to fill its places with empty fields.
    const auto columns = std::count(rows[0].begin(), rows[0].end(), ',');
    // Three days from the 21st keep the date within 1994-06-2x. The offset is -04:00 because the
    // place, whose zone is 5, is on daylight time in June.
    const std::regex tide(R"((high|low),1994-06-2\dT\d\d:\d\d:00-04:00,-?\d+\.\d)");
    for (std::size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r]);
        EXPECT_EQ(std::count(rows[r].begin(), rows[r].end(), ','), columns);
        EXPECT_TRUE(std::regex_search(rows[r], tide));
        EXPECT_EQ(rows[r].find('"'), std::string::npos);
    }
    // In metres the height's columns say so.
    const Outcome metres = run(
        {"--place", "Dover Point", "--date", "1994-06-21", "--days", "1", "--csv", "--units", "m"});
    ASSERT_EQ(metres.status, 0) << metres.err;
    EXPECT_THAT(metres.out, HasSubstr(",tide_1_kind,tide_1_time,tide_1_m,"));
    EXPECT_TRUE(std::regex_search(
        metres.out, std::regex(R"((high|low),1994-06-21T[0-9:]+-04:00,-?\d+\.\d\d)")));
    // For an inland place the tide columns are absent altogether, from the header too, rather than
    // left empty.
    const Outcome inland =
        run({"--place", "Concord", "--date", "1994-06-21", "--days", "1", "--csv"});
    EXPECT_THAT(inland.out, Not(HasSubstr("tide")));
}

} // namespace

namespace {

// The folder does not exist, so the command fails on creating the file and has to echo its name.
// Both the escape character and an octet that is not valid UTF-8 must appear as visible text.
TEST(ReportErrors, FileNamesInErrorsAreEscapedToo) {
    // A file name is echoed by the file writer's message, unquoted: what the terminal would act
    // on or garble comes out as \xNN there too.
    const Outcome ical = run({"--place", "Concord", "--date", "2027-01-01", "--days", "1", "--ical",
                              "/nonexistent/\x1b[2Jx\xff.ics"});
    EXPECT_NE(ical.status, 0);
    EXPECT_EQ(ical.err, "tidewick-report: cannot create /nonexistent/\\x1b[2Jx\\xff.ics: "
                        "No such file or directory\n");
    // The profile's name is quoted as every argument is.
    const Outcome profile = run({"--place", "Concord", "--profile", "/\xc3"});
    // A lone 0xC3 begins a two-octet UTF-8 character that never ends, so the raw octet must not
    // reach the message.
    EXPECT_THAT(profile.err, testing::Not(testing::HasSubstr("\xc3")));
}

} // namespace
