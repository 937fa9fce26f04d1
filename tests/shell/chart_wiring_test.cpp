/*
 * Drives the shell's chart and its best-times text with fixed input and compares the outcome with
 * known screens, records and lines. The chart tests run on a headless terminal: keys are queued
 * first, showChart then runs until one of them ends it, and the shared chart state it leaves
 * behind is read afterwards. The text tests start no terminal; they select an entry of the
 * built-in database, turn it into a chart place with chartPlaceFrom, summarize days for it and
 * format them to a given width. The remaining tests cover scrolling through lines that outgrow the
 * window and the choice of the nearest current station.
 */
#include "shell/shell.h"

#include "graphics/graphics.h"
#include "terminal/headless.h"
#include "terminal/picture.h"
#include "textui/textui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Gives a chart test a headless terminal and a fixed VGA adapter, so what is drawn does not depend
// on the machine the test runs on.
class ChartWiring : public ::testing::Test {
  protected:
    void SetUp() override {
        terminal::startHeadless();
        terminal::resetMouse();
        // 0x55 sets bits 0, 2, 4 and 6, one for each of the four events.
        terminal::setMouseEventMask(0x55); // moves and the three button releases, as the shell
        graphics::setAdapterOverride(graphics::Adapter::Vga);
    }
    void TearDown() override {
        // The override outlives the fixture object, so it is cleared here; otherwise tests that
        // run later in the same process would inherit the VGA choice.
        graphics::setAdapterOverride(std::nullopt);
        terminal::stopHeadless();
    }
};

// Selects two places in turn through the shared location record and checks that the chart request
// follows both the place and the unit passed in.
TEST_F(ChartWiring, ShowChartUsesTheSharedRecords) {
    // A reference to the shared record, not a copy: showChart is not handed a location, so the
    // selection has to be made in the record it reads for itself.
    locations::CurrentLocation& location = locations::currentLocation();
    location.regionIndex = 3;
    location.areaIndex = 0;
    location.placeIndex = 13; // Hampton Harbor
    // The three indices only say which entry is meant; applySelection fills in the rest of the
    // record from the database, so it has to follow each change of the indices.
    locations::applySelection(location, locations::builtInDatabase(), locations::specialPlaces());
    // Keeps the year of the current prediction date and fixes the month and day.
    date::predictionDate() = date::civilDate(date::yearOf(date::predictionDate()), 6, 4);
    // Esc has to be waiting before the chart starts, because showChart does not return until a key
    // ends it.
    terminal::scriptText("\x1b");
    // The count is taken before the call, so a higher one afterwards proves that the chart
    // presented at least one frame rather than returning early with success.
    const int frames = terminal::framesPresented();
    shell::PictureAdvice advice;
    EXPECT_TRUE(shell::showChart(advice, tides::HeightUnit::Feet).ok());
    EXPECT_GT(terminal::framesPresented(), frames);
    // The chart state still holds the last request after the chart has closed, which is what lets
    // the test look at it here.
    EXPECT_EQ(chart::chartState().request.place.name, "Hampton Harbor");
    EXPECT_EQ(chart::chartState().mode, chart::ChartMode::CoastalTide);

    // A station of the stations' region draws the tide of its own constants on its scale.
    const auto boston = locations::stationEntry(locations::builtInDatabase(), 8443970);
    // A fatal check, since the lines below dereference the optional.
    ASSERT_TRUE(boston.has_value());
    location.regionIndex = static_cast<std::int16_t>(boston->regionIndex);
    location.areaIndex = static_cast<std::int16_t>(boston->areaIndex);
    location.placeIndex = static_cast<std::int16_t>(boston->placeIndex);
    locations::applySelection(location, locations::builtInDatabase(), locations::specialPlaces());
    // The first Esc was used up by the first chart, so the second needs its own.
    terminal::scriptText("\x1b");
    EXPECT_TRUE(shell::showChart(advice, tides::HeightUnit::Metres).ok());
    EXPECT_EQ(chart::chartState().request.place.name, "Boston");
    EXPECT_EQ(chart::chartState().request.place.stationId, 8443970);
    EXPECT_EQ(chart::chartState().request.units, tides::HeightUnit::Metres);
    EXPECT_EQ(chart::chartState().mode, chart::ChartMode::CoastalTide);
    // Compares addresses, not values: the request has to point at the constants inside the station
    // table, and an equal copy would fail.
    EXPECT_EQ(chart::chartState().request.place.tideStation,
              &tides::findHarmonicStation(8443970)->constants);
    // Its scale reaches 9.5 ft over its mean level of 5.21 ft, which the station gives to the
    // hundredth.
    EXPECT_FLOAT_EQ(chart::chartState().scaleTop, 9.5f + 5.21f);
}

