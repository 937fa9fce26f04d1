/*
 * Exercises the text-window toolkit on a headless screen and compares the cells it leaves there
 * with the cells expected. The stacking tests keep a StackModel beside the real windows: show()
 * copies a window's image off the screen, raise() and close() repeat the operation on the model,
 * and screen() repaints the stack over the background for comparison. The toolkit has to act
 * before the model is told, because show() reads the live screen. The remaining tests check cells,
 * cursor positions and return values directly. Windows are closed before a test ends, as the
 * fixture's TearDown expects.
 */
#include "toolkit_fixture.h"

#include <algorithm>
#include <random>

namespace {

using textui::Cell;
using toolkit_test::cellAt;
using toolkit_test::cursor;
using toolkit_test::rowBytes;
using toolkit_test::screenCells;

// What the screen should show: the background with each window's own image painted over it
// in stack order, bottom first.
class StackModel {
  public:
    explicit StackModel(std::vector<Cell> background) : background_(std::move(background)) {}

    // Takes the window's image from the screen while it is on top.
    void show(int handle) {
        const textui::TextWindow* w = textui::findWindow(handle);
        ASSERT_NE(w, nullptr);
        // A window partly covered by another would be stored with the other's cells in its image.
        // A fatal assertion leaves show() but not the calling test.
        ASSERT_EQ(textui::topWindow(), handle);
        // Dropping an earlier entry lets show() serve both for a new window and for a redrawn one,
        // which moves to the top with its new image.
        std::erase_if(stack_, [handle](const Entry& e) { return e.handle == handle; });
        stack_.push_back({handle, *w, textui::saveRect(w->top, w->left, w->bottom, w->right)});
    }
    // Moves the entry to the top with the image stored earlier. The screen is not read, so a
    // toolkit that lost the covered part of a window shows up as a difference.
    void raise(int handle) {
        const auto it = std::find_if(stack_.begin(), stack_.end(),
                                     [handle](const Entry& e) { return e.handle == handle; });
        ASSERT_NE(it, stack_.end());
        // Copied out first, because erase() invalidates the iterator.
        const Entry entry = *it;
        stack_.erase(it);
        stack_.push_back(entry);
    }
    void close(int handle) {
        std::erase_if(stack_, [handle](const Entry& e) { return e.handle == handle; });
    }
    // Later windows overwrite what they cover. Images are stored row by row: for a window at top
    // 2, left 5, image[0] goes to cell 2 * 80 + 5 = 165.
    std::vector<Cell> screen() const {
        std::vector<Cell> cells = background_;
        for (const Entry& e : stack_) {
            std::size_t i = 0;
            for (int row = e.window.top; row <= e.window.bottom; ++row)
                for (int col = e.window.left; col <= e.window.right; ++col)
                    cells[static_cast<std::size_t>(row * textui::ScreenColumns + col)] =
                        e.image[i++];
        }
        return cells;
    }
    std::vector<int> handles() const {
        std::vector<int> result;
        for (const Entry& e : stack_)
            result.push_back(e.handle);
        return result;
    }

