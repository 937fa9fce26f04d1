// The window stack. Every open window keeps a copy of what its rectangle covers, so that
// raising and closing only swap cell rectangles between video memory and those copies.
//
// The PC version waited for the colour adapter's retrace and blanked the display around the
// copies to avoid snow; a terminal has neither, so those port writes are left out.

#include "textui/textui.h"

#include "textui/detail/text_screen.h"

#include <cassert>
#include <cstddef>
#include <utility>

namespace textui {

namespace {

using detail::Shadow;
using detail::WindowStack;

// Window links, slots, shadow strips and the screen copy live in this one shared object, so a
// change made by one function is seen at once by the others.
WindowStack& stack() {
    return detail::textScreen().windows;
}

// Tests the range before it reads the slot, so callers may pass any int, including the -1 that a
// failed openWindow returns.
bool isOpen(int handle) {
    return handle >= 0 && handle < MaxWindows &&
           stack().slots[static_cast<std::size_t>(handle)].inUse;
}

// Does no checking of its own: the handle must already have passed isOpen or come from the stack's
// links, where -1 marks the end and is not an index.
TextWindow& slot(int handle) {
    return stack().slots[static_cast<std::size_t>(handle)];
}

bool onScreen(int row, int col) {
    return row >= 0 && row < ScreenRows && col >= 0 && col < ScreenColumns;
}

// Both corners belong to the rectangle, hence the + 1: rows 2 to 4 and columns 10 to 19 give 3 *
// 10 = 30 cells.
std::size_t rectCells(int top, int left, int bottom, int right) {
    return static_cast<std::size_t>((bottom - top + 1) * (right - left + 1));
}

Cell& screenCell(int row, int col) {
    return platform::videoMemory()[static_cast<std::size_t>(row * ScreenColumns + col)];
}

// Exchanges a window's saved copy with what the screen shows in its rectangle.
void swapWithScreen(TextWindow& w) {
    // Runs row by row, the same order saveRect fills the copy in. No onScreen test is needed
    // because openWindow refuses rectangles that leave the screen. A second call undoes the first.
    std::size_t i = 0;
    for (int row = w.top; row <= w.bottom; ++row)
        for (int col = w.left; col <= w.right; ++col)
            std::swap(screenCell(row, col), w.saved[i++]);
}

// Takes every window above handle off the screen, topmost first, so that the screen shows
// handle's image on top.
void peelDownTo(int handle) {
    // The order matters: each copy holds the screen as it was when that window went on top, so it
    // only fits once everything above has been taken off. Afterwards each peeled window's saved
    // holds its own image.
    for (int w = stack().top; w != handle && w != -1; w = slot(w).below)
        swapWithScreen(slot(w));
}

// Puts the windows from first upwards back on the screen, each saving what lies beneath it.
void stackUpFrom(int first) {
    // Expects these windows to have been peeled, with their images in saved. Going upwards lets
    // each one save the freshly rebuilt screen below it.
    for (int w = first; w != -1; w = slot(w).above)
        swapWithScreen(slot(w));
}

// Mends the neighbours and top but leaves the window's own links as they were; it touches no
// screen cells, so the caller must already have taken the image off.
void unlink(int handle) {
    TextWindow& w = slot(handle);
    if (w.below != -1)
        slot(w.below).above = w.above;
    if (w.above != -1)
        slot(w.above).below = w.below;
    else
        stack().top = w.below;
}

void linkOnTop(int handle) {
    TextWindow& w = slot(handle);
    w.below = stack().top;
    w.above = -1;
    if (stack().top != -1)
        slot(stack().top).above = handle;
    stack().top = handle;
}

// Draws in the window's frame attribute, as titles and dividers do.
class FrameAttrScope {
  public:
    explicit FrameAttrScope(std::uint8_t attr) : saved_(currentFrameAttr()) {
        currentFrameAttr() = attr;
    }
    ~FrameAttrScope() { currentFrameAttr() = saved_; }
    FrameAttrScope(const FrameAttrScope&) = delete;
    FrameAttrScope& operator=(const FrameAttrScope&) = delete;