// A sixel terminal of the default xterm font: 80 x 25 cells of 6 x 13 pixels make a picture
// 480 pixels wide, too narrow to read; the advice comes once, and the key that ends it is not
// the chart's.
TEST_F(ChartWiring, ANarrowPictureIsAdvisedOnceBeforeTheChart) {
    ::setenv("TIDEWICK_PIXELS", "sixel", 1);
    // Columns, rows, then the size in pixels: 80 x 6 = 480 and 25 x 13 = 325.
    terminal::setHeadlessGeometry({80, 25, 480, 325});
    EXPECT_EQ(terminal::pictureWidthPixels(), 480);
    // Two keys for two waits: the x ends the advice and the Esc ends the chart. An empty script
    // afterwards shows that both were read.
    terminal::scriptText("x\x1b");
    // The same object goes to both charts. Its given flag carries over from the first call to the
    // second, so a new object here would bring the advice back.
    shell::PictureAdvice advice;
    EXPECT_TRUE(shell::showChart(advice, tides::HeightUnit::Feet).ok());
    EXPECT_TRUE(advice.given);
    EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
    // Row 24 is the last of the 25, counted from 0. The text may stand anywhere in it, so its
    // placing within the row is not pinned.
    EXPECT_NE(terminal::screenRowText(24).find(shell::pictureAdviceText(480)), std::string::npos)
        << terminal::screenRowText(24);

    // Blanks the bottom row from cell 24 x 80 = 1920 to the end of video memory. Without this the
    // first advice would still stand there, and the check below could not tell an old text from a
    // new one.
    for (terminal::Cell& cell : terminal::videoMemory().subspan(24 * 80))
        cell = {' ', 0x07};
    // One key this time: with no advice to end, the Esc goes straight to the chart.
    terminal::scriptText("\x1b");
    EXPECT_TRUE(shell::showChart(advice, tides::HeightUnit::Feet).ok());
    EXPECT_EQ(terminal::screenRowText(24), std::string(80, ' '));
    ::unsetenv("TIDEWICK_PIXELS");
}

} // namespace

