#include "chart_fixture.h"

namespace {

using chart::ChartMode;
using chart_test::concord;
using chart_test::doverPoint;
using chart_test::request;
using chart_test::Snapshot;
using platform::scan::CtrlRight;
using platform::scan::Down;
using platform::scan::Left;
using platform::scan::Right;

// What the chart looked like each time 'P' sent it to the "printer".
struct Probe {
    std::vector<Snapshot> screens;
    std::vector<int> cursor;
    std::vector<ChartMode> modes;
    std::vector<bool> astronomyDone;
    std::vector<bool> answers; // of the print action in turn (false: leave); then true

    chart::PrinterAccess access() {
        return {[this] {
            screens.push_back(chart_test::snapshot());
            cursor.push_back(chart::chartState().cursorColumn);
            modes.push_back(chart::chartState().mode);
            astronomyDone.push_back(chart::chartState().astronomyDone);
            const std::size_t i = screens.size() - 1;
            return i < answers.size() ? answers[i] : true;
        }};
    }
};

class Keys : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::startHeadless();
        platform::resetMouse();
        platform::setMouseEventMask(0x55); // moves and the three button releases, as the shell
        platform::setAdapterOverride(platform::Adapter::Vga);
    }
    // The key after the one that left the chart is still there to read.
    static void expectUnread(char code) { EXPECT_EQ(platform::readKeyPress().code, code); }
    void TearDown() override {
        platform::setAdapterOverride(std::nullopt);
        platform::stopHeadless();
    }
    chart::ChartOutcome visit(const chart::ChartRequest& r) {
        return chart::visitChart(r, probe.access());
    }
    static void key(int scanCode) { platform::scriptExtended(scanCode); }
    static void text(const char* keys) { platform::scriptText(keys); }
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

TEST_F(Keys, CursorMovesWithinItsLimits) {
    text("P");
    key(Right); // at 638 already: nothing
    text("P");
    key(Left);
    text("P");
    for (int i = 0; i < 2; ++i)
        key(Left);
    for (int i = 0; i < 5; ++i)
        key(CtrlRight); // 635 -> stays: needs a column below 628
    text("P");
    text("\x1b");
    EXPECT_TRUE(visit(request(concord(), 5, 21)).ok());
    EXPECT_EQ(probe.cursor, (std::vector<int>{638, 638, 637, 635}));
    EXPECT_TRUE(readoutBlank(probe.screens[1]));
    EXPECT_FALSE(readoutBlank(probe.screens[2])); // 637 shows its time
    EXPECT_EQ(platform::graphicsOpen(), false);
}

TEST_F(Keys, CtrlArrowsMoveTenColumns) {
    for (int i = 0; i < 18; ++i)
        key(Left); // 620
    key(CtrlRight);
    text("P");
    key(CtrlRight); // 630: no further
    text("P");
    for (int i = 0; i < 62; ++i)
        platform::scriptExtended(platform::scan::CtrlLeft); // down to 10, then stuck above 11
    text("P");
    text(" ");
    visit(request(concord(), 5, 21));
    EXPECT_EQ(probe.cursor, (std::vector<int>{630, 630, 10}));
}

