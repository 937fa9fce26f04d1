#include "chart_fixture.h"

#include <optional>
#include <regex>
#include <string>

#include <gmock/gmock.h>

namespace {

using chart::ChartMode;
using chart_test::concord;
using chart_test::doverPoint;
using chart_test::request;
using chart_test::Snapshot;
using terminal::scan::CtrlRight;
using terminal::scan::Down;
using terminal::scan::Left;
using terminal::scan::Right;

// What the chart looked like each time 'P' sent it to the "printer".
struct Probe {
    std::vector<Snapshot> screens;
    std::vector<int> cursor;
    std::vector<ChartMode> modes;
    std::vector<bool> astronomyDone;
    std::vector<bool> answers;         // of the print action in turn (false: leave); then true
    std::vector<std::string> readouts; // the status line's readout of the cursor's column

    chart::PrinterAccess access() {
        return {[this] {
            screens.push_back(chart_test::snapshot());
            cursor.push_back(chart::chartState().cursorColumn);
            modes.push_back(chart::chartState().mode);
            astronomyDone.push_back(chart::chartState().astronomyDone);
            const auto& lines = chart::chartState().cursorReadouts;
            const auto column = static_cast<std::size_t>(chart::chartState().cursorColumn);
            readouts.push_back(column < lines.size() ? lines[column] : "");
            const std::size_t i = screens.size() - 1;
            return i < answers.size() ? answers[i] : true;
        }};
    }
};

class Keys : public ::testing::Test {
  protected:
    void SetUp() override {
        terminal::startHeadless();
        terminal::resetMouse();
        terminal::setMouseEventMask(0x55); // moves and the three button releases, as the shell
        graphics::setAdapterOverride(graphics::Adapter::Vga);
    }
    // The key after the one that left the chart is still there to read.
    static void expectUnread(char code) { EXPECT_EQ(terminal::readKeyPress().code, code); }
    void TearDown() override {
        graphics::setAdapterOverride(std::nullopt);
        terminal::stopHeadless();
    }
    chart::ChartOutcome visit(const chart::ChartRequest& r) {
        return chart::visitChart(r, probe.access());
    }
    static void key(int scanCode) { terminal::scriptExtended(scanCode); }
    static void text(const char* keys) { terminal::scriptText(keys); }
    Probe probe;
};

// The readout box at the top right holds no pixel.
bool readoutBlank(const Snapshot& image) {
    for (int y = 18; y <= 25; ++y)
        for (int x = 639 - 66; x <= 639 - 2; ++x)
            if (image.at(x, y) != 0)
                return false;
    return true;
}

// A chart that does not show now starts with the cursor on its first column, time shown.
TEST_F(Keys, CursorMovesWithinItsLimits) {
    text("P");
    key(Left); // at 1 already: nothing
    text("P");
    key(Right);
    text("P");
    for (int i = 0; i < 5; ++i)
        terminal::scriptExtended(terminal::scan::CtrlLeft); // 2 -> stays: needs a column above 11
    text("P");
    for (int i = 0; i < 70; ++i)
        key(CtrlRight); // up to 632: needs a column below 628
    for (int i = 0; i < 9; ++i)
        key(Right); // up to 638, then stays
    text("P");
    key(Left);
    text("P");
    text("\x1b");
    EXPECT_TRUE(visit(request(concord(), 5, 21)).ok());
    EXPECT_EQ(probe.cursor, (std::vector<int>{1, 1, 2, 2, 638, 637}));
    EXPECT_FALSE(readoutBlank(probe.screens[0])); // 1 shows its time from the start
    EXPECT_TRUE(readoutBlank(probe.screens[4]));  // 638 has none
    EXPECT_FALSE(readoutBlank(probe.screens[5])); // 637 shows its time
    EXPECT_EQ(graphics::graphicsOpen(), false);
}

// The instant of a column of the 1994 chart of 21 June on Eastern time.
platform::Instant instantOfColumn(int column, int seconds_in = 0) {
    return chart::firstColumnInstant(
               chart::startDayMidnight(date::civilDate(1994, 5, 21), 5 * 3600)) +
           (column - 1) * chart::ColumnSeconds + seconds_in;
}

// Pixels of the "now" mark's colour in a column between the plot's top and the curve's base.
int nowMarkPixels(const Snapshot& image, int column) {
    const chart::ChartLayout& layout = chart::chartLayout(chart::ScreenClass::Rows480);
    int marked = 0;
    for (int y = layout.plotTop; y <= layout.curveBase; ++y)
        marked += image.at(column, y) == graphics::bgi::LIGHTMAGENTA;
    return marked;
}

// A chart that shows now starts with the cursor there and marks its column; a chart that does
// not starts at its first column and has no mark.
TEST_F(Keys, TheCursorStartsAtNowWhichIsMarked) {
    struct Case {
        std::optional<platform::Instant> now;
        int cursor;
    };
    const Case cases[] = {
        {instantOfColumn(101, 359), 101},
        {  instantOfColumn(1,   0),   1},
        {instantOfColumn(637,   1), 637},
        {instantOfColumn(638,   0),   1}, // past the last column that shows
        {  instantOfColumn(1,  -1),   1},
        {       std::nullopt,    1    },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        probe = {};
        text("P");
        key(c.cursor < 600 ? Right : Left);
        key(c.cursor < 600 ? Right : Left);
        text("P");
        text("\x1b");
        chart::ChartRequest r = request(concord(), 5, 21);
        r.now = c.now;
        visit(r);
        ASSERT_EQ(probe.cursor.size(), 2u);
        EXPECT_EQ(probe.cursor[0], c.cursor);
        // Away from the cursor the mark shows: a dotted line, every third row.
        const bool marked = c.now && (c.cursor != 1 || *c.now == instantOfColumn(1, 0));
        EXPECT_EQ(nowMarkPixels(probe.screens[1], c.cursor) > 100, marked);
        EXPECT_EQ(nowMarkPixels(probe.screens[1], c.cursor + (c.cursor < 600 ? 5 : -5)), 0);
    }
}

// The status line reads out the column under the cursor once it moves: weekday and clock time
// as the readout box has them, the activity on the chart's 0-100 scale, and at a tide place the
// tide's height with its direction.
TEST_F(Keys, TheReadoutTellsTheActivityAndTheTide) {
    for (int i = 0; i < 14; ++i)
        key(CtrlRight); // column 141: 07:00 on Tuesday 21 June, 14 hours after 17:00 EDT
    text("P");
    text("\x1b");
    visit(request(concord(), 5, 21));
    ASSERT_EQ(probe.readouts.size(), 1u);
    EXPECT_THAT(probe.readouts[0], testing::MatchesRegex("Tue 07:00 \xFA activity [0-9]+"));

    probe = {};
    for (int i = 0; i < 14; ++i)
        key(CtrlRight);
    text("P");
    key(Right);
    text("P");
    text("\x1b");
    visit(request(doverPoint(), 5, 21));
    ASSERT_EQ(probe.readouts.size(), 2u);
    const std::regex tide("Tue 07:0([06]) \xFA activity ([0-9]+) \xFA tide (-?[0-9]+\\.[0-9]) ft "
                          "(rising|falling)");
    std::smatch first, second;
    ASSERT_TRUE(std::regex_match(probe.readouts[0], first, tide)) << probe.readouts[0];
    ASSERT_TRUE(std::regex_match(probe.readouts[1], second, tide)) << probe.readouts[1];
    // Six minutes on, the tide has gone the way the first readout said (or turned there).
    const double before = std::stod(first[3]), after = std::stod(second[3]);
    if (before != after) {
        EXPECT_EQ(first[4] == "rising", after > before);
    }
    EXPECT_GE(std::stoi(first[2]), 0);
    EXPECT_LE(std::stoi(first[2]), 100);

    // A tide station's readout is in the unit of its scale and names the datum.
    probe = {};
    key(Right);
    text("P");
    text("\x1b");
    chart::ChartRequest station = request(chart_test::stationPlace(8429489), 0, 1, 2027);
    station.units = tides::HeightUnit::Metres;
    visit(station);
    ASSERT_EQ(probe.readouts.size(), 1u);
    EXPECT_THAT(
        probe.readouts[0],
        testing::MatchesRegex(".* \xFA tide -?[0-9]+\\.[0-9][0-9] m MLLW (rising|falling)"));
}

TEST(CursorReadout, TextsAndScale) {
    chart::CursorReading reading;
    reading.weekday = 6;
    reading.clock = {6, 24};
    reading.activity = 72;
    EXPECT_EQ(chart::cursorReadoutText(reading), "Sat 06:24 \xFA activity 72");
    reading.tide_ft = 5.14f;
    reading.rising = true;
    EXPECT_EQ(chart::cursorReadoutText(reading),
              "Sat 06:24 \xFA activity 72 \xFA tide 5.1 ft rising");
    reading.tide_ft = -0.36f;
    reading.rising = false;
    EXPECT_EQ(chart::cursorReadoutText(reading),
              "Sat 06:24 \xFA activity 72 \xFA tide -0.4 ft falling");
    // A tide station's readout names the datum, in the unit of its scale.
    reading.namesDatum = true;
    EXPECT_EQ(chart::cursorReadoutText(reading),
              "Sat 06:24 \xFA activity 72 \xFA tide -0.4 ft MLLW falling");
    reading.tide_ft = 5.14f;
    reading.unit = tides::HeightUnit::Metres;
    EXPECT_EQ(chart::cursorReadoutText(reading),
              "Sat 06:24 \xFA activity 72 \xFA tide 1.57 m MLLW falling");
    // A current station's reading: the flood or the ebb and its speed, or slack water.
    reading.tide_ft.reset();
    const struct {
        float knots;
        const char* text;
    } currents[] = {
        { 2.34f, " \xFA flood 2.3 kn"},
        {-1.06f,   " \xFA ebb 1.1 kn"},
        { 0.04f,        " \xFA slack"},
        {-0.04f,        " \xFA slack"}
    };
    for (const auto& c : currents) {
        SCOPED_TRACE(c.knots);
        reading.current_kn = c.knots;
        EXPECT_EQ(chart::cursorReadoutText(reading),
                  std::string("Sat 06:24 \xFA activity 72") + c.text);
    }
    reading.current_kn.reset();

    // The "Best" axis: 0 at the curve's base, 100 at the scale's top (VGA: 366 rows up).
    const chart::ChartLayout& vga = chart::chartLayout(chart::ScreenClass::Rows480);
    const struct {
        float pixels;
        int activity;
    } scale[] = {
        {    0,   0},
        {  183,  50},
        {  366, 100},
        {73.2f,  20},
        {  -20,   0},
        {  500, 100}
    };
    for (const auto& c : scale)
        EXPECT_EQ(chart::activityOnScale(c.pixels, vga), c.activity) << c.pixels;

    const platform::Instant first = 1000000;
    EXPECT_EQ(chart::columnShowing(first, first), 1);
    EXPECT_EQ(chart::columnShowing(first, first + 359), 1);
    EXPECT_EQ(chart::columnShowing(first, first + 360), 2);
    EXPECT_EQ(chart::columnShowing(first, first + 636 * 360 + 359), 637);
    EXPECT_EQ(chart::columnShowing(first, first + 637 * 360), std::nullopt);
    EXPECT_EQ(chart::columnShowing(first, first - 1), std::nullopt);
}

TEST_F(Keys, CtrlArrowsMoveTenColumns) {
    for (int i = 0; i < 61; ++i)
        key(CtrlRight); // 611
    for (int i = 0; i < 9; ++i)
        key(Right); // 620
    key(CtrlRight);
    text("P");
    key(CtrlRight); // 630: no further
    text("P");
    for (int i = 0; i < 62; ++i)
        terminal::scriptExtended(terminal::scan::CtrlLeft); // down to 10, then stuck above 11
    text("P");
    text(" ");
    visit(request(concord(), 5, 21));
    EXPECT_EQ(probe.cursor, (std::vector<int>{630, 630, 10}));
}

TEST_F(Keys, ExclusiveOrCursorLeavesTheImageAsItWas) {
    text("P");
    key(Right);
    text("P");
    key(Right);
    key(Left);
    text("P");
    key(Left);
    text("P");
    text("\r");
    visit(request(concord(), 1, 10));
    ASSERT_EQ(probe.screens.size(), 4u);
    const Snapshot& before = probe.screens[0];
    const Snapshot& shown = probe.screens[1];
    EXPECT_EQ(shown, probe.screens[2]);
    // The cursor from 1 to 2 changed only those two columns between plotTop and curveBase, the
    // readout box and the status line; back at 1, only the status line differs from the start.
    const chart::ChartLayout& layout = chart::chartLayout(chart::ScreenClass::Rows480);
    const auto statusLine = [](int y) {
        const chart::ChartLayout& rows = chart::chartLayout(chart::ScreenClass::Rows480);
        return y >= rows.statusTop && y <= rows.statusBottom;
    };
    int changed = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            if (!statusLine(y)) {
                EXPECT_EQ(before.at(x, y), probe.screens[3].at(x, y)) << x << "," << y;
            }
            if (before.at(x, y) == shown.at(x, y))
                continue;
            const bool cursorLine =
                (x == 1 || x == 2) && y >= layout.plotTop && y <= layout.curveBase;
            const bool readout = y >= 18 && y <= 25 && x >= 639 - 66;
            EXPECT_TRUE(cursorLine || readout || statusLine(y)) << x << "," << y;
            changed += cursorLine ? 1 : 0;
        }
    EXPECT_GT(changed, 600);
}

