#include "terminal/headless.h"
#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using platform::KeyPress;

class Headless : public ::testing::Test {
  protected:
    void SetUp() override { platform::startHeadless(); }
    void TearDown() override { platform::stopHeadless(); }
};

TEST_F(Headless, KeysComeInScriptOrderThenInputRunsOut) {
    platform::scriptText("a\r");
    platform::scriptExtended(platform::scan::Up);
    const std::array<KeyPress, 1> more = {{{27, false}}};
    platform::scriptKeys(more);
    EXPECT_EQ(platform::scriptedItemsLeft(), 4);

    struct Expect {
        int code;
        bool extended;
    };
    constexpr Expect expected[] = {
        {'a', false},
        { 13, false},
        { 72,  true},
        { 27, false}
    };
    for (const auto& e : expected) {
        const KeyPress key = platform::readKeyPress();
        EXPECT_EQ(key.code, e.code);
        EXPECT_EQ(key.extended, e.extended);
    }
    EXPECT_FALSE(platform::keyWaiting());
    EXPECT_THROW(platform::readKeyPress(), platform::HeadlessInputExhausted);
    EXPECT_THROW(platform::waitForInput(-1), platform::HeadlessInputExhausted);
}

TEST_F(Headless, ScreenRowsReadAsUnicodeAndAttributesStayInVideoMemory) {
    auto video = platform::videoMemory();
    video[0] = {0xC9, 0x1E};
    video[1] = {0xCD, 0x1E};
    video[2] = {0x04, 0x4E};
    video[79] = {'Z', 0x07};
    EXPECT_EQ(platform::screenRowText(0), "╔═♦" + std::string(76, ' ') + "Z");
    EXPECT_EQ(platform::videoMemory()[2].attr, 0x4E);
    EXPECT_EQ(platform::screenText().size(), 25U);
    EXPECT_EQ(platform::videoMode(), 3);
    platform::startHeadless(false);
    EXPECT_EQ(platform::videoMode(), 7);
    EXPECT_EQ(platform::screenRowText(0), std::string(80, ' ')) << "a fresh start blanks it";
}

TEST_F(Headless, BreakKeyThrowsOnlyWhenArmed) {
    platform::scriptText("\x03x\x03y");
    EXPECT_TRUE(platform::keyWaiting());
    EXPECT_EQ(platform::readKeyPress().code, 'x') << "a disarmed Ctrl-C is dropped";
    platform::setBreakHandling(true);
    EXPECT_THROW(platform::keyWaiting(), platform::Break);
    EXPECT_EQ(platform::readKeyPress().code, 'y');
}

TEST_F(Headless, ClickAndKeyAreSeparateReads) {
    platform::resetMouse();
    platform::setMouseEventMask(0x55);
    platform::scriptMouse({platform::mouse::LeftReleased, 0, 80, 40});
    platform::scriptText("k");
    // The first wait delivers the click; a poll in the same pass does not take the key.
    platform::waitForInput(-1);
    EXPECT_EQ(platform::takeMouseEvent().conditionMask, platform::mouse::LeftReleased);
    EXPECT_FALSE(platform::keyWaiting());
    platform::waitForInput(-1);
    EXPECT_TRUE(platform::keyWaiting());
    EXPECT_EQ(platform::readKeyPress().code, 'k');
}

// A wait for a key goes on past mouse events and wheel notches (which would otherwise end every
// wait at once) and leaves them for the next reader of the mouse.
TEST_F(Headless, AKeyWaitGoesOnPastTheMouse) {
    platform::resetMouse();
    platform::setMouseEventMask(0x55);
    platform::scriptPointer(platform::PointerAction::WheelDown, 3, 4);
    platform::scriptPointer(platform::PointerAction::Move, 5, 6);
    platform::scriptText("k");
    EXPECT_EQ(platform::readKeyPress().code, 'k');
    EXPECT_EQ(platform::takeMouseEvent().conditionMask, platform::mouse::Moved);
    EXPECT_EQ(platform::readWheelSteps(), 1);
    EXPECT_EQ(platform::pointerPosition().col, 6);
}

