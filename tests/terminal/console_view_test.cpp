/*
 * Checks which part of the 25-row text screen a terminal shows and where it is placed. Each test
 * fills a video buffer, passes it to screenViewFor with the terminal's size and the cursor row,
 * and compares the first row shown, the number of rows and the top and left margins. With 24 rows
 * the answer depends on the bottom row's contents and on the cursor; with 25 or more it depends on
 * the size alone.
 */
#include "terminal/detail/console_view.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using terminal::Cell;
using terminal::ScreenColumns;
using terminal::ScreenRows;
using terminal::detail::ScreenView;
using terminal::detail::screenViewFor;

using Video = std::array<Cell, ScreenRows * ScreenColumns>;

void put(Video& video, int row, int col, Cell cell) {
    video[static_cast<std::size_t>(row * ScreenColumns + col)] = cell;
}

// The main screen's frame: a bottom row of corners and one line, all in one attribute.
Video framedScreen() {
    Video video{};
    for (int col = 0; col < ScreenColumns; ++col)
        put(video, ScreenRows - 1, col, {0xCD, 0x1E});
    put(video, ScreenRows - 1, 0, {0xC8, 0x1E});
    put(video, ScreenRows - 1, ScreenColumns - 1, {0xBC, 0x1E});
    return video;
}

TEST(ScreenView, TwentyFourRowsLeaveOutThePlainBottomRowElseTheTopRow) {
    const Video frame = framedScreen();
    Video message = frame;
    put(message, ScreenRows - 1, 30, {'X', 0x1E});
    Video window = frame; // a window's bottom edge on the screen's bottom row
    put(window, ScreenRows - 1, 10, {0xC0, 0x1E});
    Video shadowed = frame; // a window's shadow over the frame
    // Only the attribute changes here, the characters stay the frame's, so the row still counts as
    // plain.
    for (int col = 2; col < 30; ++col)
        put(shadowed, ScreenRows - 1, col, {0xCD, 0x07});

    struct Row {
        const char* what;
        // The blank screen's Video{} is a temporary; binding it to this reference in the braced
        // list keeps it alive as long as rows.
        const Video& video;
        int cursorRow;
        int firstRow;
    };
    const Row rows[] = {
        {                   "frame only",    frame,             -1, 0},
        {                 "blank screen",  Video{},             -1, 0},
        {        "cursor on the top row",    frame,              0, 0},
        {     "cursor on the bottom row",    frame, ScreenRows - 1, 1},
        {    "message on the bottom row",  message,             -1, 1},
        {"window edge on the bottom row",   window,              5, 1},
        {      "a shadow over the frame", shadowed,             -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ScreenView view = screenViewFor(24, 80, row.video, row.cursorRow);
        EXPECT_EQ(view, (ScreenView{row.firstRow, 24, 0, 0}));
    }
}

TEST(ScreenView, LargerTerminalsShowTheWholeScreenCentred) {
    const Video message = [] {
        Video video = framedScreen();
        put(video, ScreenRows - 1, 30, {'X', 0x1E});
        return video;
    }();
    EXPECT_EQ(screenViewFor(25, 80, message, ScreenRows - 1), (ScreenView{0, 25, 0, 0}));
    // The spare space is halved and rounded down: (30 - 25) / 2 = 2 rows above and (100 - 80) / 2
    // = 10 columns at the left. One spare row or column therefore gives no margin.
    EXPECT_EQ(screenViewFor(30, 100, message, -1), (ScreenView{0, 25, 2, 10}));
    EXPECT_EQ(screenViewFor(26, 81, message, -1), (ScreenView{0, 25, 0, 0}));
    // 24 rows and wider: centred across, one row left out as on 80 x 24
    EXPECT_EQ(screenViewFor(24, 120, message, -1), (ScreenView{1, 24, 0, 20}));
}

} // namespace