  private:
    std::uint8_t saved_;
};

// The row below the screen where titles park the cursor out of sight.
inline constexpr int HiddenCursorRow = 30;
// Shadows show what lies underneath in light grey on black.
inline constexpr std::uint8_t ShadowAttr = 0x07;

// Keeps the original cells for closing, then writes them back with only the attribute changed, so
// the characters underneath stay readable.
void castShadow(int top, int left, int bottom, int right, std::vector<Cell>& keep) {
    keep = saveRect(top, left, bottom, right);
    std::vector<Cell> shade = keep;
    for (Cell& cell : shade)
        cell.attr = ShadowAttr;
    restoreRect(top, left, bottom, right, shade);
}

// Titles sit on the frame, so a window without a border gets none. The window's stored cursor is
// left alone, and the next windowWrite brings the real cursor back from its hidden row.
void titleAt(int handle, int row, std::string_view text, Placement placement) {
    if (raiseWindow(handle) < 0)
        return;
    const TextWindow& w = slot(handle);
    if (w.border == 0)
        return;
    const int length = static_cast<int>(text.size());
    int col = 0;
    switch (placement) {
    case Placement::Right:
        col = w.right - length - 2;
        break;
    case Placement::Left:
        col = w.left + 2;
        break;
    case Placement::Centre:
        // With columns 10 to 29 the last text column is 17; a title of 5 characters starts at 10 +
        // (17 - 5 + 3) / 2 = 17 and ends at 21, leaving 7 cells on its left and 8 on its right.
        col = w.left + (windowLastColumn(handle) - length + 3) / 2;
        break;
    }
    setCursor(row == 0 ? w.top : w.bottom, col);
    putText(text, w.frameAttr);
    setCursor(HiddenCursorRow, 0);
}

// Moves the window's cursor to the next row, scrolling its scroll area at the bottom.
void newLine(int handle) {
    TextWindow& w = slot(handle);
    w.cursorCol = 0;
    // On the last scroll row the text moves up and the cursor row stays; otherwise the row would
    // leave the text area.
    if (w.cursorRow == w.scrollBottom)
        windowScroll(handle, false, 1);
    else
        ++w.cursorRow;
    windowGoto(handle, w.cursorRow, w.cursorCol);
}

} // namespace

// ---- Screen rectangles -----------------------------------------------------------------------

void saveRect(int top, int left, int bottom, int right, std::span<Cell> buffer) {
    assert(buffer.size() >= rectCells(top, left, bottom, right));
    std::size_t i = 0;
    // The index advances for cells off the screen too, so the buffer keeps the rectangle's full
    // layout and restoreRect finds each cell in the same place. Shadow strips rely on this when a
    // window touches the right or bottom edge.
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col, ++i)
            if (onScreen(row, col))
                buffer[i] = screenCell(row, col);
}

void restoreRect(int top, int left, int bottom, int right, std::span<const Cell> buffer) {
    assert(buffer.size() >= rectCells(top, left, bottom, right));
    std::size_t i = 0;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col, ++i)
            if (onScreen(row, col))
                screenCell(row, col) = buffer[i];
}

std::vector<Cell> saveRect(int top, int left, int bottom, int right) {
    if (bottom < top || right < left)
        return {};
    std::vector<Cell> buffer(rectCells(top, left, bottom, right));
    saveRect(top, left, bottom, right, buffer);
    return buffer;
}

void saveScreen() {
    // There is a single copy, so a second save replaces the first. The window stack is not
    // recorded, only the cells.
    stack().screenCopy = saveRect(0, 0, ScreenRows - 1, ScreenColumns - 1);
}

void restoreScreen() {
    std::vector<Cell>& copy = stack().screenCopy;
    if (copy.empty())
        return;
    restoreRect(0, 0, ScreenRows - 1, ScreenColumns - 1, copy);
    // Dropping the copy makes each save good for one restore; another call finds it empty and does
    // nothing.
    copy = {};
}

// ---- Windows ---------------------------------------------------------------------------------

int openWindow(int top, int left, int bottom, int right, int frameStyle) {
    // These globals are adapted before any check, so they stay changed even when opening fails.
    currentTextAttr() = adaptForDisplay(currentTextAttr());
    currentFrameAttr() = adaptForDisplay(currentFrameAttr());
    WindowStack& windows = stack();
    if (windows.count >= MaxWindows)
        return -1;
    if (top < 0 || left < 0 || bottom >= ScreenRows || right >= ScreenColumns || bottom < top ||
        right < left)
        return -1;
    if (windows.count == 0)
        for (TextWindow& w : windows.slots)
            w = TextWindow{};
    // Ends inside the array because count is below MaxWindows here, which leaves at least one slot
    // free. The lowest free handle is reused.
    int handle = 0;
    while (windows.slots[static_cast<std::size_t>(handle)].inUse)
        ++handle;

    TextWindow& w = slot(handle);
    w = TextWindow{};
    w.top = top;
    w.left = left;
    w.bottom = bottom;
    w.right = right;
    w.border = frameStyle != 0 ? 1 : 0;
    w.frameStyle = frameStyle;
    w.scrollTop = 0;
    // Scroll rows count from the first text row: a framed window on rows 5 to 14 gets 14 - 5 - 2 =
    // 7, so rows 0 to 7.
    w.scrollBottom = bottom - top - 2 * w.border;
    w.textAttr = currentTextAttr();
    w.frameAttr = currentFrameAttr();
    w.inUse = true;
    w.saved.assign(rectCells(top, left, bottom, right), Cell{0, 0});
    // Must come before windowGoto below, which raises the window: as it is already on top, the
    // raise returns without swapping anything.
    linkOnTop(handle);
    ++windows.count;

    // What lies beneath has to be saved before the next calls draw over it.
    saveRect(top, left, bottom, right, w.saved);
    scrollRect(top, left, bottom, right, false, 0, w.textAttr);
    if (frameStyle != 0)
        drawFrame(top, left, bottom, right, frameStyle);
    windowGoto(handle, 0, 0);
    return handle;
}