  private:
    struct Entry {
        int handle;
        textui::TextWindow window;
        std::vector<Cell> image;
    };
    std::vector<Cell> background_;
    std::vector<Entry> stack_;
};

class Windows : public toolkit_test::Toolkit {
  protected:
    void SetUp() override {
        // The base class starts the screen, so the pattern has to follow it, and it must be there
        // before the first window opens to count as background.
        Toolkit::SetUp();
        toolkit_test::fillBackground();
    }
    // Writes a window's handle letter over its inside so its image is its own.
    static void mark(int handle) {
        // Window 0 gets A0, A1 and so on down its rows, window 1 gets B0, B1, so cells brought
        // back from the wrong window or row are noticed.
        for (int row = 0; row <= textui::windowLastRow(handle); ++row)
            textui::windowWriteAt(handle, row, 0,
                                  std::string(1, static_cast<char>('A' + handle)) +
                                      std::to_string(row));
    }
};

TEST_F(Windows, RaiseAndCloseRestoreWhatIsUnderneath) {
    const std::vector<Cell> start = screenCells();
    StackModel model(start);
    textui::setDefaultAttrs(0x1F, 0x1E);
    const int a = textui::openWindow(2, 5, 10, 40, 1);
    mark(a);
    model.show(a);
    textui::setDefaultAttrs(0x2F, 0x2E);
    // Overlaps A in rows 6 to 10, columns 20 to 40.
    const int b = textui::openWindow(6, 20, 14, 60, 3);
    mark(b);
    model.show(b);
    EXPECT_EQ(screenCells(), model.screen());

    EXPECT_EQ(textui::raiseWindow(a), 1);
    model.raise(a);
    EXPECT_EQ(screenCells(), model.screen()) << "A on top, B's visible part unchanged";
    EXPECT_EQ(textui::topWindow(), a);

    // B now lies under A. Closing it must bring the background back where B showed and leave A's
    // cells alone; closing A afterwards must reveal background in the overlap, not B.
    EXPECT_EQ(textui::closeWindow(b), 0);
    model.close(b);
    EXPECT_EQ(screenCells(), model.screen());
    EXPECT_EQ(textui::closeWindow(a), 0);
    EXPECT_EQ(screenCells(), start);
    EXPECT_EQ(cursor(), std::make_pair(0, 0));
    EXPECT_EQ(textui::closeWindow(a), -1);
    EXPECT_EQ(textui::raiseWindow(a), -1);
}

TEST_F(Windows, ClosingTheBottomOfThreeKeepsTheOthers) {
    const std::vector<Cell> start = screenCells();
    StackModel model(start);
    int handles[3];
    for (int i = 0; i < 3; ++i) {
        // The rectangles are (3,10)-(12,40), (5,16)-(14,46) and (7,22)-(16,52), so all three share
        // rows 7 to 12, columns 22 to 40.
        handles[i] = textui::openWindow(3 + 2 * i, 10 + 6 * i, 12 + 2 * i, 40 + 6 * i, 2);
        mark(handles[i]);
        model.show(handles[i]);
    }
    // The closed window must also vanish from what the upper two hide, or it would reappear when
    // they close.
    textui::closeWindow(handles[0]);
    model.close(handles[0]);
    EXPECT_EQ(screenCells(), model.screen());
    textui::closeWindow(handles[2]);
    textui::closeWindow(handles[1]);
    EXPECT_EQ(screenCells(), start);
}

TEST_F(Windows, RandomOpensRaisesAndClosesMatchAStackRepaint) {
    const std::vector<Cell> start = screenCells();
    StackModel model(start);
    // A fixed seed, so that a failing step comes back when the same build runs again.
    std::mt19937 random(1994);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const std::vector<int> open = model.handles();
        // With nothing open the step has to open a window, since the other branches would call
        // pick(0, -1), an invalid range. Otherwise 0 to 2 opens, 3 to 5 raises, 6 and 7 draw, 8
        // and 9 close; once 12 windows are open, 0 to 2 raises as well.
        const int action = open.empty() ? 0 : pick(0, 9);
        if (action <= 2 && open.size() < 12) {
            const int top = pick(0, 20);
            const int left = pick(0, 70);
            textui::setDefaultAttrs(static_cast<std::uint8_t>(pick(1, 0x7F)),
                                    static_cast<std::uint8_t>(pick(1, 0x7F)));
            // At least three rows and three columns, so that a framed window keeps one inside
            // cell; 24 and 79 are the last row and column of the screen.
            const int h =
                textui::openWindow(top, left, pick(top + 2, 24), pick(left + 2, 79), pick(0, 5));
            ASSERT_GE(h, 0);
            mark(h);
            model.show(h);
        } else if (action <= 5) {
            const int h =
                open[static_cast<std::size_t>(pick(0, static_cast<int>(open.size()) - 1))];
            textui::raiseWindow(h);
            model.raise(h);
        } else if (action <= 7) {
            const int h =
                open[static_cast<std::size_t>(pick(0, static_cast<int>(open.size()) - 1))];
            textui::windowWriteAt(h, pick(0, 3), pick(0, 5), "drawn");
            model.show(h); // drawing raised it
        } else {
            const int h =
                open[static_cast<std::size_t>(pick(0, static_cast<int>(open.size()) - 1))];
            textui::closeWindow(h);
            model.close(h);
        }
        // Fatal, so that the trace names the first step at which screen and model part.
        ASSERT_EQ(screenCells(), model.screen());
        ASSERT_EQ(textui::openWindowCount(), static_cast<int>(model.handles().size()));
    }
    for (int h : model.handles())
        textui::closeWindow(h);
    EXPECT_EQ(screenCells(), start);
}