TEST_F(Keys, OtherVersionRebuildsWithTheSameAstronomy) {
    text("P");
    text("t");
    text("P");
    text("T");
    text("P");
    text("q");
    visit(request(doverPoint(), 0, 1));
    EXPECT_EQ(probe.modes,
              (std::vector<ChartMode>{ChartMode::CoastalTide, ChartMode::CoastalSpecies,
                                      ChartMode::CoastalTide}));
    EXPECT_EQ(probe.astronomyDone, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(probe.screens[0], probe.screens[2]); // the same chart again
    EXPECT_NE(probe.screens[0], probe.screens[1]);
    EXPECT_FALSE(chart::chartState().astronomyDone);
    // The next visit starts from the place's plain version.
    text("P");
    text("x");
    visit(request(doverPoint(), 0, 1));
    EXPECT_EQ(probe.modes.back(), ChartMode::CoastalTide);
}

TEST_F(Keys, EveryOtherKeyOrAClickLeaves) {
    struct Row {
        const char* name;
        terminal::KeyPress key;
    };
    const Row rows[] = {
        {  "Esc",                  {27, false}},
        {"Enter",                  {13, false}},
        {"space",                 {' ', false}},
        {   "Up",   {terminal::scan::Up, true}},
        { "Down",                 {Down, true}},
        { "Home", {terminal::scan::Home, true}},
        {   "F1",   {terminal::scan::F1, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        terminal::scriptKeys(std::span(&row.key, 1));
        text("!"); // must stay unread
        visit(request(concord(), 5, 21));
        expectUnread('!');
        EXPECT_FALSE(graphics::graphicsOpen());
    }
    terminal::scriptMouse({terminal::mouse::LeftReleased, 1, 100, 100});
    text("!");
    visit(request(concord(), 5, 21));
    expectUnread('!');
}

TEST_F(Keys, MouseMovesTheCursorByItsMotion) {
    const terminal::MouseEvent moved{terminal::mouse::Moved, 0, 0, 0};
    terminal::scriptMouse(moved, {25, 3});
    text("P");
    terminal::scriptMouse(moved, {-25, 0}); // back to column 1
    text("P");
    terminal::scriptMouse(moved, {-1, 0}); // column 0: off the readout's range
    text("P");
    terminal::scriptMouse(moved, {-5, 0}); // beyond the chart, and back
    terminal::scriptMouse(moved, {5, 0});
    text("P");
    text("\x1b");
    visit(request(concord(), 5, 21));
    EXPECT_EQ(probe.cursor, (std::vector<int>{26, 1, 0, 0}));
    EXPECT_FALSE(readoutBlank(probe.screens[1]));
    EXPECT_TRUE(readoutBlank(probe.screens[2]));
    EXPECT_EQ(probe.screens[2], probe.screens[3]);
}

// Where the terminal reports the pointer's cell, the cursor goes to the column under the middle
// of that cell (the picture spans the 80 columns: column c shows pixels 8c to 8c + 7), the
// wheel does nothing, and a click leaves, wherever it is.
TEST_F(Keys, ThePointerPutsTheCursorOnTheColumnUnderIt) {
    using terminal::PointerAction;
    terminal::scriptPointer(PointerAction::Move, 10, 20);
    text("P");
    terminal::scriptPointer(PointerAction::WheelDown, 10, 20);
    terminal::scriptPointer(PointerAction::Move, 3, 79);
    text("P");
    terminal::scriptPointer(PointerAction::Move, 20, 0); // column 4
    text("P");
    terminal::scriptPointer(PointerAction::LeftClick, 12, 40);
    text("x");
    visit(request(concord(), 5, 21));
    EXPECT_EQ(probe.cursor, (std::vector<int>{164, 636, 4}));
    EXPECT_FALSE(readoutBlank(probe.screens[0]));
    expectUnread('x');
}

TEST_F(Keys, BreakKeyPropagatesAndDisarms) {
    key(Left);
    text("\x03");
    EXPECT_THROW(visit(request(concord(), 5, 21)), terminal::Break);
    EXPECT_FALSE(graphics::graphicsOpen());
    EXPECT_FALSE(chart::chartState().workingShown);
    EXPECT_TRUE(chart::chartState().timeTexts.empty());
    // Disarmed: a break key outside the chart is dropped.
    text("\x03");
    EXPECT_NO_THROW(terminal::keyWaiting());
}

TEST_F(Keys, BreakDuringTheRebuildStillForgetsTheAstronomy) {
    text("t\x03"); // noticed at the rebuild's first status line
    EXPECT_THROW(visit(request(concord(), 5, 21)), terminal::Break);
    EXPECT_FALSE(chart::chartState().astronomyDone);
    EXPECT_FALSE(graphics::graphicsOpen());
}

TEST_F(Keys, PrintingStaysOnTheChartOrLeaves) {
    probe.answers = {true, false};
    key(Right);
    text("P");  // printed: back to the keys
    key(Right); // the cursor still moves by exclusive-or after the printer's status messages
    key(Left);
    text("P"); // the printer's prompt said leave
    text("!");
    chart::PrinterAccess access = probe.access();
    const chart::PrinterAccess printer{[&] {
        const bool stay = access.printChart();
        chart::showStatus(chart::chartState(),
                          "Printer not ready"); // as the printer's messages do: copy mode
        chart::showStatus(chart::chartState(), chart::CompletionText);
        return stay;
    }};
    chart::visitChart(request(concord(), 5, 21), printer);
    ASSERT_EQ(probe.screens.size(), 2u);
    EXPECT_EQ(probe.cursor, (std::vector<int>{2, 2}));
    EXPECT_EQ(probe.screens[0], probe.screens[1]);
    expectUnread('!');
}

} // namespace
