/*
 * Checks the headless terminal that other tests build on: scripted keys, mouse events, signals and
 * replies go in, and screen cells, recorded output and counters come out. Scripted items queue up
 * in order and take effect when the code under test waits, polls or reads. Mouse events also need
 * resetMouse and an event mask before they are delivered. Each test starts and stops the headless
 * terminal through the fixture, so script and screen do not carry over from one to the next.
 */
#include "terminal/headless.h"
#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using terminal::KeyPress;

class Headless : public ::testing::Test {
  protected:
    void SetUp() override { terminal::startHeadless(); }
    void TearDown() override { terminal::stopHeadless(); }
};

TEST_F(Headless, KeysComeInScriptOrderThenInputRunsOut) {
    terminal::scriptText("a\r");
    terminal::scriptExtended(terminal::scan::Up);
    const std::array<KeyPress, 1> more = {{{27, false}}};
    terminal::scriptKeys(more);
    // Each character of a text is an item of its own: two from the text, one extended key and one
    // from the array.
    EXPECT_EQ(terminal::scriptedItemsLeft(), 4);

    struct Expect {
        int code;
        bool extended;
    };
    // An extended key carries a scan code, so the flag is needed to tell Up (72) from the letter
    // H, which has the same number.
    constexpr Expect expected[] = {
        {'a', false},
        { 13, false},
        { 72,  true},
        { 27, false}
    };
    for (const auto& e : expected) {
        const KeyPress key = terminal::readKeyPress();
        EXPECT_EQ(key.code, e.code);
        EXPECT_EQ(key.extended, e.extended);
    }
    EXPECT_FALSE(terminal::keyWaiting());
    // An empty script throws instead of blocking, so a test that asks for too much input fails
    // rather than hangs.
    EXPECT_THROW(terminal::readKeyPress(), terminal::HeadlessInputExhausted);
    EXPECT_THROW(terminal::waitForInput(-1), terminal::HeadlessInputExhausted);
}

TEST_F(Headless, ScreenRowsReadAsUnicodeAndAttributesStayInVideoMemory) {
    auto video = terminal::videoMemory();
    video[0] = {0xC9, 0x1E};
    video[1] = {0xCD, 0x1E};
    video[2] = {0x04, 0x4E};
    video[79] = {'Z', 0x07};
    // Code page 437 bytes come back as UTF-8: 0xC9, 0xCD and 0x04 become the three symbols. Three
    // cells, 76 blanks and the Z make up the 80 columns.
    EXPECT_EQ(terminal::screenRowText(0), "╔═♦" + std::string(76, ' ') + "Z");
    EXPECT_EQ(terminal::videoMemory()[2].attr, 0x4E);
    EXPECT_EQ(terminal::screenText().size(), 25U);
    EXPECT_EQ(terminal::videoMode(), 3);
    // Passing false selects mode 7, the PC's monochrome text mode, in place of colour mode 3.
    // Starting again without a stop is allowed and clears the screen.
    terminal::startHeadless(false);
    EXPECT_EQ(terminal::videoMode(), 7);
    EXPECT_EQ(terminal::screenRowText(0), std::string(80, ' ')) << "a fresh start blanks it";
}

TEST_F(Headless, BreakKeyThrowsOnlyWhenArmed) {
    terminal::scriptText("\x03x\x03y");
    // Polling discards the first Ctrl-C and finds the x behind it.
    EXPECT_TRUE(terminal::keyWaiting());
    EXPECT_EQ(terminal::readKeyPress().code, 'x') << "a disarmed Ctrl-C is dropped";
    terminal::setBreakHandling(true);
    // Once armed, even a poll throws when it reaches the second Ctrl-C. The throw uses that key
    // up, so the next read gets y.
    EXPECT_THROW(terminal::keyWaiting(), terminal::Break);
    EXPECT_EQ(terminal::readKeyPress().code, 'y');
}

