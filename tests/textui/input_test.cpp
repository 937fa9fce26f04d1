/*
 * Queues keystrokes, mouse reports and clicks on the headless platform and checks which key press
 * textui::readKey makes of them. Input is scripted first and then read in the same order, and the
 * argument of readKey decides whether mouse movement can become an arrow. Where input should give
 * no key, a character is queued behind it, so that its arrival shows the earlier input was passed
 * over. The base fixture installs the mouse before each test.
 */
#include "toolkit_fixture.h"

namespace {

using platform::MouseEvent;
namespace mouse = platform::mouse;
using textui::KeyPress;

KeyPress plain(int code) {
    return {code, false};
}
KeyPress extended(int code) {
    return {code, true};
}

class ReadKey : public toolkit_test::Toolkit {
  protected:
    // The pair is the distance moved, which is what readKey adds up; the position in the event
    // stays zero.
    static void move(int horizontal, int vertical) {
        platform::scriptMouse({mouse::Moved, 0, 0, 0}, {horizontal, vertical});
    }
    static void click(int condition) { platform::scriptMouse({condition, 0, 0, 0}); }
};

TEST_F(ReadKey, KeyboardKeysAndTheirExtendedFlag) {
    platform::scriptText("a");
    platform::scriptExtended(platform::scan::Up);
    EXPECT_EQ(textui::readKey(false), plain('a'));
    EXPECT_EQ(textui::readKey(false), extended(textui::key::Up));
}

// 31 on one axis is enough for an arrow. The last row moves 40 on both axes, where the horizontal
// one decides.
TEST_F(ReadKey, MovementPastThirtyMickeysGivesArrows) {
    struct Row {
        int horizontal;
        int vertical;
        int key;
    };
    constexpr Row rows[] = {
        {-31,   0,  textui::key::Left},
        { 31,   0, textui::key::Right},
        {  0, -31,    textui::key::Up},
        {  0,  31,  textui::key::Down},
        {-40,  40,  textui::key::Left}, // across wins over down
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // Each read starts its sums afresh: carried over, the first row's -31 and the second's 31
        // would cancel to 0 and give no arrow.
        move(row.horizontal, row.vertical);
        EXPECT_EQ(textui::readKey(true), extended(row.key));
    }
}

TEST_F(ReadKey, MovementAddsUpWithinOneCall) {
    // Neither 20 is enough alone, but together they make 40.
    move(20, 0);
    move(20, 0);
    EXPECT_EQ(textui::readKey(true).code, textui::key::Right);
    // The sums start again with the next call.
    move(20, 0);
    platform::scriptText("k");
    EXPECT_EQ(textui::readKey(true).code, 'k');
}

TEST_F(ReadKey, SlowMovementGivesNoKey) {
    // The sums are signed: they swing between 25 and 0 across and between -20 and 0 down, though
    // the mouse travels 150 and 120 in all.
    for (int i = 0; i < 6; ++i)
        move(i % 2 == 0 ? 25 : -25, i % 2 == 0 ? -20 : 20);
    platform::scriptText("x");
    EXPECT_EQ(textui::readKey(true), plain('x'));
}

TEST_F(ReadKey, MovementCountsOnlyWhenAsked) {
    move(100, 0);
    platform::scriptText("q");
    EXPECT_EQ(textui::readKey(false).code, 'q');
}

TEST_F(ReadKey, ClicksAreEnterAndEscWhenReleased) {
    click(mouse::LeftReleased);
    EXPECT_EQ(textui::readKey(false).code, textui::key::Enter);
    click(mouse::RightReleased);
    EXPECT_EQ(textui::readKey(true), plain(textui::key::Esc));
}

// The extended flag set for the arrow must not stick to the key press that follows.
TEST_F(ReadKey, ClickAfterAMouseArrowIsNotExtended) {
    move(0, 50);
    ASSERT_EQ(textui::readKey(true), extended(textui::key::Down));
    click(mouse::LeftReleased);
    EXPECT_EQ(textui::readKey(true), plain(textui::key::Enter));
}

TEST_F(ReadKey, OtherMouseEventsGiveNoKey) {
    click(mouse::MiddleReleased);
    // Movement and release in one event count as neither: the 60 gives no Right and the release no
    // Enter.
    platform::scriptMouse({mouse::Moved | mouse::LeftReleased, 0, 0, 0}, {60, 0});
    platform::scriptText("z");
    EXPECT_EQ(textui::readKey(true).code, 'z');
    EXPECT_EQ(textui::mouseEvent().conditionMask, 0) << "the readers clear the record";
}

TEST_F(ReadKey, WithoutAMouseInstalledNothingIsRecorded) {
    // Zero replaces the mask that SetUp installed, so the click leaves nothing to read before the
    // 'n'.
    textui::installMouse(0);
    click(mouse::LeftReleased);
    platform::scriptText("n");
    EXPECT_EQ(textui::readKey(true).code, 'n');
}

// Where the terminal reports the pointer's position, moving it is no key (it would make arrows
// across every cell it passes), the wheel is none either, and a left click is still Enter.
TEST_F(ReadKey, APointerThatShowsWhereItIsMakesNoArrows) {
    using platform::PointerAction;
    platform::scriptPointer(PointerAction::Move, 0, 0);
    platform::scriptPointer(PointerAction::Move, 24, 79);
    platform::scriptPointer(PointerAction::WheelDown, 24, 79);
    platform::scriptText("x");
    EXPECT_EQ(textui::readKey(true).code, 'x');
    platform::scriptPointer(PointerAction::LeftClick, 3, 3);
    EXPECT_EQ(textui::readKey(true), plain(textui::key::Enter));
    // Reading the Enter leaves the position of the click available.
    const platform::PointerPosition at = platform::pointerPosition();
    EXPECT_TRUE(at.known);
    EXPECT_EQ(std::make_pair(at.row, at.col), std::make_pair(3, 3));
}

TEST_F(ReadKey, RefusalToneSoundsTheBell) {
    // Only the difference is checked, so the count need not start at zero.
    const int before = platform::bellCount();
    textui::refusalTone();
    EXPECT_EQ(platform::bellCount(), before + 1);
}

} // namespace
