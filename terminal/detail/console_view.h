#pragma once
// Internal to terminal/: where the 80 x 25 screen sits on a terminal of another size. A larger
// terminal shows it centred; a terminal of 24 rows shows 24 of its 25 rows, leaving out the
// bottom row while it is plain (the screen's frame, or blank) and the top row otherwise, so
// that a window, a message or the cursor on the bottom row is always seen.

#include "terminal/terminal.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace terminal::detail {

// The fewest rows the screen is shown on.
inline constexpr int MinimumTerminalRows = ScreenRows - 1;

struct ScreenView {
    int firstRow = 0;      // the first screen row shown
    int rows = ScreenRows; // how many screen rows are shown
    int top = 0;           // the terminal row of firstRow
    int left = 0;          // the terminal column of screen column 0
    friend bool operator==(const ScreenView&, const ScreenView&) = default;
};

// Whether a screen row holds nothing but a frame line (or blanks): one character repeated
// between two ends. Colours do not count: a window's shadow over the frame hides nothing.
constexpr bool rowIsPlain(std::span<const Cell, ScreenRows * ScreenColumns> video, int row) {
    const std::size_t start = static_cast<std::size_t>(row) * ScreenColumns;
    for (std::size_t col = 2; col + 1 < ScreenColumns; ++col)
        if (video[start + col].ch != video[start + 1].ch)
            return false;
    return true;
}

// The view of the screen on a terminal of rows x columns (at least 80 x 24); cursorRow is the
// row of the visible cursor, -1 when it is hidden.
constexpr ScreenView screenViewFor(int rows, int columns,
                                   std::span<const Cell, ScreenRows * ScreenColumns> video,
                                   int cursorRow) {
    ScreenView view;
    view.left = std::max(0, (columns - ScreenColumns) / 2);
    if (rows >= ScreenRows) {
        view.top = (rows - ScreenRows) / 2;
        return view;
    }
    view.rows = ScreenRows - 1;
    const int last = ScreenRows - 1;
    const bool lastNeeded = cursorRow == last || (cursorRow != 0 && !rowIsPlain(video, last));
    view.firstRow = lastNeeded ? 1 : 0;
    return view;
}

} // namespace terminal::detail