TEST_F(Headless, ClickAndKeyAreSeparateReads) {
    terminal::resetMouse();
    // This mask lets through moves and both left and right releases, the events the tests here
    // take.
    terminal::setMouseEventMask(0x55);
    terminal::scriptMouse({terminal::mouse::LeftReleased, 0, 80, 40});
    terminal::scriptText("k");
    // The first wait delivers the click; a poll in the same pass does not take the key.
    terminal::waitForInput(-1);
    EXPECT_EQ(terminal::takeMouseEvent().conditionMask, terminal::mouse::LeftReleased);
    EXPECT_FALSE(terminal::keyWaiting());
    terminal::waitForInput(-1);
    EXPECT_TRUE(terminal::keyWaiting());
    EXPECT_EQ(terminal::readKeyPress().code, 'k');
}

// A wait for a key goes on past mouse events and wheel notches (which would otherwise end every
// wait at once) and leaves them for the next reader of the mouse.
TEST_F(Headless, AKeyWaitGoesOnPastTheMouse) {
    terminal::resetMouse();
    terminal::setMouseEventMask(0x55);
    terminal::scriptPointer(terminal::PointerAction::WheelDown, 3, 4);
    terminal::scriptPointer(terminal::PointerAction::Move, 5, 6);
    terminal::scriptText("k");
    EXPECT_EQ(terminal::readKeyPress().code, 'k');
    // The wheel notch came first in the script, but it is counted apart from the events, so the
    // first event taken is the move.
    EXPECT_EQ(terminal::takeMouseEvent().conditionMask, terminal::mouse::Moved);
    EXPECT_EQ(terminal::readWheelSteps(), 1);
    // The pointer stands where the later move put it, column 6, not at the notch's column 4.
    EXPECT_EQ(terminal::pointerPosition().col, 6);
}

// A click can be seen waiting without taking it (the chart's print report ends on one and
// leaves it for the chart); a movement is no click.
TEST_F(Headless, AClickWaitsForWhoeverTakesIt) {
    terminal::resetMouse();
    terminal::setMouseEventMask(0x55);
    EXPECT_FALSE(terminal::clickWaiting());
    terminal::scriptPointer(terminal::PointerAction::Move, 5, 6);
    // Scripting an event does not deliver it; a wait has to bring it in before it can be seen or
    // taken.
    terminal::waitForInput(-1);
    EXPECT_FALSE(terminal::clickWaiting());
    EXPECT_EQ(terminal::takeMouseEvent().conditionMask, terminal::mouse::Moved);
    terminal::scriptPointer(terminal::PointerAction::LeftClick, 5, 6);
    terminal::waitForInput(-1);
    EXPECT_TRUE(terminal::clickWaiting());
    EXPECT_TRUE(terminal::clickWaiting()) << "looking takes nothing";
    EXPECT_EQ(terminal::takeMouseEvent().conditionMask, terminal::mouse::LeftReleased);
    EXPECT_FALSE(terminal::clickWaiting());
    terminal::scriptPointer(terminal::PointerAction::RightClick, 5, 6);
    terminal::waitForInput(-1);
    EXPECT_TRUE(terminal::clickWaiting());
}

