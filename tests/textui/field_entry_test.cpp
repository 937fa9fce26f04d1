/*
 * Drives the text toolkit's number entry field from scripted keys, mouse events and pointer
 * actions, then checks the returned number, the caller's variable and the screen cells. The
 * fixture opens one framed window per test, and the helpers queue input for a field in it and read
 * that field back from the screen. Input must be queued before the entry call, because that call
 * consumes it until Enter, Esc or an equivalent click ends the entry. A script that runs out first
 * raises HeadlessInputExhausted, which several tests use to stop in mid-entry and inspect the
 * screen. The later tests attach a calendar through callbacks that share local variables with the
 * test body.
 */
#include "toolkit_fixture.h"

namespace {

using textui::Cell;
using toolkit_test::cellAt;
using toolkit_test::cursor;
using toolkit_test::rowBytes;

// A framed window with the field at inside row 0, column 5: screen row 11, columns 26 on.
constexpr int FieldRow = 11, FieldCol = 26;

class NumberField : public toolkit_test::Toolkit {
  protected:
    void SetUp() override {
        // The base fixture is set up before the window opens, and TearDown runs in reverse, so the
        // window is closed while the toolkit is still up.
        Toolkit::SetUp();
        window_ = textui::openWindow(10, 20, 12, 50, textui::frame::DoubleAcross);
    }
    void TearDown() override {
        textui::closeWindow(window_);
        Toolkit::TearDown();
    }
    // Queues the keys and runs one complete entry. An empty result means the user left with Esc;
    // otherwise the number is returned and also stored in value.
    std::optional<int> enter(const std::string& keys, int width, int& value, int min, int max,
                             int defaultValue) {
        platform::scriptText(keys);
        return textui::enterNumber(window_, 0, 5, width, value, min, max, defaultValue);
    }
    std::string field(int width) const {
        return rowBytes(FieldRow, FieldCol, FieldCol + width - 1);
    }
    int window_ = -1;
};

TEST_F(NumberField, TypedDigitsBackspaceAndDefault) {
    struct Case {
        const char* keys;
        int width;
        int result;
        const char* shown;
    };
    const Case cases[] = {
        {       "\r", 2, 15,  "15"}, // Enter alone keeps the default
        {      "7\r", 2,  7,  "7 "}, // the first digit blanks the default
        {    "123\r", 2, 12,  "12"}, // a third digit is refused
        {  "\b\b4\r", 2,  4,  "4 "}, // Backspace on an empty field does nothing
        {   "12\b\r", 2,  1,  "1 "}, // Backspace drops the last digit and blanks its cell
        {"12\b\b9\r", 3,  9, "9  "},
        {    "099\r", 3, 99, "099"},
        {      "x\r", 2, 15,  "15"}, // other keys are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Starts outside the 0 to 99 limits, so the later comparison proves that the call stored
        // the result, even when Enter merely accepts the default.
        int value = -5;
        const int bells = platform::bellCount();
        EXPECT_EQ(enter(c.keys, c.width, value, 0, 99, 15), c.result);
        EXPECT_EQ(value, c.result);
        EXPECT_EQ(field(c.width), c.shown);
        EXPECT_EQ(cellAt(FieldRow, FieldCol).attr, textui::FieldAttr);
        // The bell count accumulates, hence the difference. Only the refused third digit rings;
        // backspacing an empty field and typing x stay silent. The string_view makes this compare
        // characters rather than pointers.
        EXPECT_EQ(platform::bellCount() - bells, std::string_view(c.keys) == "123\r" ? 1 : 0);
    }
}

// The script has no Enter, so the exception leaves the screen as it stood after Backspace. Of the
// digits in columns 26 and 27, the second is blanked and the cursor rests on column 27.
TEST_F(NumberField, BackspaceLeavesTheCursorOnTheBlankedCell) {
    platform::scriptText("12\b");
    int entered = 0;
    EXPECT_THROW(textui::editNumberField(window_, 0, 5, 2, entered, 0),
                 platform::HeadlessInputExhausted);
    EXPECT_EQ(cursor(), std::make_pair(FieldRow, FieldCol + 1));
    EXPECT_EQ(cellAt(FieldRow, FieldCol + 1), (Cell{' ', textui::FieldAttr}));
}

TEST_F(NumberField, OutOfRangeAsksAgainFromTheDefault) {
    int value = 0;
    platform::scriptText("12\r");
    EXPECT_THROW(textui::enterNumber(window_, 0, 5, 2, value, 5, 10, 5),
                 platform::HeadlessInputExhausted);
    const std::string message = " Out of Range, Rekey ";
    // Centres the message on the bottom border, whose inner width is 29 columns. With 21
    // characters the offset is (29 - 21 + 3) / 2 = 5, so the text covers columns 25 to 45.
    const int col = 20 + (29 - static_cast<int>(message.size()) + 3) / 2;
    EXPECT_EQ(rowBytes(12, col, col + static_cast<int>(message.size()) - 1), message);
    EXPECT_EQ(field(2), "5 ") << "the second pass shows the default, not the rejected number";

    EXPECT_EQ(enter("12\r7\r", 2, value, 5, 10, 5), 7);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(rowBytes(12, 20, 23), "\xC0\xC4\xC4\xC4") << "the frame is single-line afterwards";
}

TEST_F(NumberField, EscLeavesTheValueAlone) {
    int value = 42;
    EXPECT_FALSE(enter("9\x1b", 2, value, 0, 99, 3).has_value());
    EXPECT_EQ(value, 42);
    // Releasing the right button with no digits typed counts as Esc too, and value is again left
    // untouched.
    platform::scriptMouse({platform::mouse::RightReleased, 0, 0, 0});
    EXPECT_FALSE(textui::enterNumber(window_, 0, 5, 2, value, 0, 99, 3).has_value());
    platform::scriptText("8");
    platform::scriptMouse({platform::mouse::LeftReleased, 0, 0, 0});
    EXPECT_EQ(textui::enterNumber(window_, 0, 5, 2, value, 0, 99, 3), 8) << "a click is Enter";
}

// No input is scripted, so an attempt to read a key would throw instead of returning 3. The
// snapshot of the whole screen shows that nothing is drawn either, yet value is still set.
TEST_F(NumberField, EqualLimitsTakeNoInput) {
    const std::vector<Cell> before = toolkit_test::screenCells();
    int value = 0;
    EXPECT_EQ(textui::enterNumber(window_, 0, 5, 2, value, 3, 3, 3), 3);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(toolkit_test::screenCells(), before);
}

TEST_F(NumberField, CalendarModeForwardsTheArrows) {
    std::vector<int> moves;
    int day = 10;
    int monthLength = 30;
    // The callbacks capture by reference, so the field sees the current day and month length at
    // each call, and the test can change them between entries.
    const textui::CalendarField calendar{[&](date::DayMove move) {
                                             const int direction = static_cast<int>(move);
                                             moves.push_back(direction);
                                             day += direction == 2   ? 1
                                                    : direction == 4 ? -1
                                                    : direction == 3 ? 7
                                                    : direction == 1 ? -7
                                                                     : 0;
                                         },
                                         [&] { return day; },
                                         [&] { return monthLength; },
                                         1,
                                         {},
                                         -1};
    int value = 0;
    platform::scriptExtended(textui::key::Up);
    platform::scriptExtended(textui::key::Right);
    platform::scriptExtended(textui::key::Down);
    platform::scriptExtended(textui::key::Left);
    platform::scriptExtended(textui::key::Down);
    platform::scriptText("\r");
    EXPECT_EQ(textui::enterNumber(window_, 0, 5, 2, value, 1, 31, 10, &calendar), 17);
    // The leading 0 is a call made before the first arrow, which leaves the day unchanged. The day
    // then runs 10, 3, 4, 11, 10, 17.
    EXPECT_EQ(moves, (std::vector<int>{0, 1, 2, 3, 4, 3}));
    EXPECT_EQ(value, 17);

    // The limit is the calendar's month length at the time of Enter.
    monthLength = 28;
    // Both numbers pass the max argument of 31 but exceed 28, so each is rejected and the third
    // pass runs out of input.
    platform::scriptText("30\r29\r");
    EXPECT_THROW(textui::enterNumber(window_, 0, 5, 2, value, 1, 31, 10, &calendar),
                 platform::HeadlessInputExhausted);
    monthLength = 31;
    platform::scriptText("31\r");
    EXPECT_EQ(textui::enterNumber(window_, 0, 5, 2, value, 1, 31, 10, &calendar), 31);
    // The day variable is still 17 from the arrows, since typing 31 did not move it; it takes
    // precedence over the default argument of 10.
    platform::scriptText("\r");
    EXPECT_EQ(textui::enterNumber(window_, 0, 5, 2, value, 1, 31, 10, &calendar), 17)
        << "Enter without digits takes the day the calendar shows";
}

TEST_F(NumberField, CalendarDayShownAfterARekeyIsTheOneEntered) {
    int day = 10;
    const textui::CalendarField calendar{
        [&](date::DayMove move) { day += move == date::DayMove::DayLater ? 1 : 0; },
        [&] { return day; },
        [] { return 30; },
        1,
        {},
        -1};
    int value = 0;
    // Right shows the 11th; 45 is out of range; the next pass shows the 11th again.
    platform::scriptExtended(textui::key::Right);
    // The first Enter submits 45 and is refused; the second, with no digits typed, accepts the 11
    // on show.
    platform::scriptText("45\r\r");
    EXPECT_EQ(textui::enterNumber(window_, 0, 5, 2, value, 1, 30, 10, &calendar), 11);

    // Digits typed before an arrow are replaced by the day the arrow moved to.
    platform::scriptText("2");
    platform::scriptExtended(textui::key::Right);
    platform::scriptText("\r");
    EXPECT_EQ(textui::enterNumber(window_, 0, 5, 2, value, 1, 30, 11, &calendar), 12);
}

} // namespace

