/*
 * Runs the whole main-menu program on a headless terminal, with its outside parts replaced by
 * small functions that write to a log. A test queues keys, calls runProgram and then compares its
 * exit code, the order of the log, the entries that ran and the screen left behind. Keys have to
 * be queued before the code that reads them, since runProgram returns only when the menu is left
 * or start-up fails.
 */
#include "screen_text.h"
#include "shell/shell.h"
#include "textui/textui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell_test::cellAt;
using shell_test::rowBytes;
using textui::Cell;

// MenuRow and MenuColumn are the frame's top left corner, so the entries start one row down, and
// each letter stands after the frame and one space.
constexpr int FirstItemRow = shell::MenuRow + 1;
constexpr int LetterCol = shell::MenuColumn + 2;

// The menu entry whose letter is drawn in the highlight attribute, or -1.
int highlightedEntry() {
    // Gives -2 when more than one entry is highlighted, so a highlight that was not taken away
    // fails a comparison instead of passing as the first one found.
    int found = -1;
    for (int i = 0; i < shell::MenuEntryCount; ++i)
        if (cellAt(FirstItemRow + i, LetterCol).attr == shell::MenuHighlightAttr)
            found = found == -1 ? i : -2;
    return found;
}

// Runs the program headless with actions that log which entry ran and what the menu showed.
class MainMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        terminal::startHeadless();
        auto video = terminal::videoMemory();
        // Digits that repeat every ten cells make a start screen on which leftover or shifted
        // cells show up, which a blank screen would hide.
        for (std::size_t i = 0; i < video.size(); ++i)
            video[i] = {static_cast<std::uint8_t>('0' + i % 10), 0x07};
        textui::setCursor(5, 7);
        start_.assign(video.begin(), video.end());
        // One fewer than the entries: the last one, Quit, has no action.
        for (int i = 0; i < shell::MenuEntryCount - 1; ++i)
            parts_.actions[static_cast<std::size_t>(i)] = [this, i] {
                ran_.push_back(i);
                // Read while the action runs, because the highlight moves on once it returns.
                shownHighlight_.push_back(highlightedEntry());
                log_.push_back("action");
            };
        parts_.loadProfile = [this] { log_.push_back("load"); };
        parts_.showPrinterLine = [this] { log_.push_back("printer line"); };
        parts_.openProfileForWriting = [this] {
            // The log entry itself records whether the menu was already up at this moment, which
            // the order of the log alone could not show.
            log_.push_back(textui::findPickList(0) != nullptr ? "open with menu" : "open");
            // writable_ is read when the program calls this, so a test may still change it after
            // SetUp.
            return writable_
                       ? platform::WriteResult{}
                       : platform::WriteResult{platform::WriteStatus::CannotCreate, "refused"};
        };
        parts_.initDateFromClock = [this] { log_.push_back("date"); };
        parts_.showStatusLines = [this] { log_.push_back("status"); };
        parts_.saveProfile = [this] {
            log_.push_back("save");
            return platform::WriteResult{};
        };
        parts_.reportFailure = [this](std::string_view message) {
            log_.push_back(std::string(message));
        };
    }
    void TearDown() override { terminal::stopHeadless(); }

    void expectStartScreenBack() const {
        const auto video = terminal::videoMemory();
        EXPECT_TRUE(std::equal(video.begin(), video.end(), start_.begin()));
        int row = 0;
        int col = 0;
        textui::readCursor(row, col);
        EXPECT_EQ(std::make_pair(row, col), std::make_pair(5, 7));
        int startLine = 0;
        int endLine = 0;
        terminal::cursorScanLines(startLine, endLine);
        EXPECT_EQ(std::make_pair(startLine, endLine), std::make_pair(6, 7));
        EXPECT_EQ(textui::openWindowCount(), 0);
    }

    // The screen as SetUp left it, for comparison after the program ends.
    std::vector<Cell> start_;
    shell::ProgramParts parts_;
    bool writable_ = true;
    std::vector<int> ran_;
    std::vector<int> shownHighlight_;
    std::vector<std::string> log_;
};

