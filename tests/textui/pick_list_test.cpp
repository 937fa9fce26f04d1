/*
 * Opens pick lists on the headless screen, feeds them scripted input and checks both the value
 * runPickList returns and what the screen shows afterwards. All input has to be queued before the
 * run, because the run reads until something chooses an item or leaves the list. Where a test also
 * expects no scripted items left, it proves that the run did not end too early. The fixture's list
 * is shared by the tests through its handle, and further lists are closed by the test that opens
 * them.
 */
#include "toolkit_fixture.h"

#include <array>
#include <string_view>

namespace {

using textui::Cell;
using toolkit_test::cellAt;
using toolkit_test::cursor;
using toolkit_test::rowBytes;
namespace mouse = terminal::mouse;

// These must equal the colours that the base fixture passes to setPickColours, or the attribute
// checks fail.
constexpr std::uint8_t Item = 0x1F, Frame = 0x71, Highlight = 0x31;
// The top left corner of the frame; the first item is one row below it and one column to the
// right.
constexpr int Row = 4, Col = 10;

// A framed list of three short items whose second cannot be chosen.
class PickLists : public toolkit_test::Toolkit {
  protected:
    // The base goes first, since it starts the screen and sets the colours the list is drawn in.
    void SetUp() override {
        Toolkit::SetUp();
        list_ = textui::openPickList(Row, Col, "Pick", Items, textui::frame::Single);
        // Handles start at 0, and a list that cannot be opened gives -1.
        ASSERT_GE(list_, 0);
    }
    // The list is closed before the base runs, because the base expects no window to be open.
    void TearDown() override {
        textui::closePickList(list_);
        Toolkit::TearDown();
    }
    // The attribute item i is drawn in (at the letter's cell).
    static std::uint8_t itemAttr(int i) { return cellAt(Row + 1 + i, Col + 2).attr; }

