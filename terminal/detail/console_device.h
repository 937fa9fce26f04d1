#pragma once
// Internal to terminal/: the console device state both backends drive, and the backend
// interface the public console functions dispatch to.

#include "terminal/terminal.h"

#include <array>
#include <deque>
#include <memory>
#include <string>

namespace terminal::detail {

// ---- Mouse driver ----------------------------------------------------------------------------

// Driver pixels per text cell in each direction (the driver's text-mode virtual screen is
// 640 x 200 for 80 x 25 cells).
inline constexpr int PixelsPerCell = 8;
// Speed after a driver reset, as the PC driver has it: 8 mickeys per 8 pixels across and
// 16 down.
inline constexpr int ResetSpeedHorizontal = 8, ResetSpeedVertical = 16;

// A mouse report from the terminal, in cells (0-based): row and col on the 80 x 25 screen,
// terminalRow and terminalCol on the terminal (they differ where the screen is not shown from
// the terminal's top-left corner).
struct MouseReport {
    enum class Action { Press, Release, Motion, Wheel };
    Action action = Action::Motion;
    int button = 0; // 0 left, 1 middle, 2 right (Press, Release); 0 up, 1 down (Wheel)
    int row = 0;
    int col = 0;
    int terminalRow = 0;
    int terminalCol = 0;
    // The pointer's pixel in the terminal's window (0-based), where the terminal reports
    // pixels (SGR pixel mode); -1 otherwise.
    int pixelX = -1;
    int pixelY = -1;
    bool sgr = false; // an SGR report (the form pixel mode changes), not an X10 one
};

struct MouseDriver {
    bool present = false;
    int eventMask = 0;
    MouseEvent recorded{};
    int mickeysX = 0, mickeysY = 0;
    int speedX = ResetSpeedHorizontal, speedY = ResetSpeedVertical;
    int minX = 0, maxX = ScreenColumns * PixelsPerCell - 1;
    int minY = 0, maxY = ScreenRows * PixelsPerCell - 1;
    int x = 0, y = 0; // pointer position in driver pixels
    // Where the terminal's pointer was last reported, in driver pixels, outside the limits too.
    int reportX = 0, reportY = 0;
    bool reportKnown = false; // false until the first report after a reset
    int buttons = 0;          // bit 0 left, bit 1 right, bit 2 middle
    // Where the last report put the pointer, in cells (the terminal reports positions; the
    // PC's mouse only movement, so these stay unknown there).
    PointerPosition pointer{};
    int wheelSteps = 0; // wheel notches since the last read, positive down
};

// Mickeys for a movement of pixels at a speed given, as the PC driver's speed setting is, in
// mickeys per 8 pixels. At the speed installMouse sets (48) one cell (8 pixels) is 48 mickeys,
// so each cell the pointer crosses passes readKey's 30-mickey threshold once; at the reset
// speed (8) a cell is 8 mickeys and it takes four cells across.
constexpr int mickeysFor(int pixels, int speed) {
    return pixels * speed / PixelsPerCell;
}

// The driver's reaction to one report: moves the pointer (within the limits), counts mickeys,
// updates the button state and calls the recorder when the event mask asks for the condition.
void driveMouse(MouseDriver& driver, const MouseReport& report);
// The recorder: stores the event when its conditions meet the mask.
void recordMouseEvent(MouseDriver& driver, int conditions);
// A driver reset: pointer centred, reset speed, full limits, no events recorded.
void resetMouseDriver(MouseDriver& driver, bool present);

// ---- Device ----------------------------------------------------------------------------------

class Backend;

struct Device {
    std::array<Cell, ScreenRows * ScreenColumns> video{};
    int cursorRow = 0, cursorCol = 0;
    int cursorStart = 6, cursorEnd = 7;
    std::deque<KeyPress> keys;
    bool breakArmed = false;
    MouseDriver mouse;
    int bells = 0;
    bool quitRequested = false;
    int quitEscs = 0;
    bool instantWaits = false; // every wait returns at once (headless, or asked for)
    std::unique_ptr<Backend> backend;
};

// The one console of the process. Using it before a backend is installed (by TerminalSession
// or startHeadless) is a programming error and aborts.
Device& device();

// ---- Backends --------------------------------------------------------------------------------

class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool isHeadless() const = 0;
    virtual int videoMode() const = 0;
    virtual bool mouseAvailable() const = 0;
    // Shows video memory and the cursor.
    virtual void present(Device& dev) = 0;
    virtual void invalidate() = 0;
    // Moves input that is there into the device. mayWait: the caller is about to wait (a
    // headless script then delivers any item; the terminal waits up to timeoutMs, -1 without
    // limit, until a key or a recorded mouse event is there).
    virtual void gather(Device& dev, bool mayWait, int timeoutMs) = 0;
    virtual void bell(int frequency) = 0;
    virtual void sleepMilliseconds(int ms) = 0;
    virtual TerminalGeometry geometry() = 0;
    virtual void write(const std::string& bytes) = 0;
    virtual std::string query(const std::string& request, char terminator, int timeoutMs) = 0;
};

std::unique_ptr<Backend> makeHeadlessBackend(bool colour);

// ---- Pictures (picture.cpp) ------------------------------------------------------------------

// Whether the picture of the open graphics screen covers the terminal: the text cells are
// then not painted (they are painted whole when the picture ends).
bool pictureOwnsTerminal();
// Draws the picture again from a cleared screen (after a resize).
void repaintPicture();

// Replaces the device's backend and resets the device state; reads the instant-wait switch
// (TIDEWICK_INSTANT_WAIT) for the new backend.
void installBackend(std::unique_ptr<Backend> backend);

} // namespace terminal::detail