TEST_F(MainMenu, StartUpOrderAndTheMainScreen) {
    // The screen is checked from inside an action because the menu is gone by the time runProgram
    // returns. This replacement writes no log entry, so "action" is missing from the expected log.
    parts_.actions[0] = [] {
        EXPECT_EQ(cellAt(0, 0), (Cell{0xC9, shell::MainScreenAttr}));
        EXPECT_EQ(cellAt(24, 79), (Cell{0xBC, shell::MainScreenAttr}));
        EXPECT_EQ(cellAt(12, 5), (Cell{' ', shell::MainScreenAttr}));
        // Both columns are included: 1 to 36 are the 36 characters of the text with its outer
        // spaces.
        EXPECT_EQ(rowBytes(FirstItemRow, shell::MenuColumn + 1, shell::MenuColumn + 36),
                  " A. Pick a location for predictions ");
        EXPECT_EQ(cellAt(FirstItemRow + 1, shell::MenuColumn + 5).attr, shell::MenuItemAttr);
        EXPECT_EQ(cellAt(shell::MenuRow, shell::MenuColumn).attr, shell::MenuFrameAttr);
        EXPECT_EQ(cellAt(shell::MenuRow, shell::MenuColumn).ch, 0xC9);
        const int titleCol =
            shell::MenuColumn + (39 - static_cast<int>(shell::MainMenuTitle.size()) + 3) / 2;
        EXPECT_EQ(rowBytes(shell::MenuRow, titleCol,
                           titleCol + static_cast<int>(shell::MainMenuTitle.size()) - 1),
                  shell::MainMenuTitle);
        // Eight entries fill rows 1 to 8 below the top frame and the bottom frame is row 9, so row
        // 10 is the shadow.
        EXPECT_EQ(cellAt(shell::MenuRow + 10, shell::MenuColumn + 5).attr, 0x07) << "shadow";
    };
    terminal::scriptText("aH");
    EXPECT_EQ(shell::runProgram(parts_), 0);
    const std::vector<std::string> expected = {"load", "printer line", "open with menu",
                                               "date", "status",       "save"};
    EXPECT_EQ(log_, expected);
    expectStartScreenBack();
}

TEST_F(MainMenu, HighlightFollowsTheLastChoice) {
    // Enter takes whatever is highlighted; letters choose the others.
    terminal::scriptText("\r\r\r\rG\rD\rE\rF\rH");
    EXPECT_EQ(shell::runProgram(parts_), 0);
    //                          C  A  B  C  G  G  D  C  E  A  F  C
    const std::vector<int> ran = {2, 0, 1, 2, 6, 6, 3, 2, 4, 0, 5, 2};
    EXPECT_EQ(ran_, ran);
    EXPECT_EQ(shownHighlight_, ran) << "the chosen entry is drawn highlighted meanwhile";
    int printerLines = 0;
    for (const std::string& entry : log_)
        printerLines += entry == "printer line" ? 1 : 0;
    EXPECT_EQ(printerLines, 3) << "at start-up, after the date and after the printer entry";
    EXPECT_EQ(shell::highlightAfter(shell::FirstLastChoice), 2);
}

TEST_F(MainMenu, MenuColoursComeBackAfterSearchAndSpecialPlaces) {
    for (const int entry : {3, 4}) {
        parts_.actions[static_cast<std::size_t>(entry)] = [this, entry] {
            // These replacements do not record the highlight, so shownHighlight_ holds just the
            // two entries chosen with Enter. highlightedEntry looks for the menu's own attribute
            // and finds it only if the colours set here have been undone.
            ran_.push_back(entry);
            textui::setPickColours(0x1F, 0x71, 0x31);
        };
    }
    // After each, Enter chooses the highlighted entry, whose highlight shows the colour.
    terminal::scriptText("D\rE\rH");
    EXPECT_EQ(shell::runProgram(parts_), 0);
    EXPECT_EQ(ran_, (std::vector<int>{3, 2, 4, 0}));
    EXPECT_EQ(shownHighlight_, (std::vector<int>{2, 0}));
}

