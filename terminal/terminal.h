#pragma once
// The PC console as the text interface sees it: an 80x25 video memory of code-page-437 cells,
// the hardware cursor, the keyboard as the BIOS reports it, the mouse driver, the speaker and
// a millisecond wait. Two backends drive it: the terminal (ncursesw) and a headless one for tests
// (terminal/headless.h). One of them must be installed before any of these calls.

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// ---- Types -----------------------------------------------------------------------------------

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;

// One cell of text video memory: a code-page-437 character and an attribute byte
// (bits 0-2 foreground, bit 3 intensity, bits 4-6 background, bit 7 blink).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The user's break key (Ctrl-C or Ctrl-Break) while break handling is armed. Thrown only by
// the input path of this folder and caught only at the main menu's recovery point.
struct Break {};

// The last resort of an orderly quit after SIGINT, SIGTERM or SIGHUP. The input path first
// answers every read with Esc so that each dialogue closes and the main menu ends the program
// through its normal exit; only if the program keeps asking for keys (QuitEscLimit Escs)
// does it throw Quit, which the entry point catches.
struct Quit {};
inline constexpr int QuitEscLimit = 1000;

// A key as the PC keyboard reports it: an ASCII code, or (extended) the scan code of a key
// that has no ASCII code.
struct KeyPress {
    int code = 0;
    bool extended = false;
    bool operator==(const KeyPress&) const = default;
};

// PC scan codes of the extended keys the terminal can produce.
namespace scan {
inline constexpr int AltQ = 16, AltW = 17, AltE = 18, AltR = 19, AltT = 20, AltY = 21, AltU = 22,
                     AltI = 23, AltO = 24, AltP = 25, AltA = 30, AltS = 31, AltD = 32, AltF = 33,
                     AltG = 34, AltH = 35, AltJ = 36, AltK = 37, AltL = 38, AltZ = 44, AltX = 45,
                     AltC = 46, AltV = 47, AltB = 48, AltN = 49, AltM = 50;
inline constexpr int ShiftTab = 15;
inline constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                     F9 = 67, F10 = 68, F11 = 133, F12 = 134;
inline constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                     PgDn = 81, Ins = 82, Del = 83, CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117,
                     CtrlPgDn = 118, CtrlHome = 119, CtrlPgUp = 132;
} // namespace scan

// Mouse driver event condition bits (the event recorder's mask).
namespace mouse {
inline constexpr int Moved = 0x01, LeftReleased = 0x04, RightReleased = 0x10, MiddleReleased = 0x40;
} // namespace mouse

// What the mouse driver's event recorder stored last.
struct MouseEvent {
    int conditionMask = 0;
    int buttonState = 0;
    int x = 0; // driver pixels: a text cell is 8x8
    int y = 0;
};

struct MouseMotion {
    int horizontal = 0; // mickeys since the previous read
    int vertical = 0;
};

// Where the pointer is, as a terminal reports it with every mouse event. The PC's mouse
// reports only movement; known is false there (and before the first report).
struct PointerPosition {
    bool known = false;
    int row = 0; // the screen cell under the pointer; may lie off the 80 x 25 screen
    int col = 0;
    int terminalRow = 0; // the terminal cell under the pointer
    int terminalCol = 0;
    // The pointer's pixel in the terminal's window, where the terminal reports pixels; -1
    // otherwise.
    int pixelX = -1;
    int pixelY = -1;
};

struct TerminalGeometry {
    int columns = 80;
    int rows = 25;
    int pixelWidth = 0; // 0 when the terminal does not say
    int pixelHeight = 0;
};

// ---- Sessions --------------------------------------------------------------------------------

// Takes over the terminal (alternate screen, raw keys, mouse reporting) for its lifetime and
// gives it back exactly as found on every way out: destruction, SIGINT/SIGTERM/SIGHUP (which
// end the program through the normal exit path) and crash signals.
class TerminalSession {
  public:
    TerminalSession();
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;
    // The quit signal (SIGINT, SIGTERM or SIGHUP) that ended the run, 0 when none came.
    int quitSignal() const;
};

// Whether standard input and output are both terminals (the program needs them).
bool haveTerminal();

// ---- Video memory and cursor -----------------------------------------------------------------

// The 2000 cells of the screen, row by row. Writes become visible at the next flushScreen,
// which the input path calls before it waits.
std::span<Cell, ScreenRows * ScreenColumns> videoMemory();
void flushScreen();
// Forget what the terminal shows and repaint every cell at the next flush (after a picture).
void invalidateScreen();

// 3 for colour text, 7 (monochrome) when the terminal has no colours.
int videoMode();

void setCursorPosition(int row, int col); // a row beyond 24 hides the cursor there
void cursorPosition(int& row, int& col);
void setCursorScanLines(int startLine, int endLine); // startLine bit 0x20 hides the cursor
void cursorScanLines(int& startLine, int& endLine);

// Scroll a rectangle up (downward false) or down by lines, blanking freed rows in attr;
// lines 0 blanks the whole rectangle.
void scrollRectangle(int top, int left, int bottom, int right, bool downward, int lines,
                     std::uint8_t attr);

// ---- Keyboard --------------------------------------------------------------------------------

// Whether a key is waiting. Notices Ctrl-C and Ctrl-Break at every poll: when break handling
// is armed they throw Break, otherwise they are dropped.
bool keyWaiting();
// Waits for a key (flushing the screen first) and reads it.
KeyPress readKeyPress();
// Flushes the screen, then sleeps until a key or a recorded mouse event is there, or timeoutMs
// pass (-1: no limit). Lets polling loops such as readKey wait without spinning.
void waitForInput(int timeoutMs);
// Arms or disarms the break key (the chart arms it while it is shown).
void setBreakHandling(bool armed);

// ---- Mouse driver ----------------------------------------------------------------------------

// Resets the driver: true when a mouse can be used on this terminal.
bool resetMouse();
// Records only the conditions in mask (0 records nothing).
void setMouseEventMask(int mask);
// The recorded event, cleared by the read.
MouseEvent takeMouseEvent();
// Whether the recorded event is a button let go (a click), left for takeMouseEvent.
bool clickWaiting();
MouseMotion readMouseMotion();
void setMouseSpeed(int horizontal, int vertical); // mickeys per 8 driver pixels
void setMouseRange(int minX, int maxX, int minY, int maxY);
// Where the pointer was last reported (not limited by setMouseRange).
PointerPosition pointerPosition();
// Wheel notches since the previous read (positive: towards the user, down). A notch makes
// waitForInput return, so loops that wait for input read it even when they ignore it.
int readWheelSteps();

// ---- Speaker and time ------------------------------------------------------------------------

void startTone(int frequency); // the terminal bell; the pitch is the PC speaker's
void waitMilliseconds(int ms); // instant in headless mode or on an instant-wait terminal

// ---- Raw terminal access for pictures --------------------------------------------------------

TerminalGeometry terminalGeometry();
// Writes bytes straight to the terminal, past the cell buffer (for image protocols).
void writeTerminal(const std::string& bytes);
// Sends a query (e.g. a device-attributes request) and returns the reply up to and including
// the terminator, or "" when none arrives within timeoutMs. Keys typed meanwhile are kept.
std::string queryTerminal(const std::string& request, char terminator, int timeoutMs);
bool headless();

} // namespace platform