namespace {

// Formats a day without best times and a day with one, first in 60 columns, where the reasons
// wrap, then in 100, where they do not.
TEST(BestTimesWindow, LinesNameEachDayAndFitTheWindow) {
    chart::DaySummary quiet;
    quiet.date = std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::June,
                                             std::chrono::day{21}};
    quiet.rating = 1;
    quiet.phase = astronomy::MoonPhase::FirstQuarter;
    quiet.litFraction = 0.5;
    // Starts as a copy, so both headings show the same moon phase and lit fraction, and only the
    // date, rating and best times differ.
    chart::DaySummary busy = quiet;
    busy.date = std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::June,
                                            std::chrono::day{22}};
    busy.rating = 4;
    chart::BestTime dawn;
    dawn.start = 1782112800; // 2026-06-22 07:20 UTC: 03:20 EDT
    // Offsets in seconds: the peak comes 30 minutes after the start and the end 60, hence 03:50
    // and 04:20.
    dawn.peak = dawn.start + 1800;
    dawn.end = dawn.start + 3600;
    dawn.score = 9.3f;
    dawn.reasons = {chart::ActivityFactor::Sunrise, chart::ActivityFactor::Moonset,
                    chart::ActivityFactor::MoonOverhead, chart::ActivityFactor::Phase,
                    chart::ActivityFactor::Nearness};
    busy.bestTimes = {dawn};

    const std::vector<std::string> lines = shell::bestTimesLines(
        {quiet, busy}, platform::defaultTimeZone(), 60, chart::ChartMode::CoastalTide);
    // Three lines for the quiet day (heading, notice, blank) and six for the busy one (heading,
    // column titles, four lines of reasons). The blank line stands between days, so none follows
    // the last.
    ASSERT_EQ(lines.size(), 9U);
    EXPECT_EQ(lines[0], "Sun 2026-06-21  rating 1 of 4 (poor), first quarter, 50% lit");
    EXPECT_EQ(lines[1], "  no best time reaches the threshold");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Mon 2026-06-22  rating 4 of 4 (best), first quarter, 50% lit");
    EXPECT_EQ(lines[4], "  start  peak   end    score  reasons");
    // The score on the chart's scale: 9.3 units are 9.3 x 366 / 20 = 170 rows of the VGA tide
    // chart, of its 366 from the curve's base to the scale's top: 47. Reasons too long for the
    // window go on below, under the first.
    EXPECT_EQ(lines[5], "  03:20  03:50  04:20     47  sunrise, moonset,");
    // Reasons start at column 30. After "sunrise, moonset," a line is 47 long, and " moon
    // overhead," would add 15 to make 62, over the limit of 60. The same happens after "moon
    // overhead,": 44 + 18 = 62. A comma stays at the end of the line it closes.
    EXPECT_EQ(lines[6], "                              moon overhead,");
    EXPECT_EQ(lines[7], "                              new or full moon,");
    EXPECT_EQ(lines[8], "                              moon near perigee");
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 60U) << line;
    // Inland, the curve stands 1.5 times as high: 70. With room, the reasons take one line.
    const std::vector<std::string> wide = shell::bestTimesLines({busy}, platform::defaultTimeZone(),
                                                                100, chart::ChartMode::InlandPlain);
    // With a single day and no wrapping there are three lines: heading, column titles and the best
    // time. Its score is 9.3 x 1.5 / 20 = 0.6975, shown as 70.
    ASSERT_EQ(wide.size(), 3U);
    EXPECT_EQ(wide[2], "  03:20  03:50  04:20     70  sunrise, moonset, moon overhead, new or full "
                       "moon, moon near perigee");
}

// Times before 1970 are negative, and integer division in C++ rounds towards zero, which is
// upwards for them. Adding 30 seconds and dividing by 60 would therefore turn 16:17:10 into 16:18
// and 16:46:40 into 16:48; the expected 16:17 and 16:47 need a division that rounds down.
TEST(BestTimesWindow, TimesBefore1970RoundToTheNearestMinute) {
    chart::DaySummary day;
    day.date = std::chrono::year_month_day{std::chrono::year{1969}, std::chrono::July,
                                           std::chrono::day{20}};
    day.rating = 2;
    chart::BestTime evening;
    evening.start = -14182970;           // 1969-07-20 20:17:10 UTC: 16:17:10 EDT
    evening.peak = evening.start + 1770; // 16:46:40
    evening.end = evening.start + 2580;  // 17:00:10
    evening.score = 6.0f;
    evening.reasons = {chart::ActivityFactor::Sunset};
    day.bestTimes = {evening};

    const std::vector<std::string> lines = shell::bestTimesLines({day}, platform::defaultTimeZone(),
                                                                 60, chart::ChartMode::CoastalTide);
    ASSERT_EQ(lines.size(), 3U);
    // The start loses its 10 seconds, the peak's 40 seconds round up to 16:47, and the end at
    // 17:00:10 stays at 17:00. The score is 6.0 / 20 = 0.30, shown as 30.
    EXPECT_EQ(lines[2], "  16:17  16:47  17:00     30  sunset");
}

