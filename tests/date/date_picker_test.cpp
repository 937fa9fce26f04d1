#include "date/date.h"
#include "graphics/cp437.h"
#include "terminal/headless.h"
#include "terminal/terminal.h"
#include "textui/textui.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using date::predictionDate;

constexpr int RegressionYear = 1994;

class DatePicker : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::startHeadless();
        textui::installMouse(0x55);
        textui::setPickColours(0x70, 0x6E, 0x4E); // as the main menu leaves them
    }
    void TearDown() override {
        // A test that stops the picker mid-way (its script used up) leaves its windows open.
        for (int handle = 0; handle < textui::MaxPickLists; ++handle)
            if (textui::findPickList(handle) != nullptr)
                textui::closePickList(handle);
        while (textui::topWindow() >= 0)
            textui::closeWindow(textui::topWindow());
        platform::stopHeadless();
    }
    // The date the picker starts from, in the regression year unless told.
    static void startFrom(int month, int day, int year = RegressionYear) {
        predictionDate() = date::civilDate(year, month, day);
    }
    // The same, with Enter already typed into the year field (it keeps the year).
    static void setDate(int month, int day) {
        startFrom(month, day);
        platform::scriptText("\r");
    }
    static void expectDate(int month, int day, int year = RegressionYear) {
        EXPECT_EQ(predictionDate(), date::civilDate(year, month, day));
        EXPECT_EQ(textui::openWindowCount(), 0);
    }
    // Runs the picker until its script is used up, leaving it waiting for the next key.
    static void runUntilWaiting() {
        EXPECT_THROW(date::pickDate(), platform::HeadlessInputExhausted);
    }
    // The text of count cells from (row, col).
    static std::string cells(int row, int col, int count) {
        std::string codes;
        for (int c = col; c < col + count; ++c)
            codes += static_cast<char>(
                platform::videoMemory()[static_cast<std::size_t>(row * 80 + c)].ch);
        return platform::cp437ToUtf8(codes);
    }
    static std::uint8_t attrAt(int row, int col) {
        return platform::videoMemory()[static_cast<std::size_t>(row * 80 + col)].attr;
    }
    static std::pair<int, int> cursor() {
        int row = 0;
        int col = 0;
        textui::readCursor(row, col);
        return {row, col};
    }
};

TEST_F(DatePicker, OpensOnTheDayFieldOfTheCurrentMonth) {
    setDate(0, 1);
    runUntilWaiting();
    EXPECT_EQ(cells(12, 49, 22), "     January 1994     ");
    EXPECT_EQ(cells(13, 49, 22), " Su Mo Tu We Th Fr Sa ");
    EXPECT_EQ(cells(14, 49, 22), "                    1 ");
    EXPECT_EQ(cells(19, 49, 22), " 30 31                ");
    EXPECT_EQ(attrAt(14, 68), date::MarkedDayAttr);
    EXPECT_EQ(attrAt(14, 65), 0x70); // the calendar takes the list's item colours
    EXPECT_EQ(cells(12, 15, 25), "Enter the beginning day: ");
    EXPECT_EQ(cells(12, 41, 2), " 1");
    EXPECT_EQ(attrAt(12, 42), textui::FieldAttr);
    EXPECT_NE(platform::screenRowText(5).find("Month ?"), std::string::npos);
}

