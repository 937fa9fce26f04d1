/*
 * Drives the report module from command-line words to printed output and pins the exact results at
 * each stage. Parsing turns arguments into options, place resolution looks a name up in the
 * built-in database and a table of special places, building computes astronomy and tide columns,
 * and the formatters print text, JSON or CSV. Parsing and resolution report failure through a
 * check message, where an empty message means success. The day table takes a separate path: its
 * summaries are computed by the chart module and stored in the report before formatting. The place
 * tests share a fixture holding the special places that each lookup sees.
 */
#include "report/report.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "date/date.h"
#include "locations/locations.h"
#include "profile/profile.h"
#include "tides/tides.h"

namespace {

using testing::HasSubstr;

// A date of month (0-11) and day, as the cases below write them.
constexpr date::CivilDate civil(int year, int month, int day) {
    return date::civilDate(year, month, day);
}

// The fixed year keeps expected messages such as "February 1994 has no day 30" the same whatever
// day the tests run on.
report::ParseResult parse(std::vector<std::string_view> args) {
    return report::parseArguments(args, 1994); // MM-DD: a day of 1994
}

// Mixes the two ways of giving a value, a separate word and "--lon=7050". The "-4" after
// --tide-offset also shows that a word starting with a minus sign is taken as that option's value,
// not as another option.
TEST(ReportOptions, AcceptsAPlaceByCoordinates) {
    report::ParseResult result =
        parse({"--lat", "4307", "--lon=7050", "--zone", "5", "--tide-offset", "-4",
               "--tide-percent", "70", "--date", "01-01", "--tides", "--json"});
    // Stops the test here on failure, since the options are only worth comparing once parsing
    // succeeded.
    ASSERT_EQ(result.check.message, "");
    const report::Options& options = result.options;
    EXPECT_EQ(options.latitude, 4307);
    EXPECT_EQ(options.longitude, 7050);
    EXPECT_EQ(options.timeZone, 5);
    EXPECT_EQ(options.tideTimeOffset, -4);
    EXPECT_EQ(options.tideHeightPercent, 70);
    // Must stop the test when no date was stored, because the next line dereferences the optional.
    ASSERT_TRUE(options.date);
    // Month 01 as typed becomes month 0 here, and the year is the one that parse supplies.
    EXPECT_EQ(*options.date, civil(1994, 0, 1));
    EXPECT_TRUE(options.tides);
    EXPECT_TRUE(options.json);
}

// Several cases give one bad option and nothing else, yet expect the complaint about its value. So
// a bad value is reported ahead of the options that are absent, and a new case can stay that
// short.
TEST(ReportOptions, RejectsBadArgumentsNamingThem) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view error;
    };
    // A complete place by coordinates but without a date, so a case built on it fails only for
    // what it adds.
    const std::vector<std::string_view> place = {"--lat", "4312", "--lon", "7132", "--zone", "5"};
    // Works on a copy of the place, so one case's additions do not reach the next. Adding --lat
    // here makes it the second one, which is how the "given twice" case comes about.
    auto with = [&](std::vector<std::string_view> more) {
        std::vector<std::string_view> args = place;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // Packed values put minutes in the last two digits: 4372 fails for 72 minutes, 18060 for 60
    // minutes and 190 for 90. The day count includes the start, so two days from 2100-12-31 would
    // end in 2101, and 366 days overrun 2100, which has 365. The huge numbers guard against
    // narrowing: cut to 32 bits, 4294967396 would become 100 and -4294967291 would become 5, both
    // acceptable values. The smallest 64-bit integer has no positive counterpart, so taking its
    // absolute value would overflow.
    const Case cases[] = {
        {  {"--lon", "7132", "--zone", "5", "--date", "06-21"},"missing --lat"                                                               },
        {  {"--lat", "4312", "--zone", "5", "--date", "06-21"},                                          "missing --lon"},
        {{"--lat", "4312", "--lon", "7132", "--date", "06-21"},                                         "missing --zone"},
        {                            with({"--date", "02-30"}),           "--date: '02-30': February 1994 has no day 30"},
        {                            with({"--date", "13-01"}), "--date: 13-01 is not a date (YYYY-MM-DD, MM-DD, today)"},
        {                             with({"--date", "0621"}),  "--date: 0621 is not a date (YYYY-MM-DD, MM-DD, today)"},
        {                            with({"--date", "06-00"}), "--date: 06-00 is not a date (YYYY-MM-DD, MM-DD, today)"},
        {           with({"--date", "06-21", "--lat", "4312"}),                                     "--lat: given twice"},
        {                                    {"--lat", "4372"},                 "--lat: '4372' is not a packed latitude"},
        {                                    {"--lat", "9100"},                 "--lat: '9100' is not a packed latitude"},
        {                                    {"--lat", "43.2"},                 "--lat: '43.2' is not a packed latitude"},
        {                                   {"--lon", "18060"},               "--lon: '18060' is not a packed longitude"},
        {                                     {"--zone", "13"},                        "--zone: '13' is not a time zone"},
        {                             {"--tide-offset", "190"},         "--tide-offset: '190' is not a tide time offset"},
        {                              {"--tide-percent", "0"},    "--tide-percent: '0' is not a tide height percentage"},
        {                                          {"--bogus"},                               "unknown option '--bogus'"},
        {        with({"--date", "2100-12-31", "--days", "2"}),
         "--days 2 from 2100-12-31 runs past 2100-12-31"                                                                },
        {      with({"--date", "2100-01-01", "--days", "366"}),
         "--days 366 from 2100-01-01 runs past 2100-12-31"                                                              },
        {                                             {"4312"},                             "unexpected argument '4312'"},
        {                                            {"--lat"},                             "--lat needs a value PACKED"},
        {                                      {"--tides=yes"},                                 "--tides takes no value"},
        {                {"--place", "Laconia", "--zone", "5"},                 "--zone cannot be combined with --place"},
        {           {"--area", "Belknap I-N", "--lat", "4312"},                                   "--area needs --place"},
        {                    {"--lat", "-9223372036854775808"},
         "--lat: '-9223372036854775808' is not a packed latitude"                                                       },
        {                    {"--lon", "99999999999999999999"},
         "--lon: '99999999999999999999' is not a packed longitude"                                                      },
        {                            {"--zone", "-4294967291"},               "--zone: '-4294967291' is not a time zone"},
        {                            {"--tide-offset", "2400"},        "--tide-offset: '2400' is not a tide time offset"},
        {                     {"--tide-percent", "4294967396"},      "--tide-percent: '4294967396' is not a tide height"},
 // Control characters typed into an argument come back escaped, never raw.
        {                                 {"--colour\x1b[31m"},                     "unknown option '--colour\\x1b[31m'"},
        {                             {"--date", "06-2\x07\\"},                  "--date: '06-2\\x07\\\\' is not a date"},
 // So do bytes that are no UTF-8 and C1 controls; well-formed text stays as it is.
        {                         {"--zone", "5\xffmouth\xc3"},          "--zone: '5\\xffmouth\\xc3' is not a time zone"},
        {                           {"--date", "\xc2\x9b[31m"},                 "--date: '\\xc2\\x9b[31m' is not a date"},
        {               {"--zone", "Caf\xc3\xa9 \xe2\x80\x94"},
         "--zone: 'Caf\xc3\xa9 \xe2\x80\x94' is not a time zone"                                                        },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        report::ParseResult result = parse(c.args);
        // Looks for a part of the message, so a case may leave out the tail, as "is not a tide
        // height" does.
        EXPECT_THAT(result.check.message, HasSubstr(c.error));
        // An error has to fit on one line, whatever was typed into the argument.
        EXPECT_EQ(result.check.message.find('\n'), std::string::npos);
    }
}