// Checks the tide lines of one station in both units, then the place that has none, and last how
// the setting's text picks a unit.
TEST(BestTimesWindow, TideLinesNameTheStationTheUnitAndTheDatum) {
    const auto& database = locations::builtInDatabase();
    const auto hampton = locations::stationEntry(database, 8429489);
    ASSERT_TRUE(hampton.has_value());
    // A record of the test's own, so the selection is not made in the shared current location.
    locations::CurrentLocation location;
    location.regionIndex = static_cast<std::int16_t>(hampton->regionIndex);
    location.areaIndex = static_cast<std::int16_t>(hampton->areaIndex);
    location.placeIndex = static_cast<std::int16_t>(hampton->placeIndex);
    locations::applySelection(location, database, locations::specialPlaces());
    const chart::ChartPlace place = shell::chartPlaceFrom(location, database);
    const auto zone = platform::placeTimeZone(5, platform::defaultTimeZone());
    // The slashes build a calendar date, 1 January 2027, a Friday; the 1 after it asks for a
    // single day.
    const auto days = chart::summarizeDays(place, std::chrono::year{2027} / 1 / 1, 1, zone);
    // the report's day table of this day: high 06:00 2.62 m, low 12:42 0.15 m, high 18:36
    const auto feet = shell::tideLines(place, days, zone, tides::HeightUnit::Feet, 70);
    // Four lines: the station, the unit with the datum, one line for the day, and a blank one that
    // closes the block.
    ASSERT_EQ(feet.size(), 4u);
    EXPECT_EQ(feet[0], "NOAA 8429489: Hampton Harbor, New Hampshire");
    EXPECT_EQ(feet[1], "highs and lows, ft above MLLW:");
    // rfind with position 0 can match only at the start, so this is a prefix test and leaves the
    // rest of the line open. Feet carry one decimal: 2.62 m / 0.3048 = 8.6 and 0.15 m / 0.3048 =
    // 0.5.
    EXPECT_EQ(feet[2].rfind("  Fri high 06:00 8.6 low 12:42 0.5 high 18:36", 0), 0u) << feet[2];
    EXPECT_EQ(feet[3], "");
    const auto metres = shell::tideLines(place, days, zone, tides::HeightUnit::Metres, 70);
    EXPECT_EQ(metres[1], "highs and lows, m above MLLW:");
    // Metres keep two decimals, so the heights appear as the day table gives them.
    EXPECT_EQ(metres[2].rfind("  Fri high 06:00 2.62 low 12:42 0.15", 0), 0u) << metres[2];
    // A default chart place is no tide place, and an empty result lets a caller add the lines
    // without asking first what kind of place it has.
    chart::ChartPlace inland;
    EXPECT_TRUE(shell::tideLines(inland, days, zone, tides::HeightUnit::Feet, 70).empty());

    // No setting and an unknown word both fall back to feet without an error; the command line is
    // stricter with its own option.
    EXPECT_EQ(shell::heightUnitSetting(nullptr), tides::HeightUnit::Feet);
    EXPECT_EQ(shell::heightUnitSetting("metric"), tides::HeightUnit::Metres);
    EXPECT_EQ(shell::heightUnitSetting("furlongs"), tides::HeightUnit::Feet);
}

