#pragma once
// The text-mode toolkit: character cells, cursor and attributes, frames, keyboard and mouse
// input, a stack of overlapping windows that save what they cover, lettered pick lists and
// numeric fields. Everything in text mode draws through this header; the host is reached only
// through terminal/terminal.h.
//
// Screen: rows 0-24, columns 0-79. Cells hold code-page-437 characters; texts passed in are
// code-page-437 bytes. An attribute is background * 16 + foreground (bit 3 intensity, bit 7
// blink).

#include "date/calendar.h"
#include "terminal/terminal.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace textui {

// ---- Types and constants ---------------------------------------------------------------------

using terminal::Cell;
using terminal::MouseEvent;
using terminal::MouseMotion;

inline constexpr int ScreenRows = terminal::ScreenRows;
inline constexpr int ScreenColumns = terminal::ScreenColumns;
inline constexpr int ScreenCells = ScreenRows * ScreenColumns;

// Key codes as readKey reports them: ordinary keys by their code, extended keys (extended
// true) by their scan code.
namespace key {
inline constexpr int Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
inline constexpr int Up = 72, Left = 75, Right = 77, Down = 80; // extended
inline constexpr int Home = 71, PgUp = 73, End = 79, PgDn = 81; // extended
} // namespace key

// Frame styles: 1 single, 2 double across and single down, 3 double, 4 single across and
// double down, 5 plain ASCII; any other value v draws every part with the character v.
// 0 means "no frame" where a window or list takes a style.
namespace frame {
inline constexpr int None = 0, Single = 1, DoubleAcross = 2, Double = 3, DoubleDown = 4, Plain = 5;
} // namespace frame

// Where a title sits on a window's frame line.
enum class Placement { Centre = 0, Left = 1, Right = 2 };

// One open window of the stack. Handles are slot indexes 0-24.
struct TextWindow {
    int top = 0, bottom = 0, left = 0, right = 0; // screen rectangle, frame included
    int cursorRow = 0, cursorCol = 0;             // text cursor relative to the inside
    int scrollTop = 0, scrollBottom = 0;          // inside rows of the scroll area
    int frameStyle = 0;                           // 0: no frame
    std::uint8_t textAttr = 0x07;                 // text and blank area
    std::uint8_t frameAttr = 0x07;                // frame, titles and dividers
    int below = -1;                               // handle of the window under it, -1 if none
    int above = -1;                               // handle of the window over it, -1 if none
    bool inUse = false;
    int border = 0;          // 1 with a frame: the inside starts one cell in
    std::vector<Cell> saved; // what the screen shows under the window's rectangle
};

// One open pick list. Handles are slot indexes 0-9.
struct PickList {
    int count = 0;      // items, 1-24; 0 marks a free slot
    int current = 0;    // highlighted (finally: chosen) item; -1 after Esc
    int lastMarked = 0; // item last drawn in the highlight attribute
    int window = -1;    // its TextWindow handle
    int frameStyle = 0;
    int leftNeighbour = -1; // the list beside it on the left, whose items a click may take
    bool outsideClicksIgnored = false;      // a left click off the list does nothing (not Esc)
    std::array<int, 24> hotKey{};           // upper-case letter, or 1: cannot be selected
    std::array<std::string, 24> itemText{}; // displayed form of each item
};

inline constexpr int MaxWindows = 25;
inline constexpr int MaxPickLists = 10;
inline constexpr int MaxPickItems = 24;

// runPickList start values beyond the interactive ones: start = AutomaticPick + i chooses item
// i (or the next selectable one) without waiting; start = ~i runs interactively from item i
// and returns SidewaysRight / SidewaysLeft for the Right and Left arrows, and SidewaysPick for
// a left click on an item of a list to its left where that list shows (setLeftNeighbour links
// them; clickedPick tells the list and the item, which the caller goes back to and takes).
// A click elsewhere on such a list does nothing.
inline constexpr int AutomaticPick = 25;
inline constexpr int PickEscape = -1, SidewaysRight = -2, SidewaysLeft = -3, SidewaysPick = -4;

// An item of an open pick list: what a click chose when runPickList returned SidewaysPick.
struct PickPoint {
    int list = -1; // the list's handle
    int item = -1;
};

// Number fields' colour (white on brown), which every field and its echo use (the day field,
// the direction letters).
inline constexpr std::uint8_t FieldAttr = 0x6F;

// The arrows beside a list with neighbours (the location picker's lists, the printer pages):
// code page 437's left and right arrows, lit where there is a neighbour that way.
inline constexpr std::uint8_t LeftArrowGlyph = 27, RightArrowGlyph = 26;
inline constexpr std::uint8_t NeighbourArrowAttr = 0xEE, NoNeighbourArrowAttr = FieldAttr;