TEST_F(Headless, MouseEventsFollowTheMaskAndMotionAccumulates) {
    terminal::scriptMouse({terminal::mouse::Moved, 0, 8, 8}, {20, -5});
    terminal::scriptMouse({terminal::mouse::RightReleased, 0, 8, 8}, {15, 0});
    // Two waits use up both scripted events, yet neither an event nor motion is recorded.
    terminal::waitForInput(-1);
    terminal::waitForInput(-1);
    EXPECT_EQ(terminal::takeMouseEvent().conditionMask, 0) << "no driver reset yet";
    EXPECT_EQ(terminal::readMouseMotion().horizontal, 0);

    terminal::resetMouse();
    terminal::setMouseEventMask(terminal::mouse::RightReleased);
    terminal::scriptMouse({terminal::mouse::Moved, 0, 16, 8}, {20, -5});
    terminal::scriptMouse({terminal::mouse::RightReleased, 0, 16, 8}, {15, 0});
    terminal::waitForInput(-1);
    // A condition mask of 0 means there is no event to take.
    EXPECT_EQ(terminal::takeMouseEvent().conditionMask, 0) << "moves are not asked for";
    terminal::waitForInput(-1);
    const auto event = terminal::takeMouseEvent();
    EXPECT_EQ(event.conditionMask, terminal::mouse::RightReleased);
    EXPECT_EQ(event.x, 16);
    const auto motion = terminal::readMouseMotion();
    // Motion adds up even for the move the mask held back: 20 + 15 = 35 across and -5 + 0 = -5
    // down.
    EXPECT_EQ(motion.horizontal, 35);
    EXPECT_EQ(motion.vertical, -5);
    EXPECT_EQ(terminal::readMouseMotion().horizontal, 0) << "reading clears the counters";
}

TEST_F(Headless, QuitSignalAnswersEscThenGivesUp) {
    terminal::scriptQuitSignal();
    terminal::waitForInput(-1);
    EXPECT_TRUE(terminal::keyWaiting());
    // One quit signal keeps answering reads with Esc, giving nested screens the chance to close
    // one by one. After QuitEscLimit of them the next read throws Quit, which ends code that
    // ignores Esc.
    for (int i = 0; i < terminal::QuitEscLimit; ++i)
        ASSERT_EQ(terminal::readKeyPress().code, 27);
    EXPECT_THROW(terminal::readKeyPress(), terminal::Quit);
}

TEST_F(Headless, ScrollRectangleMovesAndBlanks) {
    auto video = terminal::videoMemory();
    // Column 1 of rows 0 to 3 holds 0, 1, 2, 3.
    for (int row = 0; row < 4; ++row)
        video[static_cast<std::size_t>(row * 80 + 1)] = {static_cast<std::uint8_t>('0' + row), 7};
    // Up by one leaves 1, 2, 3 and a blank; the vacated row takes the attribute passed in.
    terminal::scrollRectangle(0, 1, 3, 1, false, 1, 0x1E);
    EXPECT_EQ(video[1].ch, '1');
    EXPECT_EQ(video[2 * 80 + 1].ch, '3');
    EXPECT_EQ(video[3 * 80 + 1], (terminal::Cell{' ', 0x1E}));
    // Down by two then gives two blanks followed by 1 and 2, so row 2 holds the 1.
    terminal::scrollRectangle(0, 1, 3, 1, true, 2, 0x70);
    EXPECT_EQ(video[1], (terminal::Cell{' ', 0x70}));
    EXPECT_EQ(video[2 * 80 + 1].ch, '1');
    // A count of 0 blanks the whole rectangle instead of moving it.
    terminal::scrollRectangle(0, 0, 24, 79, false, 0, 0x07);
    EXPECT_EQ(terminal::screenRowText(2), std::string(80, ' '));
}

TEST_F(Headless, PicturesAndQueriesAreRecorded) {
    terminal::scriptTerminalReply("\x1b[?62;4c");
    EXPECT_EQ(terminal::queryTerminal("\x1b[c", 'c', 100), "\x1b[?62;4c");
    // The scripted reply was used up by the first query, so the second gets an empty string.
    EXPECT_EQ(terminal::queryTerminal("\x1b[c", 'c', 100), "");
    terminal::writeTerminal("img");
    // Queries and plain writes land in one record, in the order they were sent.
    EXPECT_EQ(terminal::takeTerminalOutput(), "\x1b[c\x1b[cimg");
    // In headless mode a tone is counted as a bell.
    terminal::startTone(33000);
    EXPECT_EQ(terminal::bellCount(), 1);
    EXPECT_TRUE(terminal::headless());
}

} // namespace