// The place of the first entry of region r's area whose name is name.
locations::CurrentLocation chosenEntry(int region, const char* name) {
    // Walks areas and their entries in database order and compares the display name, not the name
    // as stored. The first match wins, so where a name occurs twice in a region the later entry
    // cannot be reached this way.
    const auto& database = locations::builtInDatabase();
    const auto areas = locations::tideAreas(database, region);
    for (int a = 0; a < static_cast<int>(areas.size()); ++a)
        for (int p = 0; p < static_cast<int>(areas[a].entries.size()); ++p)
            if (locations::placeDisplayName(areas[a].entries[p].name) == name) {
                locations::CurrentLocation location;
                location.regionIndex = static_cast<std::int16_t>(region);
                location.areaIndex = static_cast<std::int16_t>(a);
                location.placeIndex = static_cast<std::int16_t>(p);
                // Done before returning, so callers get a complete record that chartPlaceFrom can
                // use at once.
                locations::applySelection(location, database, locations::specialPlaces());
                return location;
            }
    // There is no sensible location to return for a missing name. The exception leaves the calling
    // test, which GoogleTest then reports as failed with this message.
    throw std::runtime_error(std::string("no entry ") + name);
}

// A place from the region of current stations has a current station and no tide station, yet still
// counts as a tide place. Its lines therefore come from currentLines, while tideLines gives
// nothing.
TEST(BestTimesWindow, ACurrentStationListsItsSlacksAndStrongestCurrents) {
    const auto& database = locations::builtInDatabase();
    const chart::ChartPlace place = shell::chartPlaceFrom(
        chosenEntry(locations::currentRegionIndex(database), "Memorial Bridge"), database);
    // Fatal, because without a station there are no lines worth checking below.
    ASSERT_NE(place.currentStation, nullptr);
    EXPECT_TRUE(place.tidePlace);
    EXPECT_EQ(place.tideStation, nullptr);
    const auto zone = platform::placeTimeZone(5, platform::defaultTimeZone());
    const auto days = chart::summarizeDays(place, std::chrono::year{2027} / 1 / 1, 1, zone);
    const auto lines = shell::currentLines(place, days, zone, chart::SpeedUnit::Knots, 70);
    // At least a heading, one line of events and the closing blank line. How many lines the events
    // take depends on wrapping, so the exact number is left open.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "NOAA PIR0705: Memorial Bridge, tidal current in kn:");
    // The report's day table of this day: slack 01:15, flood 2.6 kn 282° at 04:07, slack 07:30,
    // ebb 3.1 kn 102° at 10:23, ... in lines of the window's width, the degree sign of CP437.
    EXPECT_EQ(lines[1].rfind("  Fri slack 01:15, flood 2.6 kn 282\xF8 at 04:07,", 0), 0u)
        << lines[1];
    // Events later in the day may land on different lines, so they are looked for in the joined
    // text. The line breaks are kept in it, so an event split over two lines would not be found:
    // each of these two has to stay whole.
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    EXPECT_NE(all.find("slack 07:30,"), std::string::npos) << all;
    EXPECT_NE(all.find("ebb 3.1 kn 102\xF8 at 10:23,"), std::string::npos) << all;
    // A line that goes on starts under the first event.
    EXPECT_EQ(lines[2].rfind("      ", 0), 0u) << lines[2];
    EXPECT_EQ(lines.back(), "");
    // The CP437 degree sign is a single byte, so size() equals the number of columns here. In
    // UTF-8 it would take two and the count would be too high.
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 70u) << line;
    const auto metric =
        shell::currentLines(place, days, zone, chart::SpeedUnit::MetresPerSecond, 70);
    EXPECT_EQ(metric[0], "NOAA PIR0705: Memorial Bridge, tidal current in m/s:");
    // 2.6 kn x 0.5144 = 1.34 m/s, shown as 1.3.
    EXPECT_NE(metric[1].find("flood 1.3 m/s 282\xF8"), std::string::npos) << metric[1];
    // No tide lines for a current station, and no current lines inland.
    EXPECT_TRUE(shell::tideLines(place, days, zone, tides::HeightUnit::Feet, 70).empty());
    EXPECT_TRUE(shell::currentLines({}, days, zone, chart::SpeedUnit::Knots, 70).empty());
}