int openShadowWindow(int top, int left, int bottom, int right, int frameStyle) {
    const int handle = openWindow(top, left, bottom, right, frameStyle);
    if (handle < 0)
        return -1;
    Shadow& shadow = stack().shadows[static_cast<std::size_t>(handle)];
    // For rows 5 to 14 and columns 10 to 29 the strips are rows 6 to 15 of columns 30 to 31, and
    // row 15 of columns 12 to 29. They don't overlap, so neither saves cells the other has already
    // shaded.
    castShadow(top + 1, right + 1, bottom + 1, right + 2, shadow.rightStrip);
    castShadow(bottom + 1, left + 2, bottom + 1, right, shadow.bottomStrip);
    return handle;
}

int closeWindow(int handle) {
    WindowStack& windows = stack();
    if (windows.count == 0 || !isOpen(handle))
        return -1;
    peelDownTo(handle);
    TextWindow& w = slot(handle);
    restoreRect(w.top, w.left, w.bottom, w.right, w.saved);
    // Read before the slot is reset below, which would lose the way to the windows that must go
    // back up.
    const int firstAbove = w.above;
    unlink(handle);
    w = TextWindow{};
    --windows.count;
    // Each window above saves again as it returns, so its copy no longer contains the closed
    // window.
    stackUpFrom(firstAbove);
    if (windows.top != -1)
        windowGoto(windows.top, slot(windows.top).cursorRow, slot(windows.top).cursorCol);
    else
        setCursor(0, 0);
    return 0;
}

int closeShadowWindow(int handle) {
    if (!isOpen(handle))
        return -1;
    // The strips go back first because their position is worked out from the slot, which
    // closeWindow resets.
    Shadow& shadow = stack().shadows[static_cast<std::size_t>(handle)];
    const TextWindow& w = slot(handle);
    if (!shadow.rightStrip.empty())
        restoreRect(w.top + 1, w.right + 1, w.bottom + 1, w.right + 2, shadow.rightStrip);
    if (!shadow.bottomStrip.empty())
        restoreRect(w.bottom + 1, w.left + 2, w.bottom + 1, w.right, shadow.bottomStrip);
    shadow = Shadow{};
    return closeWindow(handle);
}

// Returns 1 when the window is on top, moved or not, and -1 when it isn't open. With A, B, C from
// the bottom, raising A takes off C, B and A, then puts on B, C and A, so that A's copy holds what
// B and C show.
int raiseWindow(int handle) {
    WindowStack& windows = stack();
    if (windows.count == 0 || !isOpen(handle))
        return -1;
    if (windows.count == 1 || windows.top == handle)
        return 1;
    peelDownTo(handle);
    TextWindow& w = slot(handle);
    swapWithScreen(w); // the screen now shows what lies beneath it
    const int firstAbove = w.above;
    unlink(handle);
    stackUpFrom(firstAbove);
    swapWithScreen(w);
    // Linked only after stackUpFrom, whose walk would otherwise reach this window too, and the
    // swap above would then take it off again. It also has to precede windowGoto, whose own raise
    // then stops at once.
    linkOnTop(handle);
    windowGoto(handle, w.cursorRow, w.cursorCol);
    return 1;
}

// Takes text coordinates, raises the window and stores the position after limiting it. In a framed
// window on rows 5 to 14, row 20 becomes screen row 26, is cut to 13 and is stored as 7.
void windowGoto(int handle, int row, int col) {
    if (raiseWindow(handle) < 0)
        return;
    TextWindow& w = slot(handle);
    int r = row + w.top + w.border;
    if (r >= w.bottom)
        r = w.bottom - w.border;
    int c = col + w.left + w.border;
    if (c >= w.right)
        c = w.right - w.border;
    setCursor(r, c);
    w.cursorRow = r - w.top - w.border;
    w.cursorCol = c - w.left - w.border;
}