TEST_F(Windows, TheTwentySixthIsRefused) {
    const std::vector<Cell> start = screenCells();
    std::vector<int> handles;
    // Window i starts at row i % 20, column i; the last one, 24, covers (4,24)-(7,34) and is still
    // on the screen.
    for (int i = 0; i < textui::MaxWindows; ++i)
        handles.push_back(textui::openWindow(i % 20, i, i % 20 + 3, i + 10, 1));
    EXPECT_EQ(handles.back(), 24);
    EXPECT_EQ(textui::openWindow(0, 0, 5, 5, 1), -1);
    EXPECT_EQ(textui::openWindowCount(), 25);
    textui::closeWindow(handles[7]);
    EXPECT_EQ(textui::openWindow(0, 0, 5, 5, 1), 7) << "the lowest free slot is reused";
    handles[7] = 7;
    // Slot 7 was opened last and lies on top, yet it is closed after 8 to 24, so this is not a
    // plain top-down closing.
    for (auto it = handles.rbegin(); it != handles.rend(); ++it)
        textui::closeWindow(*it);
    EXPECT_EQ(screenCells(), start);
}

TEST_F(Windows, OpenTakesTheCurrentAttributesAndFrames) {
    textui::setDefaultAttrs(0x1F, 0x4E);
    // The inside is rows 6 and 7, columns 11 to 19, which makes the last row 1 and the last column
    // 8, counted from 0.
    const int h = textui::openWindow(5, 10, 8, 20, 3);
    EXPECT_EQ(cellAt(5, 10), (Cell{0xC9, 0x4E}));
    EXPECT_EQ(cellAt(8, 20), (Cell{0xBC, 0x4E}));
    EXPECT_EQ(cellAt(6, 11), (Cell{' ', 0x1F}));
    EXPECT_EQ(cursor(), std::make_pair(6, 11));
    EXPECT_EQ(textui::windowLastColumn(h), 8);
    EXPECT_EQ(textui::windowLastRow(h), 1);
    // Without a frame the whole rectangle is inside, so the corner is a text cell and the last
    // column is 20 - 10 = 10.
    const int plain = textui::openWindow(12, 10, 13, 20, 0);
    EXPECT_EQ(cellAt(12, 10), (Cell{' ', 0x1F}));
    EXPECT_EQ(textui::windowLastColumn(plain), 10);
    textui::closeWindow(plain);
    textui::closeWindow(h);
}

TEST_F(Windows, GotoClampsToTheLastInsideCell) {
    const int h = textui::openWindow(5, 10, 10, 30, 1);
    // Row 99 becomes 3 and column 99 becomes 18, which on the screen is 5 + 1 + 3 = 9 and 10 + 1 +
    // 18 = 29.
    textui::windowGoto(h, 99, 99);
    EXPECT_EQ(cursor(), std::make_pair(9, 29));
    EXPECT_EQ(textui::findWindow(h)->cursorRow, 3);
    EXPECT_EQ(textui::findWindow(h)->cursorCol, 18);
    textui::closeWindow(h);
}

TEST_F(Windows, WriteWrapsAndScrollsAtTheBottom) {
    const int h = textui::openWindow(0, 0, 4, 11, 1); // 3 rows of 10 inside
    textui::windowWrite(h, "0123456789abc");
    EXPECT_EQ(rowBytes(1, 1, 10), "0123456789");
    EXPECT_EQ(rowBytes(2, 1, 10), "abc       ");
    // The first newline reaches the last inside row; the second finds no row left and scrolls.
    textui::windowWrite(h, "\nline3\nline4");
    EXPECT_EQ(rowBytes(1, 1, 10), "abc       ") << "the area scrolled up one line";
    EXPECT_EQ(rowBytes(2, 1, 10), "line3     ");
    EXPECT_EQ(rowBytes(3, 1, 10), "line4     ");
    EXPECT_EQ(rowBytes(4, 0, 11), "\xC0" + std::string(10, '\xC4') + "\xD9") << "frame intact";
    EXPECT_EQ(cursor(), std::make_pair(3, 6));
    textui::closeWindow(h);
}