// A tide place that has a current station close by lists only the times of slack water there,
// without speeds or directions. The first two times, 01:15 and 07:30, are those the station itself
// lists for the same day.
TEST(BestTimesWindow, ATidePlaceNearACurrentStationListsItsSlacks) {
    const auto& database = locations::builtInDatabase();
    const chart::ChartPlace place = shell::chartPlaceFrom(
        chosenEntry(locations::coastalRegionIndex(database), "Portsmouth"), database);
    ASSERT_NE(place.nearbyCurrent, nullptr);
    EXPECT_EQ(place.nearbyCurrent->id, "PIR0705");
    const auto zone = platform::placeTimeZone(5, platform::defaultTimeZone());
    const auto days = chart::summarizeDays(place, std::chrono::year{2027} / 1 / 1, 1, zone);
    const auto lines = shell::currentLines(place, days, zone, chart::SpeedUnit::Knots, 70);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "slack water at Memorial Bridge (PIR0705):");
    EXPECT_EQ(lines[1], "  Fri 01:15, 07:30, 13:58, 19:56");
    // Hampton Harbor lies farther than 5 km from every current station.
    const chart::ChartPlace hampton = shell::chartPlaceFrom(
        chosenEntry(locations::coastalRegionIndex(database), "Hampton Harbor"), database);
    // A null pointer means that no current station is near enough, so users of nearbyCurrent have
    // to test it first.
    EXPECT_EQ(hampton.nearbyCurrent, nullptr);
}

} // namespace

namespace {

// The window's inside rows and the width of its lines (rows 2-22 and columns 0-77, framed).
constexpr int WindowRows = 19;
// Unsigned because it is compared with string lengths, while WindowRows is an int because it takes
// part in scroll arithmetic that can go below zero.
constexpr std::size_t WindowWidth = 75;

// The first line shown stays between 0 and lineCount - rows, here 30 - 19 = 11, so the last page
// is always full. When the lines fit, as with 10 - 19 = -9, the upper limit is 0 and nothing
// moves.
TEST(BestTimesWindow, LinesThatDoNotFitScrollAPageOrALineAtATime) {
    namespace key = textui::key;
    struct Case {
        // The first line before the event, the number of lines, the key (0 for none), the wheel
        // steps (positive is down) and the first line expected after it. One wheel step is three
        // lines: 4 - 3 = 1, and 10 + 3 = 13 is held at 11.
        int first, lineCount, key, wheel, expected;
    } const cases[] = {
        { 0, 30, key::Down,  0,  1},
        { 1, 30,   key::Up,  0,  0},
        { 0, 30,   key::Up,  0,  0},
        { 0, 30, key::PgDn,  0, 11},
        { 5, 30, key::PgDn,  0, 11},
        {11, 30, key::Down,  0, 11},
        {11, 30, key::PgUp,  0,  0},
        { 3, 30, key::Home,  0,  0},
        { 0, 30,  key::End,  0, 11},
        { 0, 30,         0,  1,  3},
        {10, 30,         0,  1, 11},
        { 4, 30,         0, -1,  1},
        { 0, 30,         0, -2,  0},
        { 0, 19, key::Down,  0,  0},
        { 0, 10, key::PgDn,  0,  0},
        { 0, 10,  key::End,  0,  0},
        { 0, 30,       'x',  0,  0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::scrolledFirstLine(c.first, c.lineCount, WindowRows, c.key, c.wheel),
                  c.expected)
            << "from " << c.first << " of " << c.lineCount << ", key " << c.key << ", wheel "
            << c.wheel;
    // The hint in the frame says which way more lines lie, always as wide; none when all fit.
    EXPECT_EQ(shell::scrollHint(0, 19, WindowRows), "");
    EXPECT_EQ(shell::scrollHint(0, 30, WindowRows), " \x19 more ");
    EXPECT_EQ(shell::scrollHint(5, 30, WindowRows), " \x12 more ");
    EXPECT_EQ(shell::scrollHint(11, 30, WindowRows), " \x18 more ");
}

TEST(BestTimesWindow, ACurrentStationsSecondDayIsThereInFull) {
    // On 10 January 2027 Memorial Bridge's current lines take seven rows: Monday's best times
    // come after the window's 19 rows and are reached by scrolling, not cut off.
    const auto& database = locations::builtInDatabase();
    chart::ChartRequest request;
    request.place = shell::chartPlaceFrom(
        chosenEntry(locations::currentRegionIndex(database), "Memorial Bridge"), database);
    request.year = 2027;
    // Months count from 0 here, so this is January, while startDay counts from 1.
    request.month = 0;
    request.startDay = 10;
    request.zone = platform::placeTimeZone(5, platform::defaultTimeZone());
    const auto lines = shell::bestTimesWindowLines(
        request, WindowWidth, chart::ChartMode::CoastalTide, chart::ScreenClass::Rows480);
    // A precondition of the test: if the lines fitted the window, the scrolling below would prove
    // nothing.
    ASSERT_GT(lines.size(), static_cast<std::size_t>(WindowRows));
    // One past the last index stands for "not found"; the ASSERT after the loop then fails before
    // lines[monday + 1] is read.
    std::size_t monday = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), WindowWidth) << lines[i];
        // Dots would mean that a line had been shortened to fit instead of wrapped.
        EXPECT_EQ(lines[i].find("..."), std::string::npos) << lines[i];
        if (lines[i].rfind("Mon 2027-01-11  rating ", 0) == 0)
            monday = i;
    }
    ASSERT_LT(monday + 1, lines.size()) << "no heading for Monday";
    // Which of the two follows depends on the day's score, and either one shows that the heading
    // is not the last thing printed.
    EXPECT_TRUE(lines[monday + 1] == "  start  peak   end    score  reasons" ||
                lines[monday + 1] == "  no best time reaches the threshold")
        << lines[monday + 1];
    // The last page, scrolled to with End, ends with Monday's last line.
    const int last = shell::scrolledFirstLine(0, static_cast<int>(lines.size()), WindowRows,
                                              textui::key::End, 0);
    EXPECT_EQ(static_cast<std::size_t>(last + WindowRows), lines.size());
    // Monday's heading lies on or below the first row of the last page, so the whole day can be
    // read there without scrolling back.
    EXPECT_LE(static_cast<std::size_t>(last), monday);
}

} // namespace