    // The leading '#' marks the item as unselectable and is not drawn.
    static constexpr std::array<std::string_view, 3> Items = {"One", "#Two", "Three"};
    int list_ = -1;
};

// The inside is 20 columns although the longest line, " C. Three", needs only 9, so short lists
// share a minimum width. The frame adds a column on each side, which puts the right edge at Col +
// 21, and three items between two frame rows put the bottom at Row + 4.
TEST_F(PickLists, LayoutLettersAndWidth) {
    const textui::TextWindow* w = textui::findWindow(textui::findPickList(list_)->window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textui::windowLastColumn(textui::findPickList(list_)->window) + 1, 20);
    EXPECT_EQ(std::make_pair(w->bottom, w->right), std::make_pair(Row + 4, Col + 21));
    EXPECT_EQ(rowBytes(Row + 1, Col + 1, Col + 20), " A. One" + std::string(13, ' '));
    EXPECT_EQ(rowBytes(Row + 2, Col + 1, Col + 20), " B. Two" + std::string(13, ' '));
    EXPECT_EQ(rowBytes(Row + 3, Col + 1, Col + 20), " C. Three" + std::string(11, ' '));
    // An unselectable item looks like any other; only its behaviour differs.
    EXPECT_EQ(itemAttr(1), Item);
    EXPECT_EQ(cellAt(Row, Col).attr, Frame);
    // The title is centred in the full width of 22: 22 - 4 leaves 18 columns, 9 on each side.
    EXPECT_EQ(rowBytes(Row, Col + 9, Col + 12), "Pick");
    EXPECT_EQ(cellAt(Row + 5, Col + 5).attr, 0x07) << "a shadow below";
}

// Each case starts on item 0. Letters work in either case and choose at once without Enter, while
// the letter of the unselectable item neither chooses nor moves the highlight.
TEST_F(PickLists, KeysAndTheUnselectableItem) {
    struct Case {
        const char* name;
        std::vector<terminal::KeyPress> keys;
        int result;
    };
    const Case cases[] = {
        {               "Down skips B",{{textui::key::Down, true}, {13, false}},2                                                                                    },
        {"B does nothing, c chooses C",                {{'B', false}, {'c', false}},  2},
        {       "B then Enter keeps A",                 {{'b', false}, {13, false}},  0},
        {        "Ctrl-A is not a key",                   {{1, false}, {13, false}},  0},
        {      "Up on the first wraps",      {{textui::key::Up, true}, {13, false}},  2},
        {           "sideways ignored",
         {{textui::key::Right, true}, {textui::key::Left, true}, {'a', false}},
         0                                                                             },
        {"other extended keys ignored", {{terminal::scan::Home, true}, {13, false}},  0},
        {                        "Esc",                               {{27, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terminal::scriptKeys(c.keys);
        EXPECT_EQ(textui::runPickList(list_, 0), c.result);
        // Catches a key that chose when it should not: had Ctrl-A been taken for the letter A, the
        // result would still be 0, but the Enter behind it would be left unread.
        EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
    }
    // The other direction of wrapping needs a start on the last item, which the table above does
    // not use.
    terminal::scriptExtended(textui::key::Down);
    terminal::scriptText("\r");
    EXPECT_EQ(textui::runPickList(list_, 2), 0) << "Down on the last wraps to the first";
}

// The highlight outlives the run, so the choice stays visible while the list is open. The cursor
// rests on the right frame column of the item's row.
TEST_F(PickLists, ChosenItemStaysHighlightedAndTheCursorOnIt) {
    terminal::scriptText("C");
    EXPECT_EQ(textui::runPickList(list_, 0), 2);
    EXPECT_EQ(itemAttr(2), Highlight);
    EXPECT_EQ(itemAttr(0), Item);
    EXPECT_EQ(cursor(), std::make_pair(Row + 3, Col + 21));
    EXPECT_EQ(textui::findPickList(list_)->current, 2);
}

// Adding AutomaticPick to an item number returns a choice with no input queued. The item asked for
// still has to be selectable: 1 is B, so the result is 2.
TEST_F(PickLists, AutomaticModeChoosesWithoutKeys) {
    EXPECT_EQ(textui::runPickList(list_, textui::AutomaticPick + 1), 2);
    EXPECT_EQ(textui::runPickList(list_, textui::AutomaticPick + 0), 0);
    EXPECT_EQ(textui::runPickList(list_, textui::AutomaticPick + 24), 0) << "letters wrap to A";
}

// A start given as ~n means item n with sideways exits switched on. The complement is negative
// even for item 0 (~0 is -1), so it cannot be confused with an ordinary start.
TEST_F(PickLists, SidewaysModeReturnsTheArrows) {
    terminal::scriptExtended(textui::key::Right);
    EXPECT_EQ(textui::runPickList(list_, ~1), textui::SidewaysRight);
    EXPECT_EQ(itemAttr(2), Highlight) << "asked for B, highlights C";
    EXPECT_EQ(cursor().first, Row + 3);
    terminal::scriptExtended(textui::key::Left);
    EXPECT_EQ(textui::runPickList(list_, ~0), textui::SidewaysLeft);
    terminal::scriptText("\r");
    // Enter still returns the plain item number in this mode, not its complement.
    EXPECT_EQ(textui::runPickList(list_, ~2), 2);
}

TEST_F(PickLists, ClicksChooseOrLeave) {
    // 40 downwards is enough for one Down arrow, which goes from A past B to C; the release then
    // acts as Enter.
    terminal::scriptMouse({mouse::Moved, 0, 0, 0}, {0, 40});
    terminal::scriptMouse({mouse::LeftReleased, 0, 0, 0});
    EXPECT_EQ(textui::runPickList(list_, 0), 2) << "moving down skips B, the click chooses";
    terminal::scriptMouse({mouse::RightReleased, 0, 0, 0});
    EXPECT_EQ(textui::runPickList(list_, 0), textui::PickEscape);
    // Leaving by Esc takes the highlight away, unlike a choice, which keeps it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(itemAttr(i), Item) << "no item stays highlighted";
}

// On a terminal that reports where the pointer is: the item under it is highlighted (B passed
// over in the pointer's direction), a click chooses the item under it, a click off the list is
// Esc, the wheel moves the highlight, and a long way across the screen makes no arrows.
TEST_F(PickLists, ThePointerHighlightsAndClicksChoose) {
    using terminal::PointerAction;
    // One pointer report, with the row and column on the screen and not relative to the list.
    struct Step {
        PointerAction action;
        int row;
        int col;
    };
    struct Case {
        const char* name;
        int start;
        std::vector<Step> steps;
        // Set for steps that do not end the run themselves. The Enter queued after them ends it
        // and returns whichever item is highlighted by then.
        bool thenEnter;
        int result;
    };
    // The screen rows of the three items, and a column inside their text.
    const int a = Row + 1, b = Row + 2, c = Row + 3, x = Col + 5;
    // Each case begins with the start item highlighted. In "up onto B passes to A" the pointer
    // first highlights C and then reaches B from below, so the highlight goes on to A. In "along B
    // stays" the sideways step has no vertical direction, so C, chosen on the way down, remains.
    // The wheel cases report a place off the list, which shows that the wheel works wherever the
    // pointer is, and both wrap round the ends.
    const Case cases[] = {
        {    "a click chooses the item under it",0,                           {{PointerAction::LeftClick, c, x}},false,  2                                                                                                                  },
        {    "the highlight follows the pointer", 0,                                {{PointerAction::Move, c, x}},  true,  2},
        {                "up onto B passes to A",
         2,   {{PointerAction::Move, c, x}, {PointerAction::Move, b, x}},
         true,  0                                                                                                           },
        {              "down onto B passes to C",
         0,   {{PointerAction::Move, a, x}, {PointerAction::Move, b, x}},
         true,  2                                                                                                           },
        {                        "along B stays",
         0,                    {{PointerAction::Move, a, x},
                    {PointerAction::Move, b, x},
                    {PointerAction::Move, b, x + 3}},
         true,  2                                                                                                           },
        {            "a click on B does nothing", 0,                           {{PointerAction::LeftClick, b, x}},  true,  0},
        {    "a click on the frame does nothing", 2,                         {{PointerAction::LeftClick, Row, x}},  true,  2},
        {          "a click off the list is Esc", 0,                    {{PointerAction::LeftClick, Row + 12, x}}, false, -1},
        {"a click on the shadow is off the list",
         0,                 {{PointerAction::LeftClick, Row + 5, x + 2}},
         false, -1                                                                                                          },
        {   "the wheel moves the highlight down", 2,                         {{PointerAction::WheelDown, 20, 70}},  true,  0},
        {                               "and up", 0,                           {{PointerAction::WheelUp, 20, 70}},  true,  2},
        {            "no arrows from a long way",
         0, {{PointerAction::Move, 0, 0}, {PointerAction::Move, 24, 79}},
         true,  0                                                                                                           },
        {                 "a right click is Esc", 0,                          {{PointerAction::RightClick, a, x}}, false, -1},
    };
    int away = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // From a new place off the list each time: a report where the pointer already is, is
        // no movement.
        terminal::scriptPointer(PointerAction::Move, 0, away++);
        for (const Step& step : k.steps)
            terminal::scriptPointer(step.action, step.row, step.col);
        if (k.thenEnter)
            terminal::scriptText("\r");
        EXPECT_EQ(textui::runPickList(list_, k.start), k.result);
        // A click that should do nothing must leave the run going until the Enter is read; one
        // that should end the run has nothing queued behind it.
        EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
    }
}

// Lists side by side: a click in a sideways run on an item of the list to its left, where that
// list shows, hands the item back; on that list's frame or unselectable item it does nothing;
// off every list it is Esc, as it is for a list run without sideways exits.
TEST_F(PickLists, AClickOnTheLeftNeighbourHandsItsItemBack) {
    using terminal::PointerAction;
    const std::array<std::string_view, 4> items = {"North", "South", "East", "West"};
    // Opened 8 columns further right on the same row, so it covers the left list from column 18 on
    // and leaves only a strip of it showing.
    const int right = textui::openPickList(Row, Col + 8, "", items, textui::frame::Single);
    ASSERT_GE(right, 0);
    // The link is set on the right list and names the left one, so both must already be open.
    textui::setLeftNeighbour(right, list_);
    const int shown = Col + 3; // the left list's visible strip, columns 10-17
    struct Case {
        const char* name;
        int start;
        int row;
        int col;
        bool thenEnter;
        int result;
        // The list and item expected from clickedPick; the empty value stands for no pick handed
        // back.
        textui::PickPoint clicked;
    };
    // ~1 starts on South with sideways exits, so a click that does nothing followed by Enter
    // returns 1. Column Col + 20 lies within both lists, but the running one is on top there, so
    // the click chooses its North and returns 0. The last case clicks the same spot as the first
    // and gets Esc, because its start is a plain 1.
    const Case cases[] = {
        {                           "its A", ~1, Row + 1,    shown, false, textui::SidewaysPick, {list_, 0}},
        {                           "its C", ~1, Row + 3,    shown, false, textui::SidewaysPick, {list_, 2}},
        {          "its B cannot be chosen", ~1, Row + 2,    shown,  true,                    1,         {}},
        {                       "its frame", ~1,     Row,    shown,  true,                    1,         {}},
        {"where the running list covers it", ~1, Row + 1, Col + 20, false,                    0,         {}},
        {                  "off every list", ~1,      20,        5, false,   textui::PickEscape,         {}},
        {          "without sideways exits",  1, Row + 1,    shown, false,   textui::PickEscape,         {}},
    };
    int away = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terminal::scriptPointer(PointerAction::Move, 0, away++);
        terminal::scriptPointer(PointerAction::LeftClick, c.row, c.col);
        if (c.thenEnter)
            terminal::scriptText("\r");
        EXPECT_EQ(textui::runPickList(right, c.start), c.result);
        // Checked after every run, so a pick handed back by an earlier case must not linger into
        // one that expects none.
        EXPECT_EQ(textui::clickedPick().list, c.clicked.list);
        EXPECT_EQ(textui::clickedPick().item, c.clicked.item);
        EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
    }
    // TearDown closes only list_ before the base counts the open windows.
    textui::closePickList(right);
}

// A list on a background that answers no click: a left click off it does nothing, a right
// click and Esc still leave it.
TEST_F(PickLists, AListCanIgnoreClicksOffIt) {
    using terminal::PointerAction;
    // The setting stays with the list, so it holds for all three runs below.
    textui::ignoreOutsideClicks(list_);
    terminal::scriptPointer(PointerAction::LeftClick, 20, 5);
    terminal::scriptText("\r");
    EXPECT_EQ(textui::runPickList(list_, 2), 2) << "the click off the list was taken";
    EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
    // The ignored click must not end the run, or the click on A behind it would never be reached.
    terminal::scriptPointer(PointerAction::LeftClick, 20, 5);
    terminal::scriptPointer(PointerAction::LeftClick, Row + 1, Col + 3);
    EXPECT_EQ(textui::runPickList(list_, 2), 0) << "a click on an item still chooses it";
    terminal::scriptPointer(PointerAction::LeftClick, 20, 5);
    terminal::scriptText("\x1b");
    EXPECT_EQ(textui::runPickList(list_, 0), textui::PickEscape);
    EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
}

// An item that is just "-" becomes a line across the frame, joined to it at both ends. It keeps
// its place in the numbering, so South is item 2, and a '#' item is skipped like a divider.
TEST_F(PickLists, DividersAndTheLimits) {
    const std::array<std::string_view, 4> items = {"North", "-", "South", "#West"};
    const int h = textui::openPickList(12, 40, "", items, textui::frame::Double);
    ASSERT_GE(h, 0);
    // The list starts at row 12, so North is on row 13 and the divider on row 14. Its ends replace
    // the frame's sides in columns 40 and 61.
    EXPECT_EQ(cellAt(14, 40).ch, 0xCC);
    EXPECT_EQ(cellAt(14, 41).ch, 0xCD);
    EXPECT_EQ(cellAt(14, 61).ch, 0xB9);
    EXPECT_EQ(rowBytes(15, 41, 45), " C. S") << "the divider uses up its letter";
    // Item 1 is the divider, so the automatic choice moves on to 2.
    EXPECT_EQ(textui::runPickList(h, textui::AutomaticPick + 1), 2);
    // Up from 0 wraps to 3, which is unselectable, and goes on to 2.
    terminal::scriptExtended(textui::key::Up);
    terminal::scriptText("\r");
    EXPECT_EQ(textui::runPickList(h, 0), 2) << "Up from the first skips the West item";
    terminal::scriptExtended(textui::key::Up);
    terminal::scriptText("\r");
    EXPECT_EQ(textui::runPickList(h, 2), 0) << "Up skips the divider";
    EXPECT_EQ(cellAt(14, 45).ch, 0xCD) << "the divider is never overdrawn";
    textui::closePickList(h);

    // Too many items and no items are both refused with -1, and no window is left behind to be
    // closed.
    std::vector<std::string> many(25, "x");
    EXPECT_EQ(textui::openPickList(0, 0, "", many, 1), -1);
    EXPECT_EQ(textui::openPickList(0, 0, "", std::vector<std::string>{}, 1), -1);
    std::vector<int> open;
    // list_ is still open as handle 0, so nine more lists take 1 to 9. The list closed above has
    // freed its handle, otherwise the last one here could not be 9.
    for (int i = 0; i < 9; ++i)
        open.push_back(textui::openPickList(1 + i, 1 + i, "", items, 0));
    EXPECT_EQ(open.back(), 9);
    EXPECT_EQ(textui::openPickList(0, 0, "", items, 0), -1) << "ten lists at most";
    // Newest first, so that each list is on top when it is closed.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        textui::closePickList(*it);
}

// Without a frame there is nothing for a divider to join, so the leading '-' is kept as text. The
// title has no place either: the first item is on the window's top row, and two items fill rows 15
// and 16.
TEST_F(PickLists, UnframedListsHaveNoDividers) {
    const std::array<std::string_view, 2> items = {"-dash", "plain"};
    const int h = textui::openPickList(15, 0, "ignored", items, 0);
    EXPECT_EQ(rowBytes(15, 0, 8), " A. -dash");
    const textui::TextWindow* w = textui::findWindow(textui::findPickList(h)->window);
    EXPECT_EQ(std::make_pair(w->bottom, w->right), std::make_pair(16, 19));
    EXPECT_EQ(textui::runPickList(h, textui::AutomaticPick), 0);
    textui::closePickList(h);
}

// Here the longest item sets the width: 4 columns for the letter, 35 for the text and 1 spare make
// 40, and the frame brings it to 42, columns 18 to 59. Eight items and two frame rows take rows 7
// to 16.
TEST_F(PickLists, MenuSizedList) {
    const std::string longest(35, 'x');
    const std::array<std::string_view, 8> items = {
        "Pick a location for predictions", "b", "c", longest, "e", "f", "g", "h"};
    const int h = textui::openPickList(7, 18, "T", items, 3);
    const textui::TextWindow* w = textui::findWindow(textui::findPickList(h)->window);
    EXPECT_EQ(std::make_pair(w->bottom, w->right), std::make_pair(16, 59));
    // Shorter items are padded to the same 36 columns.
    EXPECT_EQ(textui::findPickList(h)->itemText[0],
              " A. " + textui::padText("Pick a location for predictions", 36));
    textui::closePickList(h);
}

} // namespace
