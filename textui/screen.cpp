// Character cells, the cursor, attributes, frames and the small string formatters.

#include "textui/textui.h"

#include "textui/detail/text_screen.h"

#include <algorithm>
#include <cstddef>

namespace textui {

namespace {

// Frame characters of code page 437 per style 1-5: horizontal, vertical, then the corners
// top-left, top-right, bottom-left, bottom-right.
struct FrameChars {
    // The style tables fill these members by position, so reordering them would silently swap
    // glyphs.
    std::uint8_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};
// The formatter cannot align rows that mix hex bytes and character literals.
// clang-format off
inline constexpr std::array<FrameChars, 5> FrameStyles = {{
    // horiz  vert  top-l top-r bot-l bot-r
    {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9}, // single
    {0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE}, // double across, single down
    {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC}, // double
    {0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD}, // single across, double down
    { '-',  '|',  '+',  '+',  '+',  '+'}, // plain
}};
// clang-format on
static_assert(FrameStyles.size() == 5);

// Divider lines and the tees that join them to a frame of the same style.
struct DividerChars {
    // The first three members serve drawHDivider and the last three drawVDivider; the rows of
    // DividerStyles fill them by position.
    std::uint8_t horizontal, leftEnd, rightEnd, vertical, topEnd, bottomEnd;
};
// Rows stand in the same order as in FrameStyles, since both tables are indexed by style - 1; a
// divider fits its frame only while the two orders agree.
inline constexpr std::array<DividerChars, 5> DividerStyles = {
    {
     {0xC4, 0xC3, 0xB4, 0xB3, 0xC2, 0xC1},
     {0xCD, 0xC6, 0xB5, 0xB3, 0xD1, 0xCF},
     {0xCD, 0xCC, 0xB9, 0xBA, 0xCB, 0xCA},
     {0xC4, 0xC7, 0xB6, 0xBA, 0xD2, 0xD0},
     {'-', '+', '+', '|', '+', '+'},
     }
};
static_assert(DividerStyles.size() == 5);

// Styles 1-5 become indexes 0-4. Style 0 gets no special treatment here and would draw character
// 0, so callers for whom 0 means no frame must test it first.
FrameChars frameChars(int style) {
    if (style >= 1 && style <= 5)
        return FrameStyles[static_cast<std::size_t>(style - 1)];
    // Only the low byte survives: style 42 draws every part as '*', and so would 298 (256 + 42).
    const auto v = static_cast<std::uint8_t>(style);
    return {v, v, v, v, v, v};
}

DividerChars dividerChars(int style) {
    if (style >= 1 && style <= 5)
        return DividerStyles[static_cast<std::size_t>(style - 1)];
    const auto v = static_cast<std::uint8_t>(style);
    return {v, v, v, v, v, v};
}

// Guards the index into video memory, because the cursor may stand at a position that has no cell.
bool onScreen(int row, int col) {
    return row >= 0 && row < ScreenRows && col >= 0 && col < ScreenColumns;
}

// Compares directly because code-page-437 bytes above 0x7F are negative where char is signed, and
// std::isspace is undefined for such values.
bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int rememberedCursor = 0; // the position saveCursorPosition kept

} // namespace

// ---- Cursor and mode -------------------------------------------------------------------------

void setCursor(int row, int col) {
    platform::setCursorPosition(row, col);
}

void readCursor(int& row, int& col) {
    platform::cursorPosition(row, col);
}

int saveCursorPosition() {
    int row = 0;
    int col = 0;
    readCursor(row, col);
    // There is a single remembered position, so a second save replaces the first; nested users
    // must keep the returned value. Row 10, column 5 gives 2565, which restoreCursorPosition
    // splits back into 2565 / 256 = 10 and 2565 % 256 = 5.
    rememberedCursor = row * 256 + col;
    return rememberedCursor;
}

void restoreCursorPosition(int saved) {
    const int position = saved == 0 ? rememberedCursor : saved;
    setCursor(position / 256, position % 256);
}

void setCursorShape(int startLine, int endLine) {
    platform::setCursorScanLines(startLine, endLine);
}

void showCursor() {
    // Scan lines count from the top of the character cell, so the underline sits lower in mode 7,
    // whose cells are taller.
    if (videoMode() == 7)
        setCursorShape(12, 13);
    else
        setCursorShape(6, 7);
}

void hideCursor() {
    setCursorShape(0x20, 0);
}

int videoMode() {
    return platform::videoMode();
}

bool monochromeDisplay() {
    // Modes 0 and 2 are the BIOS text modes of 40 and 80 columns without colour.
    const int mode = videoMode();
    return mode == 0 || mode == 2 || mode == 7;
}

// ---- Cells and text --------------------------------------------------------------------------

void putCell(std::uint8_t ch, std::uint8_t attr) {
    int row = 0;
    int col = 0;
    readCursor(row, col);
    // Cells lie row by row, so row 1, column 2 is index 82. Off the screen the character is
    // dropped without any signal.
    if (onScreen(row, col))
        platform::videoMemory()[static_cast<std::size_t>(row * ScreenColumns + col)] = {ch, attr};
}

void putCellAdvance(std::uint8_t ch, std::uint8_t attr) {
    int row = 0;
    int col = 0;
    readCursor(row, col);
    putCell(ch, attr);
    // There is no wrap to the next row; putText relies on this step to place each following
    // character.
    setCursor(row, col + 1);
}

void putCellRun(std::uint8_t ch, std::uint8_t attr, int count) {
    int row = 0;
    int col = 0;
    readCursor(row, col);
    if (!onScreen(row, col) || count <= 0)
        return;
    // Like the video service, a run continues on the next row; it stops at the screen's end.
    const int first = row * ScreenColumns + col;
    // From row 24, column 70, a count of 20 gives first 1990 and last 2000, so ten cells are
    // written.
    const int last = std::min(first + count, ScreenCells);
    auto memory = platform::videoMemory();
    for (int i = first; i < last; ++i)
        memory[static_cast<std::size_t>(i)] = {ch, attr};
}

void putText(std::string_view text, std::uint8_t attr) {
    // Control characters get no special handling: a line feed is stored as a cell like any other
    // byte. windowWrite is the call that acts on them.
    for (char c : text)
        putCellAdvance(static_cast<std::uint8_t>(c), attr);
}

void putTextAt(int row, int col, std::string_view text) {
    setCursor(row, col);
    putText(text, currentTextAttr());
}

void clearScreen(std::uint8_t attr) {
    scrollRect(0, 0, ScreenRows - 1, ScreenColumns - 1, false, 0, attr);
    setCursor(0, 0);
}

void scrollRect(int top, int left, int bottom, int right, bool downward, int lines,
                std::uint8_t attr) {
    platform::scrollRectangle(top, left, bottom, right, downward, lines, attr);
}

// ---- Attributes ------------------------------------------------------------------------------

std::uint8_t& currentTextAttr() {
    // The reference gives direct access to the shared value; assigning through it skips the
    // adaptation that setTextAttr and setDefaultAttrs apply.
    return detail::textScreen().colours.text;
}

std::uint8_t& currentFrameAttr() {
    return detail::textScreen().colours.frame;
}

std::uint8_t adaptForDisplay(std::uint8_t attr) {
    // On a monochrome display 0x1F becomes 0x0F, 0x71 becomes 0x70 and 0x31 becomes 0x07.
    return monochromeDisplay() ? monochromeAttr(attr) : attr;
}

int setTextAttr(int attr) {
    // This test must precede the cast, which would turn -1 into the attribute 0xFF.
    if (attr == -1)
        return currentTextAttr();
    const std::uint8_t adapted = adaptForDisplay(static_cast<std::uint8_t>(attr));
    currentTextAttr() = adapted;
    currentFrameAttr() = adapted;
    return adapted;
}

void setDefaultAttrs(std::uint8_t textAttr, std::uint8_t frameAttr) {
    currentTextAttr() = adaptForDisplay(textAttr);
    currentFrameAttr() = adaptForDisplay(frameAttr);
}

// ---- Lines -----------------------------------------------------------------------------------

void drawFrame(int top, int left, int bottom, int right, int style) {
    const FrameChars chars = frameChars(style);
    const std::uint8_t attr = currentFrameAttr();
    setCursor(top, left);
    putCellAdvance(chars.topLeft, attr);
    for (int col = left + 1; col < right; ++col)
        putCellAdvance(chars.horizontal, attr);
    putCellAdvance(chars.topRight, attr);
    // Each side cell is addressed separately so that whatever lies inside the frame stays
    // untouched.
    for (int row = top + 1; row < bottom; ++row) {
        setCursor(row, left);
        putCell(chars.vertical, attr);
        setCursor(row, right);
        putCell(chars.vertical, attr);
    }
    setCursor(bottom, left);
    putCellAdvance(chars.bottomLeft, attr);
    for (int col = left + 1; col < right; ++col)
        putCellAdvance(chars.horizontal, attr);
    // The last corner does not advance, so a frame ending at row 24, column 79 leaves the
    // cursor on the screen.
    putCell(chars.bottomRight, attr);
}

// left and right are the frame's own columns: with 10 and 14 the tees replace the cells at 10 and
// 14, and the line fills 11 to 13.
void drawHDivider(int row, int left, int right, int style) {
    const DividerChars chars = dividerChars(style);
    const std::uint8_t attr = currentFrameAttr();
    setCursor(row, left);
    putCellAdvance(chars.leftEnd, attr);
    for (int col = left + 1; col < right; ++col)
        putCellAdvance(chars.horizontal, attr);
    putCellAdvance(chars.rightEnd, attr);
}

// top and bottom are the frame's own rows, whose cells the tees replace. putCell does not advance,
// so the cursor ends on the bottom tee.
void drawVDivider(int col, int top, int bottom, int style) {
    const DividerChars chars = dividerChars(style);
    const std::uint8_t attr = currentFrameAttr();
    setCursor(top, col);
    putCell(chars.topEnd, attr);
    for (int row = top + 1; row < bottom; ++row) {
        setCursor(row, col);
        putCell(chars.vertical, attr);
    }
    setCursor(bottom, col);
    putCell(chars.bottomEnd, attr);
}

// ---- Strings ---------------------------------------------------------------------------------

std::string centreText(std::string_view src, int width) {
    // A text as wide as the field or wider comes back whole, never cut. For "abc" in width 10 the
    // gap is 7: three blanks before, four after.
    const int gap = width - static_cast<int>(src.size());
    if (gap <= 0)
        return std::string(src);
    std::string result(static_cast<std::size_t>(gap / 2), ' ');
    result += src;
    result.append(static_cast<std::size_t>(gap - gap / 2), ' ');
    return result;
}

std::string trimText(std::string_view src) {
    std::size_t first = 0;
    while (first < src.size() && isWhite(src[first]))
        ++first;
    std::size_t last = src.size();
    // Stopping at first keeps an empty or all-blank text from running below the start; it yields
    // an empty string.
    while (last > first && isWhite(src[last - 1]))
        --last;
    return std::string(src.substr(first, last - first));
}

std::string padText(std::string_view src, int width) {
    std::string result = trimText(src);
    // Comparing as int lets a zero or negative width add nothing; the cast below is reached only
    // when width exceeds the length. A longer text is not cut, so callers needing a fixed width
    // must limit it themselves.
    if (static_cast<int>(result.size()) < width)
        result.append(static_cast<std::size_t>(width) - result.size(), ' ');
    return result;
}

} // namespace textui