namespace {

// Guards the distance calculation: positions rounded to whole minutes are coarse enough to swap
// two neighbouring stations, so the lookup has to use the station's exact coordinates.
TEST(BestTimesWindow, ATideStationsNearestCurrentIsFoundFromItsExactPosition) {
    // Fort Point tide station 8423898 lies 0.46 km from Fort Point PIR0702; on its packed
    // whole minutes Wood Island ACT0716 would look nearer.
    const auto& database = locations::builtInDatabase();
    const int region = locations::stationRegionIndex(database);
    const auto areas = locations::tideAreas(database, region);
    for (int a = 0; a < static_cast<int>(areas.size()); ++a)
        for (int p = 0; p < static_cast<int>(areas[a].entries.size()); ++p) {
            // Searched by station number rather than by name, because the number is what
            // identifies the station this case is about.
            if (areas[a].entries[p].stationId != 8423898)
                continue;
            locations::CurrentLocation location;
            location.regionIndex = static_cast<std::int16_t>(region);
            location.areaIndex = static_cast<std::int16_t>(a);
            location.placeIndex = static_cast<std::int16_t>(p);
            locations::applySelection(location, database, locations::specialPlaces());
            const chart::ChartPlace place = shell::chartPlaceFrom(location, database);
            ASSERT_NE(place.nearbyCurrent, nullptr);
            EXPECT_EQ(place.nearbyCurrent->id, "PIR0702");
            // Ends the test at the station found, so the FAIL below is reached only when the
            // search runs out.
            return;
        }
    FAIL() << "no tide station 8423898";
}

} // namespace