TEST_F(Windows, TabCarriageReturnAndFormFeed) {
    const int h = textui::openWindow(0, 0, 4, 21, 1); // last column 19
    // A tab moves eight columns on from where it stands, 2 + 8 = 10, not to the next multiple of
    // eight.
    textui::windowWrite(h, "ab\tc");
    EXPECT_EQ(rowBytes(1, 1, 12), "ab        c ");
    textui::windowGoto(h, 1, 12);
    textui::windowWrite(h, "\tT"); // 12 > 19 - 8: back to column 0 of the same row
    EXPECT_EQ(cellAt(2, 1).ch, 'T');
    textui::windowWrite(h, "\rR");
    EXPECT_EQ(cellAt(2, 1).ch, 'R');
    textui::windowWrite(h, "\fF");
    EXPECT_EQ(rowBytes(1, 1, 20), "F" + std::string(19, ' '));
    EXPECT_EQ(rowBytes(2, 1, 20), std::string(20, ' '));
    EXPECT_EQ(cursor(), std::make_pair(1, 2));
    EXPECT_EQ(textui::windowWrite(-1, "x"), -1);
    EXPECT_EQ(textui::windowWrite(17, "x"), -1);
    textui::closeWindow(h);
}

TEST_F(Windows, TitlesSitOnTheFrameLines) {
    textui::setDefaultAttrs(0x70, 0x6E);
    const int h = textui::openWindow(7, 18, 16, 59, 3);
    const std::string title = "Title";
    textui::windowTitleTop(h, title);
    // In whole numbers 18 + 37 / 2 = 36; 39 is the last inside column and 5 the title's length.
    const int centred = 18 + (39 - 5 + 3) / 2;
    EXPECT_EQ(rowBytes(7, centred, centred + 4), title);
    EXPECT_EQ(cellAt(7, centred).attr, 0x6E);
    EXPECT_EQ(cursor().first, 30) << "parked below the screen";
    textui::windowTitleBottom(h, "L", textui::Placement::Left);
    textui::windowTitleBottom(h, "R", textui::Placement::Right);
    EXPECT_EQ(cellAt(16, 20).ch, 'L');
    EXPECT_EQ(cellAt(16, 59 - 1 - 2).ch, 'R');
    // Inside row 2 is screen row 7 + 1 + 2 = 10, and the divider's ends join the double frame.
    textui::windowDivider(h, 2);
    EXPECT_EQ(rowBytes(10, 18, 19), "\xCC\xCD");
    EXPECT_EQ(cellAt(10, 59).ch, 0xB9);
    EXPECT_EQ(textui::windowSetFrame(h, 1), 1);
    EXPECT_EQ(rowBytes(16, 18, 21), "\xC0\xC4\xC4\xC4") << "the new frame covers the title";
    // With no frame line to sit on, a title must change nothing and a new frame is refused.
    const int bare = textui::openWindow(1, 1, 3, 10, 0);
    const std::vector<Cell> before = screenCells();
    textui::windowTitleTop(bare, "none");
    EXPECT_EQ(screenCells(), before);
    EXPECT_EQ(textui::windowSetFrame(bare, 1), -1);
    textui::closeWindow(bare);
    textui::closeWindow(h);
}

TEST_F(Windows, ShadowShowsWhatIsUnderneathInGrey) {
    const std::vector<Cell> start = screenCells();
    const int h = textui::openShadowWindow(5, 10, 8, 20, 1);
    // The right-hand part of the shadow: two columns beside the window, one row lower than it.
    // Characters stay those of the background, only the attribute changes.
    for (int row = 6; row <= 9; ++row)
        for (int col = 21; col <= 22; ++col) {
            const Cell was = start[static_cast<std::size_t>(row * 80 + col)];
            EXPECT_EQ(cellAt(row, col), (Cell{was.ch, 0x07}));
        }
    EXPECT_EQ(cellAt(9, 12).attr, 0x07);
    EXPECT_EQ(cellAt(9, 11), start[9 * 80 + 11]) << "the shadow starts two columns in";
    EXPECT_EQ(cellAt(5, 21), start[5 * 80 + 21]) << "and one row down";
    textui::closeShadowWindow(h);
    EXPECT_EQ(screenCells(), start);
}

TEST_F(Windows, SaveAndRestoreTheScreen) {
    const std::vector<Cell> start = screenCells();
    textui::saveScreen();
    textui::clearScreen(0x1E);
    textui::restoreScreen();
    EXPECT_EQ(screenCells(), start);
    std::vector<Cell> part(6);
    // Two rows of three cells, hence six, of which the first three are on the screen.
    textui::saveRect(24, 77, 25, 79, part); // the row below the screen is left alone
    EXPECT_EQ(part[0], start[24 * 80 + 77]);
}

} // namespace