// The calendar mode of a day field: the date picker supplies the calendar, the field only
// forwards the arrows (Up a week earlier, Right a day later, Down a week later, Left a day
// earlier) and the wheel (a day a notch), asks for the mark first (Redraw), and takes the day
// a left click names (dayAt). The year field steps its year the same way.
struct CalendarField {
    std::function<void(date::DayMove move)> moveDay;
    std::function<int()> startDay;              // the day the calendar shows now
    std::function<int()> daysInMonth;           // length of the month the calendar shows now
    int firstDay = 1;                           // the lowest value the field takes
    std::function<int(int row, int col)> dayAt; // the day shown at a screen cell, 0 for none
    int window = -1; // the calendar's window: a click there off a day does nothing
};

// ---- Screen primitives: cursor and mode ------------------------------------------------------

void setCursor(int row, int col);                // moves the hardware cursor (row 25+ hides it)
void readCursor(int& row, int& col);             // where the hardware cursor is
int saveCursorPosition();                        // remembers the cursor; returns row * 256 + col
void restoreCursorPosition(int saved);           // saved position, or the remembered one for 0
void setCursorShape(int startLine, int endLine); // scan lines; start bit 0x20 hides it
void showCursor();                               // the normal underline cursor
void hideCursor();
int videoMode();          // 7 on a monochrome display
bool monochromeDisplay(); // modes 0, 2 and 7

// ---- Screen primitives: cells and text -------------------------------------------------------

void putCell(std::uint8_t ch, std::uint8_t attr);        // at the cursor; the cursor stays
void putCellAdvance(std::uint8_t ch, std::uint8_t attr); // at the cursor, then one column right
void putCellRun(std::uint8_t ch, std::uint8_t attr, int count); // count copies; cursor stays
void putText(std::string_view text, std::uint8_t attr);         // one line, cell by cell, advancing
void putTextAt(int row, int col, std::string_view text);        // in currentTextAttr
void clearScreen(std::uint8_t attr);                            // blanks all; cursor to (0, 0)
// Scrolls a rectangle up or down by lines, blanking freed rows in attr; 0 lines blanks it all.
void scrollRect(int top, int left, int bottom, int right, bool downward, int lines,
                std::uint8_t attr);

// ---- Screen primitives: attributes -----------------------------------------------------------

// The toolkit-wide attributes (both 0x07 at start): text of windows and putTextAt, and frames.
std::uint8_t& currentTextAttr();
std::uint8_t& currentFrameAttr();
// An attribute as a monochrome display can show it: normal, inverse or black on black, with
// blink and intensity kept.
constexpr std::uint8_t monochromeAttr(std::uint8_t attr);
std::uint8_t adaptForDisplay(std::uint8_t attr); // monochromeAttr on such a display, else attr
// -1 returns currentTextAttr; otherwise sets both current attributes to the adapted attr.
int setTextAttr(int attr);
void setDefaultAttrs(std::uint8_t textAttr, std::uint8_t frameAttr); // each adapted

// ---- Screen primitives: lines (in currentFrameAttr) ------------------------------------------

void drawFrame(int top, int left, int bottom, int right, int style);
void drawHDivider(int row, int left, int right, int style); // ends join a frame of that style
void drawVDivider(int col, int top, int bottom, int style);

// ---- Screen primitives: strings --------------------------------------------------------------

std::string centreText(std::string_view src, int width); // extra blank of an odd gap on the right
std::string padText(std::string_view src, int width);    // trimmed, then blanks up to width
std::string trimText(std::string_view src);              // without leading/trailing white space

// ---- Screen primitives: input and signal -----------------------------------------------------

// Waits for a key or a mouse action and returns its code. A left click is Enter, a right click
// Esc; with withMotion, mouse movement past 30 mickeys gives an arrow key (only where the
// mouse reports no position: a pointer the user sees moves nothing by itself).
// A key with its extended flag: PgDn has the code of 'Q', only the flag tells them apart.
using terminal::KeyPress;
KeyPress readKey(bool withMotion);
// What the pointer did, on a terminal that reports where it is.
struct PointerAction {
    enum class Kind { None, Moved, LeftClick, Wheel };
    Kind kind = Kind::None;
    int row = 0; // the screen cell under the pointer
    int col = 0;
    int wheelSteps = 0; // Wheel: notches, positive down
};
// As readKey(true), for dialogues that know where their items are: on a terminal that reports
// the pointer's position, a movement, a left click and the wheel come back in pointer (the
// result's code is then 0) instead of as arrows and Enter. A right click is Esc, as everywhere.
KeyPress readKeyOrPointer(PointerAction& pointer);
// The mouse driver's last recorded event; readers clear conditionMask after looking at it.
MouseEvent& mouseEvent();
void clearMouseEvent();
void installMouse(int eventMask);                           // resets the driver, records eventMask
void setMouseSpeed(int horizontal, int vertical);           // mickeys per 8 driver pixels
void setMouseRange(int minX, int maxX, int minY, int maxY); // pointer limits, 8 pixels a cell
MouseMotion readMouseMotion();                              // mickeys since the previous read
void refusalTone();                                         // the signal for a refused keystroke

// ---- Window manager: screen rectangles -------------------------------------------------------

// Copies a rectangle of video memory into buffer (row by row; buffer holds at least its cells)
// and back.
void saveRect(int top, int left, int bottom, int right, std::span<Cell> buffer);
void restoreRect(int top, int left, int bottom, int right, std::span<const Cell> buffer);
std::vector<Cell> saveRect(int top, int left, int bottom, int right);
void saveScreen();    // keeps one copy of the whole screen (one at a time)
void restoreScreen(); // puts that copy back and releases it