int windowWrite(int handle, std::string_view text) {
    if (!isOpen(handle))
        return -1;
    TextWindow& w = slot(handle);
    const std::uint8_t savedAttr = currentTextAttr();
    currentTextAttr() = w.textAttr;
    // Raises the window and puts the real cursor back where its last output ended, since titles or
    // other windows may have moved it.
    windowGoto(handle, w.cursorRow, w.cursorCol);
    const int lastColumn = windowLastColumn(handle);
    for (char c : text) {
        switch (c) {
        case '\t':
            // A tab moves eight columns on from the cursor. With last column 17, column 9 goes to
            // 17, while column 10 goes to column 0 of the same row.
            if (lastColumn - 8 >= w.cursorCol)
                w.cursorCol += 8;
            else
                w.cursorCol = 0;
            windowGoto(handle, w.cursorRow, w.cursorCol);
            break;
        case '\r':
            w.cursorCol = 0;
            windowGoto(handle, w.cursorRow, w.cursorCol);
            break;
        case '\n':
            newLine(handle);
            break;
        case '\f':
            windowClear(handle);
            break;
        default:
            putCellAdvance(static_cast<std::uint8_t>(c), w.textAttr);
            // cursorCol follows the real cursor by hand. Filling the last column wraps at once, so
            // a character in the last cell of the bottom row already scrolls the window.
            if (w.cursorCol != lastColumn)
                ++w.cursorCol;
            else
                newLine(handle);
            break;
        }
    }
    windowGoto(handle, w.cursorRow, w.cursorCol);
    currentTextAttr() = savedAttr;
    return 0;
}

int windowWriteAt(int handle, int row, int col, std::string_view text) {
    if (!isOpen(handle))
        return -1;
    // The position is limited by windowGoto and kept in the slot, where windowWrite picks it up as
    // its start.
    windowGoto(handle, row, col);
    return windowWrite(handle, text);
}

void windowScroll(int handle, bool downward, int lines) {
    if (raiseWindow(handle) < 0)
        return;
    const TextWindow& w = slot(handle);
    scrollRect(w.top + w.border + w.scrollTop, w.left + w.border, w.top + w.border + w.scrollBottom,
               w.right - w.border, downward, lines, w.textAttr);
}

void windowClear(int handle) {
    if (!isOpen(handle))
        return;
    windowScroll(handle, false, 0);
    windowGoto(handle, slot(handle).scrollTop, 0);
}

void windowTitleTop(int handle, std::string_view text, Placement placement) {
    titleAt(handle, 0, text, placement);
}

void windowTitleBottom(int handle, std::string_view text, Placement placement) {
    titleAt(handle, 1, text, placement);
}

void windowDivider(int handle, int row) {
    if (raiseWindow(handle) < 0)
        return;
    const TextWindow& w = slot(handle);
    const FrameAttrScope scope(w.frameAttr);
    // Runs from frame column to frame column, not just across the text, while row counts from the
    // first text row.
    drawHDivider(row + w.top + w.border, w.left, w.right, w.frameStyle);
}

int windowSetFrame(int handle, int style) {
    if (raiseWindow(handle) < 0)
        return -1;
    TextWindow& w = slot(handle);
    // The border width is fixed at opening and text positions depend on it, so a frame can be
    // restyled but not added later.
    if (w.border == 0)
        return -1;
    const FrameAttrScope scope(w.frameAttr);
    // Kept so that later dividers are drawn in the new style.
    w.frameStyle = style;
    drawFrame(w.top, w.left, w.bottom, w.right, style);
    return 1;
}

// A zero-based index, not a width: columns 10 to 29 with a frame give 17, which means 18 text
// columns.
int windowLastColumn(int handle) {
    if (!isOpen(handle))
        return -1;
    const TextWindow& w = slot(handle);
    return w.right - w.left - 2 * w.border;
}

int windowLastRow(int handle) {
    if (!isOpen(handle))
        return -1;
    const TextWindow& w = slot(handle);
    return w.bottom - w.top - 2 * w.border;
}

// Points at the live slot, so it shows later changes; once the window closes, the slot is reset
// and may be given to another window.
const TextWindow* findWindow(int handle) {
    return isOpen(handle) ? &slot(handle) : nullptr;
}

int topWindow() {
    return stack().top;
}

int windowAt(int row, int col) {
    // Searches from the top down, so where windows overlap the first hit is the one visible there.
    // Shadows don't count as part of a window.
    for (int w = stack().top; w != -1; w = slot(w).below) {
        const TextWindow& shown = slot(w);
        if (row >= shown.top && row <= shown.bottom && col >= shown.left && col <= shown.right)
            return w;
    }
    return -1;
}

int openWindowCount() {
    return stack().count;
}

namespace detail {

TextScreen& textScreen() {
    // Built on the first call and kept until the program ends, so it is ready even for callers
    // that run during static initialization.
    static TextScreen screen;
    return screen;
}

} // namespace detail

} // namespace textui