// On a terminal that reports the pointer: a click on a day of the calendar (its two digits or
// the blank after them) picks it as typing it and Enter would; elsewhere on the calendar a
// click does nothing; off it a click is Enter. A wheel notch moves the day as Left or Right.
TEST_F(DatePicker, AClickOnACalendarDayPicksIt) {
    using platform::PointerAction;
    struct Case {
        const char* name;
        int day; // of June 1994, which starts on a Wednesday
        std::vector<std::pair<PointerAction, std::pair<int, int>>> steps;
        bool thenEnter;
        int month;
        int result;
    };
    const Case cases[] = {
        {                     "the 20th",10,                                       {{PointerAction::LeftClick, {17, 54}}},false, 5,20                                                                                                                                     },
        {           "the blank after it", 10,                                       {{PointerAction::LeftClick, {17, 55}}}, false, 5, 20},
        {    "the next day's first cell", 10,                                       {{PointerAction::LeftClick, {17, 56}}}, false, 5, 21},
        {     "the heading does nothing", 10,                                       {{PointerAction::LeftClick, {13, 55}}},  true, 5, 10},
        {   "an empty cell does nothing", 10,                                       {{PointerAction::LeftClick, {14, 50}}},  true, 5, 10},
        { "off the calendar it is Enter", 10,                                         {{PointerAction::LeftClick, {2, 2}}}, false, 5, 10},
        {               "the wheel down",
         10, {{PointerAction::WheelDown, {17, 54}}, {PointerAction::WheelDown, {17, 54}}},
         true, 5,
         12                                                                                                                             },
        {"the wheel up across the month",  1,                                           {{PointerAction::WheelUp, {2, 2}}},  true, 4, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setDate(5, c.day);
        for (const auto& [action, cell] : c.steps)
            platform::scriptPointer(action, cell.first, cell.second);
        if (c.thenEnter)
            platform::scriptText("\r");
        date::pickDate();
        expectDate(c.month, c.result);
        EXPECT_EQ(platform::scriptedItemsLeft(), 0);
    }
}

TEST_F(DatePicker, PlacesOfTheListAndTheWindows) {
    setDate(5, 10);
    runUntilWaiting();
    // The month list: corner at row 5, column 8, single across and double down, 20 wide
    // inside, its title centred on the top line.
    EXPECT_EQ(cells(5, 8, 22), "╓────╢ Month ? ╟─────╖");
    EXPECT_EQ(cells(6, 8, 22), "║ A. January         ║");
    EXPECT_EQ(cells(18, 8, 22), "╙────────────────────╜");
    EXPECT_EQ(attrAt(5, 8), 0x6E); // the list's frame colour
    // The calendar window (single frame) and the day window (double across), with shadows.
    EXPECT_EQ(cells(11, 48, 24), "┌──────────────────────┐");
    EXPECT_EQ(cells(20, 48, 24), "└──────────────────────┘");
    EXPECT_EQ(attrAt(11, 48), 0x6E);
    EXPECT_EQ(attrAt(21, 50), 0x07);
    EXPECT_EQ(attrAt(12, 73), 0x07);
    EXPECT_EQ(cells(11, 12, 33), "╒═══════════════════════════════╕");
    EXPECT_EQ(cells(12, 12, 33), "│  Enter the beginning day:  10 │");
    EXPECT_EQ(cells(13, 12, 33), "╘═══════════════════════════════╛");
    EXPECT_EQ(attrAt(14, 14), 0x07);
    // The cursor waits on the field's first cell.
    EXPECT_EQ(cursor(), std::make_pair(12, 41));
}

TEST_F(DatePicker, ArrowMovesTheMarkWithinTheMonth) {
    setDate(5, 10); // 10 June is a Friday: row 15, column 65
    platform::scriptExtended(platform::scan::Right);
    runUntilWaiting();
    EXPECT_EQ(cells(15, 65, 5), "10 11");
    EXPECT_EQ(attrAt(15, 65), date::UnmarkedDayAttr);
    EXPECT_EQ(attrAt(15, 68), date::MarkedDayAttr);
    EXPECT_EQ(attrAt(15, 67), 0x70); // the blank between keeps the calendar's colour
    EXPECT_EQ(cells(12, 41, 2), "11");
    EXPECT_EQ(attrAt(12, 41), textui::FieldAttr);
    EXPECT_EQ(cursor(), std::make_pair(12, 41));
}

TEST_F(DatePicker, EnterKeepsTheDayAndTypedDigitsReplaceIt) {
    setDate(5, 10);
    platform::scriptText("\r");
    date::pickDate();
    expectDate(5, 10);
    platform::scriptText("\r21\r");
    date::pickDate();
    expectDate(5, 21);
}

TEST_F(DatePicker, ThirdOfMarchThroughTheMonthList) {
    setDate(5, 10);
    platform::scriptText("\x1b"
                         "C3\r"); // Esc in the day field, March from the list, day 3
    date::pickDate();
    expectDate(2, 3);
}

TEST_F(DatePicker, ArrowsCrossMonthsAndRedrawTheCalendar) {
    setDate(0, 31);
    platform::scriptExtended(platform::scan::Right);
    runUntilWaiting();
    EXPECT_EQ(cells(12, 49, 22), "    February 1994     ");
    EXPECT_EQ(cells(12, 41, 2), " 1");
    EXPECT_EQ(date::monthOf(predictionDate()), 2); // February
    TearDown();
    SetUp();

    setDate(2, 3);
    platform::scriptExtended(platform::scan::Up);
    platform::scriptText("\r");
    date::pickDate();
    expectDate(1, 24);
}

TEST_F(DatePicker, OutOfRangeAsksForANewDay) {
    setDate(0, 10);
    platform::scriptText("32\r");
    runUntilWaiting();
    EXPECT_NE(cells(13, 12, 33).find(" Out of Range, Rekey "), std::string::npos);
    EXPECT_EQ(cells(12, 41, 2), "10") << "the field shows the default again";
    EXPECT_EQ(date::dayOf(predictionDate()), 10);
    TearDown();
    SetUp();

    setDate(0, 10);
    platform::scriptText("32\r5\r");
    date::pickDate();
    expectDate(0, 5);
}

TEST_F(DatePicker, EscInTheMonthListPutsTheDateBack) {
    setDate(5, 10);
    platform::scriptExtended(platform::scan::Right); // moves to 11 June
    platform::scriptExtended(platform::scan::Down);  // and to 18 June
    platform::scriptText("\x1b\x1b");
    date::pickDate();
    expectDate(5, 10);
    // A left click keeps the year; a right click is Esc.
    platform::scriptMouse({platform::mouse::LeftReleased, 0, 0, 0});
    platform::scriptMouse({platform::mouse::RightReleased, 0, 0, 0});
    platform::scriptMouse({platform::mouse::RightReleased, 0, 0, 0});
    date::pickDate();
    expectDate(5, 10);
}

TEST_F(DatePicker, DayIsClampedToTheMonthShown) {
    setDate(1, 29); // a clock on 29 February
    runUntilWaiting();
    EXPECT_EQ(cells(12, 41, 2), "28");
    TearDown();
    SetUp();

    setDate(0, 31);
    platform::scriptText("\x1b"
                         "D\r"); // April after Esc: the field offers 30
    date::pickDate();
    expectDate(3, 30);
}

TEST_F(DatePicker, YearFieldComesFirstAndEscThereLeaves) {
    startFrom(11, 24, 2026);
    runUntilWaiting();
    EXPECT_EQ(cells(5, 48, 24), "╒══════════════════════╕");
    EXPECT_EQ(cells(6, 48, 24), "│  Enter the year: 2026│");
    EXPECT_EQ(cursor(), std::make_pair(6, 67));
    EXPECT_EQ(platform::screenRowText(5).find("Month ?"), std::string::npos);
    TearDown();
    SetUp();

    startFrom(11, 24, 2026);
    platform::scriptText("\x1b");
    date::pickDate();
    expectDate(11, 24, 2026);
    // A year changed and then left in the month list is put back too.
    platform::scriptText("1999\r\x1b\x1b");
    date::pickDate();
    expectDate(11, 24, 2026);
}

TEST_F(DatePicker, ArrowsStepTheYear) {
    startFrom(11, 24, 2026);
    platform::scriptExtended(platform::scan::Down);
    platform::scriptExtended(platform::scan::Right);
    platform::scriptExtended(platform::scan::Up);
    runUntilWaiting();
    EXPECT_EQ(cells(6, 48, 24), "│  Enter the year: 2027│");
    EXPECT_EQ(cursor(), std::make_pair(6, 67));
    TearDown();
    SetUp();

    startFrom(11, 24, 2099);
    platform::scriptExtended(platform::scan::Down);
    platform::scriptExtended(platform::scan::Down); // no further than 2100
    platform::scriptText("\r\r");                   // keeps it, then keeps 24 December
    date::pickDate();
    expectDate(11, 24, 2100);
}

TEST_F(DatePicker, TwentyNinthOfFebruaryInALeapYear) {
    startFrom(11, 24, 2026);
    platform::scriptText("2028\r\x1b"
                         "B29");
    runUntilWaiting();
    EXPECT_EQ(cells(6, 48, 24), "│  Enter the year: 2028│");
    EXPECT_EQ(cells(12, 49, 22), "    February 2028     ");
    EXPECT_EQ(cells(14, 49, 22), "        1  2  3  4  5 "); // 1 February 2028 is a Tuesday
    EXPECT_EQ(cells(18, 49, 22), " 27 28 29             ");
    TearDown();
    SetUp();

    startFrom(11, 24, 2026);
    platform::scriptText("2028\r\x1b"
                         "B29\r");
    date::pickDate();
    expectDate(1, 29, 2028);
    // 2100 is no leap year: its February has 28 days and 29 is refused.
    platform::scriptText("2100\r\x1b"
                         "B29\r28\r");
    date::pickDate();
    expectDate(1, 28, 2100);
}

// Where the program knows the ratings of the month's days, each day shows its rating's colour
// and the frame below the calendar their key; the start day keeps the mark's colour, and a day
// the mark leaves gets its own colour back.
TEST_F(DatePicker, DaysShowTheirRatingsInColour) {
    std::vector<std::pair<int, int>> asked;
    date::setMonthRatings([&asked](int year, int month) {
        asked.emplace_back(year, month);
        std::vector<int> ratings;
        for (int day = 1; day <= date::daysInMonth(month, year); ++day)
            ratings.push_back(1 + day % 4);
        return ratings;
    });
    setDate(0, 5); // January 1994: the 1st a Saturday, the 5th a Wednesday (row 15, col 59)
    platform::scriptExtended(textui::key::Right);
    runUntilWaiting();
    date::setMonthRatings({});
    EXPECT_EQ(attrAt(14, 68), date::RatingDayAttrs[1]); // the 1st: 1 + 1 % 4 = 2
    EXPECT_EQ(attrAt(15, 59), date::RatingDayAttrs[1]); // the 5th, left by the mark: 2
    EXPECT_EQ(attrAt(15, 62), date::MarkedDayAttr);     // the 6th, marked
    EXPECT_EQ(attrAt(15, 65), date::RatingDayAttrs[3]); // the 7th: 4
    EXPECT_EQ(attrAt(15, 68), date::RatingDayAttrs[0]); // the 8th: 1
    EXPECT_EQ(cells(20, 48, 24), "\u2514 poor fair good best \u2500\u2518");
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{
                         {1994, 0}
    }))
        << "asked once per month";
}

TEST_F(DatePicker, YearsOutsideTheRangeAreRefused) {
    startFrom(5, 10, 2026);
    runUntilWaiting();
    const std::string frame = cells(7, 48, 24); // the year box's own bottom frame
    TearDown();
    SetUp();

    startFrom(5, 10, 2026);
    platform::scriptText("1899\r");
    runUntilWaiting();
    EXPECT_NE(cells(7, 48, 24).find("Out of Range"), std::string::npos);
    TearDown();
    SetUp();

    // Once a year in range is taken, the box keeps its own frame beside the month and day.
    startFrom(5, 10, 2026);
    platform::scriptText("1899\r2027\r");
    runUntilWaiting();
    EXPECT_EQ(cells(12, 49, 22), "      June 2027       ");
    EXPECT_EQ(cells(7, 48, 24), frame);
    TearDown();
    SetUp();

    startFrom(5, 10, 2026);
    platform::scriptText("2101\r1900\r\r");
    date::pickDate();
    expectDate(5, 10, 1900);
}

} // namespace