// ---- Window manager: windows -----------------------------------------------------------------

// Opens a window on top of the stack in the current attributes (adapted for the display) and
// blanks it; framed with frameStyle unless 0. Returns its handle, or -1 when 25 are open.
int openWindow(int top, int left, int bottom, int right, int frameStyle);
// The same with a grey shadow one row down and two columns right (bottom <= 23, right <= 77).
int openShadowWindow(int top, int left, int bottom, int right, int frameStyle);
int closeWindow(int handle);                        // 0, or -1 when the handle is not open
int closeShadowWindow(int handle);                  // removes the shadow, then closes
int raiseWindow(int handle);                        // 1, or -1 when the handle is not open
void windowGoto(int handle, int row, int col);      // raises; clamps to the last inside row/column
int windowWrite(int handle, std::string_view text); // tab, CR, LF, FF; wraps and scrolls
int windowWriteAt(int handle, int row, int col, std::string_view text);
void windowScroll(int handle, bool downward, int lines); // the scroll area; 0 lines blanks it
void windowClear(int handle);                            // blanks it; cursor to its top-left
void windowTitleTop(int handle, std::string_view text, Placement placement = Placement::Centre);
void windowTitleBottom(int handle, std::string_view text, Placement placement = Placement::Centre);
void windowDivider(int handle, int row);   // across the window at inside row, joined to the frame
int windowSetFrame(int handle, int style); // 1, or -1 for a window without frame
int windowLastColumn(int handle);          // last inside column
int windowLastRow(int handle);             // last inside row
const TextWindow* findWindow(int handle);  // the open window's record, or nullptr
int topWindow();                           // -1 when none is open
int windowAt(int row, int col);            // the topmost window holding that cell, -1 for none
int openWindowCount();

// ---- Pick lists ------------------------------------------------------------------------------

// Sets item (and inside), frame and highlight attributes for lists opened afterwards
// (0x1F, 0x71, 0x31 at start).
void setPickColours(std::uint8_t itemAttr, std::uint8_t frameAttr, std::uint8_t highlightAttr);
// Opens a lettered list (A, B, ...) with its top-left corner at row, col. An item text starting
// with "#" is shown without it but cannot be chosen; in a framed list one starting with "-" is a
// divider. Returns the handle, or -1 (no window, 10 lists open, or not 1-24 items).
int openPickList(int row, int col, std::string_view title, std::span<const std::string_view> items,
                 int frameStyle);
int openPickList(int row, int col, std::string_view title, const std::vector<std::string>& items,
                 int frameStyle);
// Runs the list: start 0-24 interactive from that item; start = ~i with sideways exits;
// start >= AutomaticPick automatic. Returns the chosen item, PickEscape, SidewaysRight or
// SidewaysLeft (or SidewaysPick). Afterwards the cursor stands on the highlighted item's row.
int runPickList(int handle, int start);
PickPoint clickedPick(); // the item clicked in the last run that returned SidewaysPick
// Makes neighbour the list on the left of handle (-1: none) for the clicks of sideways runs.
void setLeftNeighbour(int handle, int neighbour);
// A left click off the list does nothing instead of leaving it as Esc does: for a list on a
// background that answers no click (the main menu).
void ignoreOutsideClicks(int handle);
void closePickList(int handle);            // closes its window and shadow; frees the slot
void unmarkPickItem(int handle, int item); // redraws the item in the item attribute
// Limits the mouse pointer to the area of a list with that corner and those items.
void confinePointer(int row, int col, std::span<const std::string_view> items);
const PickList* findPickList(int handle); // the open list's record, or nullptr

// ---- Field entry -----------------------------------------------------------------------------

// Reads a number of up to width digits at inside (row, col) of window, showing defaultValue
// first, until one in min..max (in calendar mode firstDay..daysInMonth() of calendar) or Esc.
// Returns it and stores it in value, or nothing on Esc (value unchanged). min == max takes no
// input.
std::optional<int> enterNumber(int window, int row, int col, int width, int& value, int min,
                               int max, int defaultValue, const CalendarField* calendar = nullptr);
// One editing pass without the limit check: 0 with the number in entered, or key::Esc.
int editNumberField(int window, int row, int col, int width, int& entered, int defaultValue,
                    const CalendarField* calendar = nullptr);

// ---- Inline definitions ----------------------------------------------------------------------

constexpr std::uint8_t monochromeAttr(std::uint8_t attr) {
    const int kept = attr & 0x88; // blink and intensity
    int fore = attr & 0x07;
    int back = attr & 0x70;
    if (fore == 0) {
        if (back != 0)
            back = 0x70;
    } else if (fore == 7) {
        back = 0;
    } else {
        fore = 7;
    }
    if (back != 0) {
        if (back == 0x70)
            fore = 0;
        else
            back = 0;
    }
    return static_cast<std::uint8_t>(kept + back + fore);
}

} // namespace textui