TEST_F(Keys, ExclusiveOrCursorLeavesTheImageAsItWas) {
    text("P");
    key(Left);
    text("P");
    key(Left);
    key(Right);
    text("P");
    text("\r");
    visit(request(concord(), 1, 10));
    ASSERT_EQ(probe.screens.size(), 3u);
    const Snapshot& before = probe.screens[0];
    const Snapshot& shown = probe.screens[1];
    EXPECT_EQ(shown, probe.screens[2]);
    // The cursor at 637 changed only its own column between plotTop and curveBase and the
    // readout box.
    const chart::ChartLayout& layout = chart::chartLayout(chart::ScreenClass::Rows480);
    int changed = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            if (before.at(x, y) == shown.at(x, y))
                continue;
            const bool cursorLine = x == 637 && y >= layout.plotTop && y <= layout.curveBase;
            const bool readout = y >= 18 && y <= 25 && x >= 639 - 66;
            EXPECT_TRUE(cursorLine || readout) << x << "," << y;
            changed += cursorLine ? 1 : 0;
        }
    EXPECT_GT(changed, 300);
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
        platform::KeyPress key;
    };
    const Row rows[] = {
        {  "Esc",                  {27, false}},
        {"Enter",                  {13, false}},
        {"space",                 {' ', false}},
        {   "Up",   {platform::scan::Up, true}},
        { "Down",                 {Down, true}},
        { "Home", {platform::scan::Home, true}},
        {   "F1",   {platform::scan::F1, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::scriptKeys(std::span(&row.key, 1));
        text("!"); // must stay unread
        visit(request(concord(), 5, 21));
        expectUnread('!');
        EXPECT_FALSE(platform::graphicsOpen());
    }
    platform::scriptMouse({platform::mouse::LeftReleased, 1, 100, 100});
    text("!");
    visit(request(concord(), 5, 21));
    expectUnread('!');
}

TEST_F(Keys, MouseMovesTheCursorByItsMotion) {
    const platform::MouseEvent moved{platform::mouse::Moved, 0, 0, 0};
    platform::scriptMouse(moved, {-25, 3});
    text("P");
    platform::scriptMouse(moved, {-612, 0}); // to column 1
    text("P");
    platform::scriptMouse(moved, {-1, 0}); // column 0: off the readout's range
    text("P");
    platform::scriptMouse(moved, {-5, 0}); // beyond the chart, and back
    platform::scriptMouse(moved, {5, 0});
    text("P");
    text("\x1b");
    visit(request(concord(), 5, 21));
    EXPECT_EQ(probe.cursor, (std::vector<int>{613, 1, 0, 0}));
    EXPECT_FALSE(readoutBlank(probe.screens[1]));
    EXPECT_TRUE(readoutBlank(probe.screens[2]));
    EXPECT_EQ(probe.screens[2], probe.screens[3]);
}

// Where the terminal reports the pointer's cell, the cursor goes to the column under the middle
// of that cell (the picture spans the 80 columns: column c shows pixels 8c to 8c + 7), the
// wheel does nothing, and a click leaves, wherever it is.
TEST_F(Keys, ThePointerPutsTheCursorOnTheColumnUnderIt) {
    using platform::PointerAction;
    platform::scriptPointer(PointerAction::Move, 10, 20);
    text("P");
    platform::scriptPointer(PointerAction::WheelDown, 10, 20);
    platform::scriptPointer(PointerAction::Move, 3, 79);
    text("P");
    platform::scriptPointer(PointerAction::Move, 20, 0); // column 4
    text("P");
    platform::scriptPointer(PointerAction::LeftClick, 12, 40);
    text("x");
    visit(request(concord(), 5, 21));
    EXPECT_EQ(probe.cursor, (std::vector<int>{164, 636, 4}));
    EXPECT_FALSE(readoutBlank(probe.screens[0]));
    expectUnread('x');
}

TEST_F(Keys, BreakKeyPropagatesAndDisarms) {
    key(Left);
    text("\x03");
    EXPECT_THROW(visit(request(concord(), 5, 21)), platform::Break);
    EXPECT_FALSE(platform::graphicsOpen());
    EXPECT_FALSE(chart::chartState().workingShown);
    EXPECT_TRUE(chart::chartState().timeTexts.empty());
    // Disarmed: a break key outside the chart is dropped.
    text("\x03");
    EXPECT_NO_THROW(platform::keyWaiting());
}

TEST_F(Keys, BreakDuringTheRebuildStillForgetsTheAstronomy) {
    text("t\x03"); // noticed at the rebuild's first status line
    EXPECT_THROW(visit(request(concord(), 5, 21)), platform::Break);
    EXPECT_FALSE(chart::chartState().astronomyDone);
    EXPECT_FALSE(platform::graphicsOpen());
}

TEST_F(Keys, PrintingStaysOnTheChartOrLeaves) {
    probe.answers = {true, false};
    key(Left);
    text("P"); // printed: back to the keys
    key(Left); // the cursor still moves by exclusive-or after the printer's status messages
    key(Right);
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
    EXPECT_EQ(probe.cursor, (std::vector<int>{637, 637}));
    EXPECT_EQ(probe.screens[0], probe.screens[1]);
    expectUnread('!');
}

} // namespace