// A click can be seen waiting without taking it (the chart's print report ends on one and
// leaves it for the chart); a movement is no click.
TEST_F(Headless, AClickWaitsForWhoeverTakesIt) {
    platform::resetMouse();
    platform::setMouseEventMask(0x55);
    EXPECT_FALSE(platform::clickWaiting());
    platform::scriptPointer(platform::PointerAction::Move, 5, 6);
    platform::waitForInput(-1);
    EXPECT_FALSE(platform::clickWaiting());
    EXPECT_EQ(platform::takeMouseEvent().conditionMask, platform::mouse::Moved);
    platform::scriptPointer(platform::PointerAction::LeftClick, 5, 6);
    platform::waitForInput(-1);
    EXPECT_TRUE(platform::clickWaiting());
    EXPECT_TRUE(platform::clickWaiting()) << "looking takes nothing";
    EXPECT_EQ(platform::takeMouseEvent().conditionMask, platform::mouse::LeftReleased);
    EXPECT_FALSE(platform::clickWaiting());
    platform::scriptPointer(platform::PointerAction::RightClick, 5, 6);
    platform::waitForInput(-1);
    EXPECT_TRUE(platform::clickWaiting());
}

TEST_F(Headless, MouseEventsFollowTheMaskAndMotionAccumulates) {
    platform::scriptMouse({platform::mouse::Moved, 0, 8, 8}, {20, -5});
    platform::scriptMouse({platform::mouse::RightReleased, 0, 8, 8}, {15, 0});
    platform::waitForInput(-1);
    platform::waitForInput(-1);
    EXPECT_EQ(platform::takeMouseEvent().conditionMask, 0) << "no driver reset yet";
    EXPECT_EQ(platform::readMouseMotion().horizontal, 0);

    platform::resetMouse();
    platform::setMouseEventMask(platform::mouse::RightReleased);
    platform::scriptMouse({platform::mouse::Moved, 0, 16, 8}, {20, -5});
    platform::scriptMouse({platform::mouse::RightReleased, 0, 16, 8}, {15, 0});
    platform::waitForInput(-1);
    EXPECT_EQ(platform::takeMouseEvent().conditionMask, 0) << "moves are not asked for";
    platform::waitForInput(-1);
    const auto event = platform::takeMouseEvent();
    EXPECT_EQ(event.conditionMask, platform::mouse::RightReleased);
    EXPECT_EQ(event.x, 16);
    const auto motion = platform::readMouseMotion();
    EXPECT_EQ(motion.horizontal, 35);
    EXPECT_EQ(motion.vertical, -5);
    EXPECT_EQ(platform::readMouseMotion().horizontal, 0) << "reading clears the counters";
}

TEST_F(Headless, QuitSignalAnswersEscThenGivesUp) {
    platform::scriptQuitSignal();
    platform::waitForInput(-1);
    EXPECT_TRUE(platform::keyWaiting());
    for (int i = 0; i < platform::QuitEscLimit; ++i)
        ASSERT_EQ(platform::readKeyPress().code, 27);
    EXPECT_THROW(platform::readKeyPress(), platform::Quit);
}

TEST_F(Headless, ScrollRectangleMovesAndBlanks) {
    auto video = platform::videoMemory();
    for (int row = 0; row < 4; ++row)
        video[static_cast<std::size_t>(row * 80 + 1)] = {static_cast<std::uint8_t>('0' + row), 7};
    platform::scrollRectangle(0, 1, 3, 1, false, 1, 0x1E);
    EXPECT_EQ(video[1].ch, '1');
    EXPECT_EQ(video[2 * 80 + 1].ch, '3');
    EXPECT_EQ(video[3 * 80 + 1], (platform::Cell{' ', 0x1E}));
    platform::scrollRectangle(0, 1, 3, 1, true, 2, 0x70);
    EXPECT_EQ(video[1], (platform::Cell{' ', 0x70}));
    EXPECT_EQ(video[2 * 80 + 1].ch, '1');
    platform::scrollRectangle(0, 0, 24, 79, false, 0, 0x07);
    EXPECT_EQ(platform::screenRowText(2), std::string(80, ' '));
}

TEST_F(Headless, PicturesAndQueriesAreRecorded) {
    platform::scriptTerminalReply("\x1b[?62;4c");
    EXPECT_EQ(platform::queryTerminal("\x1b[c", 'c', 100), "\x1b[?62;4c");
    EXPECT_EQ(platform::queryTerminal("\x1b[c", 'c', 100), "");
    platform::writeTerminal("img");
    EXPECT_EQ(platform::takeTerminalOutput(), "\x1b[c\x1b[cimg");
    platform::startTone(33000);
    EXPECT_EQ(platform::bellCount(), 1);
    EXPECT_TRUE(platform::headless());
}

} // namespace