TEST_F(MainMenu, EscLeavesLikeQuit) {
    for (const char* keys : {"\x1b", "H", "h"}) {
        SCOPED_TRACE(keys);
        // Prepares a new start screen for each run. The log is not emptied, so only its last entry
        // is compared.
        SetUp();
        terminal::scriptText(keys);
        EXPECT_EQ(shell::runProgram(parts_), 0);
        EXPECT_EQ(log_.back(), "save");
        EXPECT_TRUE(ran_.empty());
        expectStartScreenBack();
    }
    SetUp();
    terminal::scriptMouse({terminal::mouse::RightReleased, 0, 0, 0});
    EXPECT_EQ(shell::runProgram(parts_), 0) << "a right click is Esc";
    EXPECT_EQ(log_.back(), "save");
}

TEST_F(MainMenu, ProfileNotWritableEndsBeforeTheMenu) {
    // The failure comes after the menu is drawn, so the program has to take it down again before
    // it reports the message and returns 1. "save" is absent from the log.
    writable_ = false;
    EXPECT_EQ(shell::runProgram(parts_), 1); // no key is read: the script is empty
    const std::vector<std::string> expected = {
        "load", "printer line", "open with menu",
        "date", "status",       std::string(shell::ProfileNotWritableMessage)};
    EXPECT_EQ(log_, expected);
    expectStartScreenBack();
}

TEST_F(MainMenu, FailedSaveIsReported) {
    parts_.saveProfile = [] {
        return platform::WriteResult{platform::WriteStatus::WriteFailed, "refused"};
    };
    terminal::scriptText("H");
    EXPECT_EQ(shell::runProgram(parts_), 1);
    // The user sees the general message, not the "refused" text of the result.
    EXPECT_EQ(log_.back(), shell::ProfileNotWritableMessage);
}

TEST_F(MainMenu, BreakDuringTheChartReturnsToTheMenu) {
    std::string menuRowAfter;
    parts_.actions[2] = [this] {
        ran_.push_back(2);
        terminal::setBreakHandling(true);
        // Wipes the menu too, so finding "C. " later proves that the screen was put back and not
        // merely left alone.
        textui::clearScreen(0x00); // the chart owns the screen
        // The break key arrives while the chart polls; the location entry follows (its
        // highlight comes after the chart), then Quit.
        terminal::scriptText("\x03\rH");
        (void)terminal::keyWaiting();
        ADD_FAILURE() << "the break key did not end the chart";
    };
    // menuRowAfter is captured by reference and lives in the test, which outlasts runProgram.
    parts_.actions[0] = [this, &menuRowAfter] {
        ran_.push_back(0);
        menuRowAfter = rowBytes(FirstItemRow + 2, LetterCol, LetterCol + 2);
    };
    terminal::scriptText("\r");
    EXPECT_EQ(shell::runProgram(parts_), 0);
    EXPECT_EQ(ran_, (std::vector<int>{2, 0}));
    EXPECT_EQ(menuRowAfter, "C. ") << "the screen from before the chart is back";
    expectStartScreenBack();
}

TEST_F(MainMenu, UnwiredActionsReturnAtOnce) {
    // No part is set, so the program must get through start-up, the seven entries and the save
    // with empty functions. Every key being used up shows that no entry ended the menu early.
    shell::ProgramParts bare;
    terminal::scriptText("\rABCDEFG\x1b");
    EXPECT_EQ(shell::runProgram(bare), 0);
    EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
    expectStartScreenBack();
}

} // namespace