// The accepting side of the range check. 365 days from 2100-01-01 end exactly on 2100-12-31, one
// day fewer than the 366 rejected above. 1900 was not a leap year, so 366 days from its first day
// end on 1901-01-01, which also shows that 366 is an acceptable count.
TEST(ReportOptions, DaysUpToTheLastDayOfTheRange) {
    // The first element fixes the type as a pair of C strings, and the braced ones after it
    // convert to that type.
    for (auto [date, days] : {
             std::pair{"2100-12-31",   "1"},
             {"2100-01-01", "365"},
             {"1900-01-01", "366"}
    }) {
        SCOPED_TRACE(date);
        const report::ParseResult result = parse(
            {"--lat", "4312", "--lon", "7132", "--zone", "5", "--date", date, "--days", days});
        EXPECT_EQ(result.check.message, "");
    }
}

// Offsets are packed hours and minutes, so 2359 is 23 hours 59 minutes and one minute more would
// be the rejected 2400. Leading zeros and an explicit plus sign are accepted too.
TEST(ReportOptions, TideOffsetsUnderADayEitherWay) {
    for (std::string_view offset : {"2359", "-2359", "2330", "-0030", "+130"}) {
        SCOPED_TRACE(offset);
        report::ParseResult result = parse({"--lat", "4307", "--lon", "7050", "--zone", "5",
                                            "--tide-offset", offset, "--date", "01-01"});
        EXPECT_EQ(result.check.message, "");
    }
}

// Help must succeed without a place or a date, so asking for it skips the checks for absent
// options.
TEST(ReportOptions, HelpNeedsNothingElseAndUsageListsEveryOption) {
    for (std::string_view help : {"--help", "-h"}) {
        report::ParseResult result = parse({help});
        EXPECT_EQ(result.check.message, "");
        EXPECT_TRUE(result.options.help);
    }
    report::ParseResult result = parse({"--help"});
    std::string usage = report::usageText();
    // Walks the parser's own table, so an option added there but left out of the usage text fails
    // this test.
    for (const report::OptionRow& option : report::optionTable()) {
        SCOPED_TRACE(option.name);
        // Expects the option and its value name one space apart. Where the value name is empty,
        // the search is for the option name followed by a space.
        EXPECT_THAT(usage,
                    HasSubstr(std::string(option.name) + " " + std::string(option.valueName)));
    }
}