// On a terminal that reports the pointer: a click on a day of the calendar takes it as typed
// and entered, elsewhere on the calendar a click does nothing, off it a click is Enter; the
// wheel moves the day a day a notch; movement moves nothing.
TEST_F(NumberField, CalendarModeTakesTheClickedDay) {
    using platform::PointerAction;
    // Covers rows 14 to 20 and columns 40 to 62, apart from the field's window, so a click can hit
    // a day, hit the calendar beside a day, or miss the calendar.
    const int calendarWindow = textui::openWindow(14, 40, 20, 62, textui::frame::Single);
    int day = 10;
    const textui::CalendarField calendar{
        [&](date::DayMove move) {
            day += move == date::DayMove::DayLater ? 1 : move == date::DayMove::DayEarlier ? -1 : 0;
        },
        [&] { return day; }, [] { return 30; }, 1,
        // Day 5 at row 16, columns 45-47.
        [](int row, int col) { return row == 16 && col >= 45 && col <= 47 ? 5 : 0; },
        calendarWindow};
    struct Step {
        PointerAction action;
        int row;
        int col;
    };
    struct Case {
        const char* name;
        const char* typed;
        std::vector<Step> steps;
        // Holds Enter where the steps should leave the entry open, and is empty where a click
        // should end it by itself.
        const char* after;
        std::optional<int> result; // nothing: Esc
    };
    // In the first wheel case the day goes 10, 11, 12, 11. In the second, the typed 2 is dropped
    // and the day goes from 10 to 9.
    const Case cases[] = {
        {        "a click on a day takes it","2",     {{PointerAction::LeftClick, 16, 46}},"",            5                                                                                            },
        {   "a click beside it does nothing",  "",     {{PointerAction::LeftClick, 16, 48}}, "\r",           10},
        {"a click off the calendar is Enter", "2",       {{PointerAction::LeftClick, 5, 5}},   "",            2},
        {          "the wheel moves the day",
         "", {{PointerAction::WheelDown, 0, 0},
 {PointerAction::WheelDown, 0, 0},
 {PointerAction::WheelUp, 0, 0}},
         "\r",           11                                                                                    },
        {"the wheel replaces what was typed", "2",         {{PointerAction::WheelUp, 0, 0}}, "\r",            9},
        {           "movement moves nothing",  "",          {{PointerAction::Move, 16, 46}}, "\r",           10},
        {             "a right click is Esc",  "",    {{PointerAction::RightClick, 16, 46}},   "", std::nullopt},
    };
    int away = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The callbacks share this variable across cases, so without the reset a wheel case would
        // shift the starting day of the next one.
        day = 10;
        // Each case first moves the pointer to a new column of row 0, away from the calendar and
        // from where the previous case left it.
        platform::scriptPointer(PointerAction::Move, 0, away++);
        platform::scriptText(c.typed);
        for (const Step& step : c.steps)
            platform::scriptPointer(step.action, step.row, step.col);
        platform::scriptText(c.after);
        int value = 0;
        EXPECT_EQ(textui::enterNumber(window_, 0, 5, 2, value, 1, 30, 10, &calendar), c.result);
        // Tells an ignored event from one taken as Enter. A click beside the day gives 10 either
        // way, but if it ended the entry, the scripted Enter would remain unread.
        EXPECT_EQ(platform::scriptedItemsLeft(), 0);
    }
    textui::closeWindow(calendarWindow);
}