// Index 1 is the start day itself, so index i lies i - 1 days after it. Starting on 30 December
// 1994, index 3 is two days on, 1 January 1995. The other cases cross month ends backwards and
// forwards, among them February in a common year.
TEST(ReportDays, DayZeroIsTheDayBeforeTheStartDay) {
    struct Case {
        date::CivilDate start;
        int index;
        date::CivilDate expected;
        int weekday; // 0 = Sunday
    };
    constexpr Case cases[] = {
        {civil(1994,  0,  1), 0, civil(1993, 11, 31), 5}, // Friday 31 December 1993
        {civil(1994,  0,  1), 1, civil(1994,  0,  1), 6}, // Saturday 1 January
        {civil(1994, 11, 30), 3, civil(1995,  0,  1), 0}, // Sunday 1 January 1995
        {civil(1994,  2,  1), 0, civil(1994,  1, 28), 1}, // Monday 28 February
        {civil(1994,  5, 21), 0, civil(1994,  5, 20), 1}, // Monday 20 June
        {civil(1994,  5, 21), 3, civil(1994,  5, 23), 4}, // Thursday 23 June
        {civil(1994,  1, 28), 2, civil(1994,  2,  1), 2}, // Tuesday 1 March
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << date::isoDateText(c.start) << " day " << c.index);
        const date::CivilDate day = report::reportDay(c.start, c.index);
        EXPECT_EQ(day, c.expected);
        EXPECT_EQ(date::weekdayOf(day), c.weekday);
    }
}

// GoogleTest constructs a new fixture object for each test, so special places added in one test
// are not seen by another.
class ReportPlaces : public testing::Test {
  protected:
    // Takes the place options alone and appends the date itself. 21 June exists in every year, so
    // it does not matter which year parseArguments assumes by default. Arguments passed here must
    // parse without error; a test of rejected arguments belongs with the ReportOptions cases.
    report::PlaceResult resolve(std::vector<std::string_view> args) {
        args.insert(args.end(), {"--date", "06-21"});
        report::ParseResult parsed = report::parseArguments(args);
        EXPECT_EQ(parsed.check.message, "");
        return report::resolvePlace(parsed.options, locations::builtInDatabase(), specials);
    }

    // Fills the next free slot and raises the count. The name must fit the slot's array and a slot
    // must be free, since neither is checked here. Only the characters are copied, with no
    // terminator added. Coordinates are packed, as in the database.
    void addSpecial(std::string_view name, std::int16_t latitude, std::int16_t longitude,
                    std::int16_t zone) {
        locations::SpecialPlace& slot = specials.slots[static_cast<std::size_t>(specials.count++)];
        std::copy(name.begin(), name.end(), slot.name.begin());
        slot.latitude = latitude;
        slot.longitude = longitude;
        slot.timeZone = zone;
    }

    // Passed to each lookup as it stands at that moment, so a place added halfway through a test
    // affects only the lookups after it.
    locations::SpecialPlaceTable specials;
};

// The name is found with or without its leading dot and blanks, and is reported without them. No
// tide option is given, so the offset of 130 and the 70 percent come from the entry itself.
TEST_F(ReportPlaces, CoastalNamesSetTheTideFields) {
    for (std::string_view name : {".   Dover Point", "Dover Point"}) {
        SCOPED_TRACE(name);
        report::PlaceResult result = resolve({"--place", name, "--tides"});
        // The result must be checked before it is dereferenced. Streaming the message shows why a
        // lookup failed.
        ASSERT_TRUE(result.place) << result.check.message;
        EXPECT_EQ(result.place->name, "Dover Point");
        EXPECT_EQ(result.place->areaName, "Coastal Area");
        EXPECT_EQ(result.place->latitude, 4307);
        EXPECT_EQ(result.place->longitude, 7050);
        EXPECT_EQ(result.place->timeZone, 5);
        EXPECT_EQ(result.place->tideTimeOffset, 130);
        EXPECT_EQ(result.place->tideHeightPercent, 70);
        EXPECT_EQ(result.place->tideStation, &tides::BuiltInStation);
    }
}

// One name can belong both to the edition and to a tide station in another area. Without --area
// the edition's entry wins instead of the name being reported as ambiguous. "Gloucester Harbor"
// shows that a station can also be found with no area given.
TEST_F(ReportPlaces, ANameOfTheEditionAndOfAStationIsTheEditionsUnlessAreaPicks) {
    struct Case {
        std::vector<std::string_view> args;
        const char* area;
        std::int32_t station; // 0: the edition's entry
    };
    const Case cases[] = {
        {                                   {"--place", "Fort Point"},"Coastal Area",       0                                                                      },
        {                                {"--place", "Seavey Island"},   "Coastal Area",       0},
        {        {"--place", "Fort Point", "--area", "Piscataqua NH"},  "Piscataqua NH", 8423898},
        {       {"--place", "Fort Point", "--area", "York County ME"}, "York County ME", 8419528},
        {                            {"--place", "Gloucester Harbor"},    "Cape Ann MA", 8441841},
        {{"--place", "Hampton Harbor", "--area", "Shoals-Hampton NH"},
         "Shoals-Hampton NH", 8429489                                                           },
    };
    for (const Case& c : cases) {
        // Relies on each case starting with --place, which makes the second word the name.
        SCOPED_TRACE(std::string(c.args[1]) + " " + c.area);
        report::PlaceResult result = resolve(c.args);
        ASSERT_TRUE(result.place) << result.check.message;
        EXPECT_EQ(result.place->areaName, c.area);
        EXPECT_EQ(result.place->stationId, c.station);
        // A station brings its own tide constants, so its heights and times need no correction:
        // offset 0 and 100 percent. An entry of the edition may instead correct another station's
        // tide, as Dover Point does with 130 and 70.
        if (c.station != 0) {
            EXPECT_EQ(result.place->tideStation, tides::findStationListing(c.station)->tide);
            EXPECT_EQ(result.place->tideTimeOffset, 0);
            EXPECT_EQ(result.place->tideHeightPercent, 100);
            EXPECT_THAT(report::stationJson(*result.place),
                        HasSubstr("\"id\": " + std::to_string(c.station)));
        } else {
            // An empty text lets a caller leave the station out of the JSON for a place that is
            // not one.
            EXPECT_EQ(report::stationJson(*result.place), "");
        }
    }
}

TEST(ReportOptions, UnitsAreFeetOrMetric) {
    const std::vector<std::string_view> place = {"--lat",  "4312", "--lon",  "7132",
                                                 "--zone", "5",    "--date", "06-21"};
    // Unlike the helper of the same name above, this one parses at once and returns the result.
    auto with = [&](std::vector<std::string_view> more) {
        std::vector<std::string_view> args = place;
        args.insert(args.end(), more.begin(), more.end());
        return parse(args);
    };
    // With no --units option the heights are in feet.
    EXPECT_EQ(with({}).options.units, tides::HeightUnit::Feet);
    EXPECT_EQ(with({"--units", "metric"}).options.units, tides::HeightUnit::Metres);
    EXPECT_EQ(with({"--units=feet"}).options.units, tides::HeightUnit::Feet);
    EXPECT_THAT(with({"--units", "furlongs"}).check.message,
                HasSubstr("--units: 'furlongs' is not a unit of height (feet or metric)"));
}

// A null tide station marks an inland place. That is no error until --tides is asked for; then the
// lookup fails and returns no place, although the name itself was found.
TEST_F(ReportPlaces, InlandNamesHaveNoTide) {
    report::PlaceResult result = resolve({"--place", "Concord"});
    ASSERT_TRUE(result.place) << result.check.message;
    EXPECT_EQ(result.place->latitude, 4312);
    EXPECT_EQ(result.place->longitude, 7132);
    EXPECT_EQ(result.place->tideStation, nullptr);

    result = resolve({"--place", "Laconia", "--tides"});
    EXPECT_FALSE(result.place);
    EXPECT_EQ(result.check.message, "--tides: 'Laconia' is not a coastal place");
}

// The misspelling drops a single letter, close enough for the right name to be suggested. An
// ambiguous name also yields no place, rather than the first match.
TEST_F(ReportPlaces, UnknownAndAmbiguousNamesListCandidates) {
    report::PlaceResult result = resolve({"--place", "Dovr Point"});
    EXPECT_FALSE(result.place);
    EXPECT_THAT(result.check.message, HasSubstr("--place: no place named 'Dovr Point'"));
    EXPECT_THAT(result.check.message, HasSubstr("close matches: Dover Point"));

    result = resolve({"--place", "#Portsmouth Harbor ..."});
    EXPECT_FALSE(result.place); // a heading is never a place

    // A special place of the same name as a database place: --area picks one.
    addSpecial("Laconia", 4400, 7200, 5);
    result = resolve({"--place", "Laconia"});
    EXPECT_FALSE(result.place);
    // The area and packed coordinates tell the candidates apart, and the area printed is what
    // --area takes to choose one. The quotes around 'Special' belong to the area's name.
    EXPECT_THAT(result.check.message,
                HasSubstr("--place: 'Laconia' names 2 places, choose one with "
                          "--area: Laconia (Belknap I-N, 4332 7128); Laconia "
                          "('Special' Places, 4400 7200)"));
    result = resolve({"--place", "Laconia", "--area", locations::SpecialAreaName});
    ASSERT_TRUE(result.place) << result.check.message;
    EXPECT_EQ(result.place->latitude, 4400);
    result = resolve({"--place", "Laconia", "--area", "Belknap I-N"});
    ASSERT_TRUE(result.place) << result.check.message;
    EXPECT_EQ(result.place->latitude, 4332);
}

// A station can be asked for by official name or by id, but the place keeps its shortened name.
// Letter case and outer blanks are ignored for ids as for names, so " pir0705" finds PIR0705. A
// tide station fills stationId, a current station fills currentStation, and no case here sets
// both.
TEST_F(ReportPlaces, AStationIsFoundByItsOfficialNameAndItsNoaaId) {
    struct Case {
        const char* query;
        const char* place;      // the place's own (shortened) name
        std::int32_t stationId; // a tide station's, else 0
        const char* currentId;  // a current station's, else ""
    } const cases[] = {
        {                     "Portsmouth Harbor Entrance", "Portsmouth Hbr Entrance",       0, "PIR0701"},
        {                    "portsmouth harbor entrance ", "Portsmouth Hbr Entrance",       0, "PIR0701"},
        {                                        "PIR0705",         "Memorial Bridge",       0, "PIR0705"},
        {                                       " pir0705",         "Memorial Bridge",       0, "PIR0705"},
        {                                        "8419870",           "Seavey Island", 8419870,        ""},
        {"Seavey Island, Portsmouth Harbor, New Hampshire",           "Seavey Island", 8419870,        ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const report::PlaceResult result = resolve({"--place", c.query});
        ASSERT_TRUE(result.place) << result.check.message;
        EXPECT_EQ(result.place->name, c.place);
        EXPECT_EQ(result.place->stationId, c.stationId);
        // A place without a current station counts as an empty id. Wrapping the expected id in a
        // string_view makes this a comparison of text and not of pointers.
        EXPECT_EQ(result.place->currentStation != nullptr ? result.place->currentStation->id : "",
                  std::string_view(c.currentId));
    }
    // The edition's names keep their priority: Fort Point is the current station PIR0702's
    // official name and the coastal entry's.
    report::PlaceResult result = resolve({"--place", "Fort Point"});
    ASSERT_TRUE(result.place) << result.check.message;
    EXPECT_EQ(result.place->areaName, "Coastal Area");
    // A station's official name a letter off is among the close matches, in quotes where it
    // has a comma.
    result = resolve({"--place", "Portsmouth Harbor Entrnce"});
    EXPECT_FALSE(result.place);
    // The leading comma and blank show that the name stands in the list of matches, after an
    // earlier one.
    EXPECT_THAT(result.check.message, HasSubstr(", Portsmouth Harbor Entrance"));
    result = resolve({"--place", "Seavey Island, Portsmouth Harbr, New Hampshire"});
    // Without the quotes, the commas inside the name would read like the ones that separate
    // matches.
    EXPECT_THAT(result.check.message,
                HasSubstr("'Seavey Island, Portsmouth Harbor, New Hampshire'"));
}

// An exact spelling takes precedence, and the lenient comparison decides only when nothing matches
// exactly. With both "concord" and "Concord" present, each spelling finds its own place, 4400 and
// 4312, while "CONCORD" matches the two equally and is ambiguous.
TEST_F(ReportPlaces, CaseAndSurroundingBlanksDoNotCountUnlessAnExactNameMatches) {
    report::PlaceResult result = resolve({"--place", "  dover POINT "});
    ASSERT_TRUE(result.place) << result.check.message;
    EXPECT_EQ(result.place->name, "Dover Point");
    // The area is compared as leniently as the name.
    result = resolve({"--place", "laconia", "--area", " belknap i-n"});
    ASSERT_TRUE(result.place) << result.check.message;
    EXPECT_EQ(result.place->latitude, 4332);

    // A special place spelt exactly as asked wins over the database's "Concord".
    addSpecial("concord", 4400, 7200, 5);
    result = resolve({"--place", "concord"});
    ASSERT_TRUE(result.place) << result.check.message;
    EXPECT_EQ(result.place->latitude, 4400);
    result = resolve({"--place", "Concord"});
    ASSERT_TRUE(result.place) << result.check.message;
    EXPECT_EQ(result.place->latitude, 4312);
    // Neither spelt so: both match leniently, and --area chooses.
    result = resolve({"--place", "CONCORD"});
    EXPECT_FALSE(result.place);
    EXPECT_THAT(result.check.message, HasSubstr("'CONCORD' names 2 places"));
}

// A known name with a wrong area gets the areas that would work, the database's ahead of the
// special one, instead of suggestions for similar names.
TEST_F(ReportPlaces, AWrongAreaListsTheAreasWithThatName) {
    addSpecial("Laconia", 4400, 7200, 5);
    report::PlaceResult result = resolve({"--place", "Laconia", "--area", "Coos"});
    EXPECT_FALSE(result.place);
    EXPECT_EQ(result.check.message,
              "--place: no place named 'Laconia' in area 'Coos'; areas with that "
              "name: Belknap I-N, 'Special' Places");
    // The name is echoed in the message, so control characters have to come back escaped here just
    // as they do from the parser.
    result = resolve({"--place", "Nowhere\x1b]0;x\x07"});
    EXPECT_THAT(result.check.message, HasSubstr("no place named 'Nowhere\\x1b]0;x\\x07'"));
    // The byte e2 opens a three-byte sequence but only one more byte follows, so both are escaped,
    // as is the lone ff.
    result = resolve({"--place", "Ports\xffmouth\xe2\x80"});
    EXPECT_THAT(result.check.message, HasSubstr("no place named 'Ports\\xffmouth\\xe2\\x80'"));
}

// The time zone of 6 comes from the special place's own slot, as --zone may not be combined with
// --place.
TEST_F(ReportPlaces, SpecialPlacesAreFoundByName) {
    addSpecial("Home Pond", 4401, 7202, 6);
    report::PlaceResult result = resolve({"--place", "Home Pond"});
    ASSERT_TRUE(result.place) << result.check.message;
    EXPECT_EQ(result.place->areaName, locations::SpecialAreaName);
    EXPECT_EQ(result.place->latitude, 4401);
    EXPECT_EQ(result.place->timeZone, 6);
}

// A round trip: the table is written by the profile module's formatter and read back by the
// report's reader. A file that does not exist yields an empty table and no failure.
TEST_F(ReportPlaces, SpecialPlacesComeFromTheProfileFile) {
    std::filesystem::path file = testing::TempDir() + "report_userpro.fil";
    // A file left behind by an interrupted run would spoil the check for an absent one.
    std::filesystem::remove(file);
    EXPECT_EQ(report::readSpecialPlaces(file).count, 0);

    addSpecial("Home Pond", 4401, 7202, 6);
    profile::ProfileContents contents;
    contents.specialPlaces = specials;
    {
        // The stream lives in a block of its own so that it is flushed and closed before the file
        // is read. Binary mode keeps the platform from translating line ends.
        std::ofstream out(file, std::ios::binary);
        out << profile::formatProfile(contents);
    }
    locations::SpecialPlaceTable read = report::readSpecialPlaces(file);
    // Removed before the assertions, because a failing ASSERT returns at once and would leave the
    // file behind.
    std::filesystem::remove(file);
    ASSERT_EQ(read.count, 1);
    EXPECT_STREQ(read.slots[0].name.data(), "Home Pond");
    EXPECT_EQ(read.slots[0].latitude, 4401);
    EXPECT_EQ(read.slots[0].timeZone, 6);
}

TEST(ReportBuild, SummerDaysOfConcord) {
    report::ReportPlace concord;
    concord.latitude = 4312;
    concord.longitude = 7132;
    concord.timeZone = 5;
    report::Report result =
        report::buildReport(concord, civil(1994, 5, 21), false, platform::defaultTimeZone());
    const astronomy::DayAstronomy& day0 = result.astronomy[0];
    EXPECT_NEAR(day0.sunRise, 5.1006, 0.002);
    EXPECT_NEAR(day0.sunSet, 20.4884, 0.002);
    EXPECT_NEAR(day0.moonRise, 17.53, 0.01);
    // The moon sets in the early morning before it rises in the afternoon, so a set earlier than
    // the rise is a normal result.
    EXPECT_NEAR(day0.moonSet, 2.557, 0.01);
    EXPECT_NEAR(day0.phasePercent, 78.0, 0.1);
    EXPECT_NEAR(day0.moonNearness, 0.844, 0.002);
    EXPECT_NEAR(result.astronomy[3].phasePercent, 97.9, 0.1);
    EXPECT_FALSE(result.hasTides);
    EXPECT_TRUE(result.tides.empty());
}

// Columns are 6 minutes apart, so 638 of them span 637 steps, or 63 h 42 min. From 16:00 on 31
// December that reaches 07:42 on 3 January. In June the chart still begins at 16:00 standard time,
// which the local clock shows as 17:00, so it ends at 08:42 on the 23rd.
TEST(ReportBuild, TideColumnsFollowTheChartClock) {
    report::ReportPlace dover;
    dover.latitude = 4307;
    dover.longitude = 7050;
    dover.timeZone = 5;
    dover.tideStation = &tides::BuiltInStation;
    dover.tideTimeOffset = 130;
    dover.tideHeightPercent = 70;
    struct Case {
        date::CivilDate start;
        int firstHour;         // local clock of column 1
        int lastDay, lastHour; // and of column 638, 63 h 42 min later
        const char* zone;
    };
    const Case cases[] = {
        {civil(1994, 0,  1), 16,  3, 7, "EST"}, // 31 Dec 16:00 to 3 Jan 07:42
        {civil(1994, 5, 21), 17, 23, 8, "EDT"}, // daylight time: column 1 reads 17:00
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        report::Report result =
            report::buildReport(dover, c.start, true, platform::defaultTimeZone());
        ASSERT_TRUE(result.hasTides);
        // Has to hold before the first and last columns are read below.
        ASSERT_EQ(result.tides.size(), 638u);
        EXPECT_EQ(result.tides.front().clock.hour, c.firstHour);
        EXPECT_EQ(result.tides.front().clock.minute, 0);
        EXPECT_EQ(result.tides.front().clock.zoneName, c.zone);
        EXPECT_EQ(result.tides.back().clock.day, c.lastDay);
        EXPECT_EQ(result.tides.back().clock.hour, c.lastHour);
        EXPECT_EQ(result.tides.back().clock.minute, 42);
        EXPECT_FLOAT_EQ(result.tideStartHours, tides::tideStartHours(130, c.start));

        // Computes the same tide a second time, directly from the tides module, as a reference.
        // Every call of nextTideHeight moves this state on by one column, so it must be called
        // exactly once per column and in column order.
        tides::TideWork work = tides::prepareTides(tides::BuiltInStation, 130, c.start);
        for (const report::TideColumn& column : result.tides) {
            float station_ft = tides::nextTideHeight(work);
            // Stops at the first differing column, since one slip would otherwise be reported
            // hundreds of times.
            ASSERT_FLOAT_EQ(column.stationHeight_ft, station_ft) << column.column;
            // The place's 70 percent scales the height only, so 10 ft at the station is 7 ft at
            // the place. The 130 offset acts through the start time given to prepareTides.
            ASSERT_FLOAT_EQ(column.placeHeight_ft, station_ft * 0.7f) << column.column;
        }
    }
}

// The report is filled by hand, with no call to buildReport, so the sentinels and the second
// moonrise appear exactly where the expected lines need them.
TEST(ReportFormat, SentinelsAreNoneInTextAndNullInJson) {
    report::Report result;
    result.place.latitude = 4312;
    result.place.longitude = 7132;
    result.place.timeZone = 5;
    result.start = civil(1994, 5, 21);
    for (int i = 0; i < report::DayCount; ++i)
        result.days[static_cast<std::size_t>(i)] = report::reportDay(result.start, i);
    // 21 June 1994 on EDT: a sunset at 20:29:06 and two moonrises, 13:15 and 23:59 (the second
    // after a slash, and listed with the first under the plural key).
    constexpr platform::Instant Midnight = 772171200; // 1994-06-21 04:00 UTC
    // An event is held twice, as decimal hours and as an instant, and the two must agree: 73746
    // seconds after midnight is 20:29:06, or 20.485 hours. The second moonrise exists only as an
    // instant: 86340 seconds is 23:59, printed as 23.983. A sentinel goes with an empty list.
    result.astronomy[1] = {
        astronomy::NoRise,
        20.4851,
        13.25,
        astronomy::NoSet,
        85.5f,
        0.5f,
        {               },
        {Midnight + 73746},
        {Midnight + 47700,Midnight + 86340},
        {                }
    };

    std::string text = report::formatText(result);
    EXPECT_THAT(text, HasSubstr("latitude:  4312 (43 deg 12 min N)"));
    // The runs of blanks are part of the expectation, so a changed column width fails here.
    EXPECT_THAT(text,
                HasSubstr("1    Tue 1994-06-21  none     20.485   13.250/23.983 none     85.50"));
    EXPECT_THAT(text, testing::Not(HasSubstr("tides:")));

    std::string json = report::formatJson(result);
    // The singular key turns a sentinel into null, while the plural key gives an empty list. With
    // two moonrises the singular key carries the first.
    EXPECT_THAT(json, HasSubstr("\"day\": 1, \"date\": \"1994-06-21\", \"weekday\": \"Tue\", "
                                "\"sunRise\": null, \"sunSet\": 20.485, \"moonRise\": 13.250, "
                                "\"moonSet\": null, \"phasePercent\": 85.50, "
                                "\"moonNearness\": 0.500, \"sunRises\": [], \"sunSets\": [20.485], "
                                "\"moonRises\": [13.250, 23.983], \"moonSets\": []}"));
    // A report without tides leaves the key out altogether instead of writing an empty value.
    EXPECT_THAT(json, testing::Not(HasSubstr("\"tides\"")));
}

// Double quotes and backslashes need a backslash in front of them in JSON, but apostrophes pass
// through unchanged.
TEST(ReportFormat, JsonEscapesNames) {
    report::Report result;
    result.place.name = "Al's \"Cove\" \\ 1";
    result.place.areaName = locations::SpecialAreaName;
    std::string json = report::formatJson(result);
    EXPECT_THAT(json, HasSubstr(R"("name": "Al's \"Cove\" \\ 1", "area": "'Special' Places")"));
}

} // namespace

TEST(ReportDayTable, ADayWithTwoMoonrisesShowsBoth) {
    // 85 N 140 E on UTC, 9 January 2022: the moon rises at 01:46, sets at 19:06 and rises again
    // at 20:57 (PyEphem: 01:45:35, 19:06:07, 20:56:57). Text and CSV show both rises; JSON keeps
    // "moonrise" for the first and lists both under "moonrises".
    chart::ChartPlace far_north;
    // West longitude is positive, so 140 E is written -14000. The report's place below repeats the
    // same coordinates.
    far_north.position = {8500, -14000, 0};
    report::Report result;
    result.place.latitude = 8500;
    result.place.longitude = -14000;
    result.zone = platform::timeZoneFromTz("UTC");
    // The summaries are computed in the zone stored in the report, so the formatters print on the
    // same clock the days were cut by.
    result.summaries =
        chart::summarizeDays(far_north,
                             std::chrono::year_month_day{std::chrono::year{2022},
                                                         std::chrono::January, std::chrono::day{9}},
                             1, result.zone);
    ASSERT_EQ(result.summaries.size(), 1U);
    EXPECT_EQ(result.summaries[0].sky.moonRises.size(), 2U);

    // An event that does not happen is a dash in the text, an empty field in the CSV and an empty
    // list in the JSON. Here that is the sun, which stays down all day.
    EXPECT_THAT(report::formatDayTable(result),
                HasSubstr("2022-01-09 Sun UTC  -       -      01:46/20:57 19:06 "));
    EXPECT_THAT(report::formatDayTableCsv(result), HasSubstr(",UTC,,,01:46/20:57,19:06,"));
    const std::string json = report::formatDayTableJson(result);
    EXPECT_THAT(json, HasSubstr("\"moonrise\": {\"time\": \"2022-01-09T01:46:00+00:00\""));
    // The hours agree with the minute shown: 46 / 60 gives 1.767 and 57 / 60 gives 20.950.
    EXPECT_THAT(json, HasSubstr("\"moonrises\": [{\"time\": \"2022-01-09T01:46:00+00:00\", "
                                "\"hours\": 1.767}, {\"time\": \"2022-01-09T20:57:00+00:00\", "
                                "\"hours\": 20.950}]"));
    EXPECT_THAT(json, HasSubstr("\"sunrises\": [], \"sunsets\": [], "));
    // Two moonrises, two minor periods around them, and the moonset's.
    int minors = 0;
    // Periods of other kinds are in the same list and add nothing to the count.
    for (const chart::SolunarPeriod& period : result.summaries[0].periods)
        minors += period.kind == chart::PeriodKind::Minor ? 1 : 0;
    EXPECT_EQ(minors, 3);
}

namespace {

// A low of -0.003 ft, rounded by plain formatting, would print as -0.00. A year of lows so near
// the datum gives many chances for that to appear in one of the outputs.
TEST(ReportFormat, NoNegativeZeroInADayTableOfLowTidesAtTheDatum) {
    // Portland ME's lows come within hundredths of its datum, above and below, all year.
    report::ReportPlace portland;
    portland.name = "Portland ME";
    const tides::HarmonicStation* station = tides::findHarmonicStation(8418150);
    // The pointer is dereferenced just below, so a station that is not found has to end the test
    // here.
    ASSERT_NE(station, nullptr);
    portland.latitude = station->latitude;
    portland.longitude = station->longitude;
    portland.timeZone = 5;
    portland.tideStation = &station->constants;
    portland.tideTimeOffset = 0;
    portland.tideHeightPercent = 100;
    report::Report result =
        report::buildReport(portland, civil(2026, 0, 1), true, platform::defaultTimeZone());
    // Needs the zone that buildReport has set. 366 days from 1 January 2026 run to 1 January 2027.
    result.summaries = chart::summarizeDays(report::chartPlaceOf(portland),
                                            report::tableStart(result.start), 366, result.zone);
    const std::string text = report::formatDayTable(result);
    const std::string json = report::formatDayTableJson(result);
    const std::string csv = report::formatDayTableCsv(result);
    // The tide columns print heights by a different route than the day table, so their text and
    // JSON are searched as well.
    const std::string columns = report::formatText(result) + report::formatJson(result);
    // Lows that round to zero are shown, and as zero.
    EXPECT_THAT(text, HasSubstr(" 0.0 ft"));
    // Together with the text check above, this shows that zeros really occur; without them the
    // search for negative zeros could pass on output that has none.
    EXPECT_THAT(json, HasSubstr("\"feet\": 0.00}"));
    for (const std::string* output : {&text, &json, &csv, &columns}) {
        // Matches a minus sign before a number made only of zeros, such as -0.0 or -0.00. In -0.05
        // a further digit follows the zeros, so a genuine negative height is let through. The end
        // of the text counts as the end of a number too.
        const std::regex negativeZero("-0\\.0+([^0-9]|$)");
        EXPECT_FALSE(std::regex_search(*output, negativeZero));
    }
    // The station's mean level to the hundredth it is given to.
    EXPECT_THAT(report::formatText(result), HasSubstr("station mean level 4.94 ft"));
    EXPECT_THAT(report::formatJson(result), HasSubstr("\"meanLevelFeet\": 4.94,"));
}

} // namespace
