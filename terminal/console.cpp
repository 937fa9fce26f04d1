// The console device shared by both backends: video memory, cursor, key buffer, break key and
// the mouse driver model. The backends only show the cells and feed input in.

#include "terminal/terminal.h"

#include "terminal/detail/console_device.h"
#include "terminal/detail/terminal_state.h"
#include "terminal/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace detail {

namespace {

Device& sharedDevice() {
    return terminalState().device;
}

} // namespace

TerminalState& terminalState() {
    static TerminalState state;
    return state;
}

Device& device() {
    Device& shared = sharedDevice();
    if (!shared.backend) {
        // A programming error: the program's session or a test's startHeadless comes first.
        std::fputs("tidewick: the console was used before a backend was installed\n", stderr);
        std::abort();
    }
    return shared;
}

void installBackend(std::unique_ptr<Backend> backend) {
    Device fresh;
    fresh.backend = std::move(backend);
    // The end-to-end tests run the program on a terminal with every pause cut short.
    fresh.instantWaits =
        fresh.backend->isHeadless() || std::getenv("TIDEWICK_INSTANT_WAIT") != nullptr;
    sharedDevice() = std::move(fresh);
}

void recordMouseEvent(MouseDriver& driver, int conditions) {
    if (!driver.present || (conditions & driver.eventMask) == 0)
        return;
    driver.recorded = {conditions, driver.buttons, driver.x, driver.y};
}

void driveMouse(MouseDriver& driver, const MouseReport& report) {
    if (!driver.present)
        return;
    const int reportX = report.col * PixelsPerCell;
    const int reportY = report.row * PixelsPerCell;
    // A report at a new position is a movement followed by the button change, two calls of
    // the recorder as on the PC, so that a click reads as a release alone. As on the PC the
    // mickeys count the mouse's own movement: the limits hold the pointer, not the counts,
    // so a list that confines the pointer still gets arrows from a mouse outside its area.
    if (!driver.reportKnown || reportX != driver.reportX || reportY != driver.reportY) {
        // Until the first report the terminal's pointer could be anywhere: the way there from
        // the centre is no movement of the mouse.
        if (driver.reportKnown) {
            driver.mickeysX += mickeysFor(reportX - driver.reportX, driver.speedX);
            driver.mickeysY += mickeysFor(reportY - driver.reportY, driver.speedY);
        }
        driver.reportKnown = true;
        driver.reportX = reportX;
        driver.reportY = reportY;
        driver.x = std::clamp(reportX, driver.minX, driver.maxX);
        driver.y = std::clamp(reportY, driver.minY, driver.maxY);
        recordMouseEvent(driver, mouse::Moved);
    }
    int conditions = 0;
    // Button bits of the state word and the press/release condition bits, per button
    // (left, middle, right in report order).
    constexpr int StateBit[] = {0x01, 0x04, 0x02};
    constexpr int PressedBit[] = {0x02, 0x20, 0x08};
    constexpr int ReleasedBit[] = {mouse::LeftReleased, mouse::MiddleReleased,
                                   mouse::RightReleased};
    const bool button_known = report.button >= 0 && report.button < 3;
    const auto b = static_cast<std::size_t>(button_known ? report.button : 0);
    switch (report.action) {
    case MouseReport::Action::Press:
        if (button_known) {
            driver.buttons |= StateBit[b];
            conditions |= PressedBit[b];
        }
        break;
    case MouseReport::Action::Release:
        if (button_known) {
            driver.buttons &= ~StateBit[b];
            conditions |= ReleasedBit[b];
        }
        break;
    case MouseReport::Action::Motion:
    case MouseReport::Action::Wheel:
        break;
    }
    if (conditions != 0)
        recordMouseEvent(driver, conditions);
    driver.pointer = {
        true,          report.row,   report.col, report.terminalRow, report.terminalCol,
        report.pixelX, report.pixelY};
    // Horizontal wheels (buttons 6 and 7) mean nothing here.
    if (report.action == MouseReport::Action::Wheel && report.button <= 1)
        driver.wheelSteps += report.button == 1 ? 1 : -1;
}

void resetMouseDriver(MouseDriver& driver, bool present) {
    driver = MouseDriver{};
    driver.present = present;
    driver.x = driver.reportX = (driver.maxX + 1) / 2;
    driver.y = driver.reportY = (driver.maxY + 1) / 2;
}

namespace {

bool isBreakKey(const KeyPress& key) {
    return !key.extended && key.code == 3;
}

// Drops (or, when armed, throws for) the break keys at the head of the buffer.
void handleBreakKeys(Device& dev) {
    while (!dev.keys.empty() && isBreakKey(dev.keys.front())) {
        dev.keys.pop_front();
        if (dev.breakArmed)
            throw Break{};
    }
}

KeyPress quitKey(Device& dev) {
    if (++dev.quitEscs > QuitEscLimit)
        throw Quit{};
    return {27, false};
}

bool inputPending(const Device& dev) {
    return dev.quitRequested || !dev.keys.empty() || dev.mouse.recorded.conditionMask != 0 ||
           dev.mouse.wheelSteps != 0;
}

} // namespace
} // namespace detail

using detail::device;

// ---- Video memory and cursor -----------------------------------------------------------------

std::span<Cell, ScreenRows * ScreenColumns> videoMemory() {
    return device().video;
}

void flushScreen() {
    detail::Device& dev = device();
    dev.backend->present(dev);
}

void invalidateScreen() {
    device().backend->invalidate();
}

int videoMode() {
    return device().backend->videoMode();
}

void setCursorPosition(int row, int col) {
    detail::Device& dev = device();
    dev.cursorRow = row;
    dev.cursorCol = col;
}

void cursorPosition(int& row, int& col) {
    const detail::Device& dev = device();
    row = dev.cursorRow;
    col = dev.cursorCol;
}

void setCursorScanLines(int startLine, int endLine) {
    detail::Device& dev = device();
    dev.cursorStart = startLine;
    dev.cursorEnd = endLine;
}

void cursorScanLines(int& startLine, int& endLine) {
    const detail::Device& dev = device();
    startLine = dev.cursorStart;
    endLine = dev.cursorEnd;
}

void scrollRectangle(int top, int left, int bottom, int right, bool downward, int lines,
                     std::uint8_t attr) {
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, ScreenRows - 1);
    right = std::min(right, ScreenColumns - 1);
    if (top > bottom || left > right)
        return;
    auto& video = device().video;
    auto at = [&video](int row, int col) -> Cell& {
        return video[static_cast<std::size_t>(row * ScreenColumns + col)];
    };
    const int height = bottom - top + 1;
    if (lines <= 0 || lines >= height)
        lines = height;
    const Cell blank{' ', attr};
    if (!downward) {
        for (int row = top; row <= bottom; ++row)
            for (int col = left; col <= right; ++col)
                at(row, col) = row + lines <= bottom ? at(row + lines, col) : blank;
    } else {
        for (int row = bottom; row >= top; --row)
            for (int col = left; col <= right; ++col)
                at(row, col) = row - lines >= top ? at(row - lines, col) : blank;
    }
}

// ---- Keyboard --------------------------------------------------------------------------------

bool keyWaiting() {
    detail::Device& dev = device();
    for (;;) {
        dev.backend->gather(dev, false, 0);
        if (dev.quitRequested)
            return true;
        const bool had_break = !dev.keys.empty() && detail::isBreakKey(dev.keys.front());
        detail::handleBreakKeys(dev);
        if (!dev.keys.empty() || !had_break)
            return !dev.keys.empty();
    }
}

KeyPress readKeyPress() {
    detail::Device& dev = device();
    flushScreen();
    for (;;) {
        if (dev.quitRequested)
            return detail::quitKey(dev);
        detail::handleBreakKeys(dev);
        if (!dev.keys.empty()) {
            const KeyPress key = dev.keys.front();
            dev.keys.pop_front();
            return key;
        }
        // The wait is for a key: a mouse event or wheel notch that nobody reads meanwhile
        // would end every wait at once. It is kept for whoever reads the mouse next (unless a
        // newer event replaces it, as the recorder's next call would).
        const MouseEvent unread = dev.mouse.recorded;
        const int notches = dev.mouse.wheelSteps;
        dev.mouse.recorded = {};
        dev.mouse.wheelSteps = 0;
        dev.backend->gather(dev, true, -1);
        if (dev.mouse.recorded.conditionMask == 0)
            dev.mouse.recorded = unread;
        dev.mouse.wheelSteps += notches;
    }
}

void waitForInput(int timeoutMs) {
    detail::Device& dev = device();
    flushScreen();
    dev.backend->gather(dev, false, 0);
    if (!detail::inputPending(dev))
        dev.backend->gather(dev, true, timeoutMs);
}

void setBreakHandling(bool armed) {
    device().breakArmed = armed;
}

// ---- Mouse driver ----------------------------------------------------------------------------

bool resetMouse() {
    detail::Device& dev = device();
    detail::resetMouseDriver(dev.mouse, dev.backend->mouseAvailable());
    return dev.mouse.present;
}

void setMouseEventMask(int mask) {
    detail::Device& dev = device();
    dev.mouse.eventMask = mask;
    dev.mouse.recorded = {};
}

MouseEvent takeMouseEvent() {
    detail::Device& dev = device();
    dev.backend->gather(dev, false, 0);
    const MouseEvent event = dev.mouse.recorded;
    dev.mouse.recorded = {};
    return event;
}

bool clickWaiting() {
    detail::Device& dev = device();
    dev.backend->gather(dev, false, 0);
    return (dev.mouse.recorded.conditionMask &
            (mouse::LeftReleased | mouse::RightReleased | mouse::MiddleReleased)) != 0;
}

MouseMotion readMouseMotion() {
    detail::Device& dev = device();
    dev.backend->gather(dev, false, 0);
    const MouseMotion motion{dev.mouse.mickeysX, dev.mouse.mickeysY};
    dev.mouse.mickeysX = 0;
    dev.mouse.mickeysY = 0;
    return motion;
}

void setMouseSpeed(int horizontal, int vertical) {
    detail::MouseDriver& driver = device().mouse;
    driver.speedX = horizontal;
    driver.speedY = vertical;
}

PointerPosition pointerPosition() {
    detail::Device& dev = device();
    dev.backend->gather(dev, false, 0);
    return dev.mouse.pointer;
}

int readWheelSteps() {
    detail::Device& dev = device();
    dev.backend->gather(dev, false, 0);
    const int steps = dev.mouse.wheelSteps;
    dev.mouse.wheelSteps = 0;
    return steps;
}

void setMouseRange(int minX, int maxX, int minY, int maxY) {
    detail::MouseDriver& driver = device().mouse;
    driver.minX = std::min(minX, maxX);
    driver.maxX = std::max(minX, maxX);
    driver.minY = std::min(minY, maxY);
    driver.maxY = std::max(minY, maxY);
    driver.x = std::clamp(driver.x, driver.minX, driver.maxX);
    driver.y = std::clamp(driver.y, driver.minY, driver.maxY);
}

// ---- Speaker and time ------------------------------------------------------------------------

void startTone(int frequency) {
    detail::Device& dev = device();
    ++dev.bells;
    dev.backend->bell(frequency);
}

void waitMilliseconds(int ms) {
    detail::Device& dev = device();
    if (ms <= 0 || dev.instantWaits)
        return;
    flushScreen();
    dev.backend->sleepMilliseconds(ms);
}

// ---- Raw terminal access ---------------------------------------------------------------------

TerminalGeometry terminalGeometry() {
    return device().backend->geometry();
}

void writeTerminal(const std::string& bytes) {
    device().backend->write(bytes);
}

std::string queryTerminal(const std::string& request, char terminator, int timeoutMs) {
    return device().backend->query(request, terminator, timeoutMs);
}

bool headless() {
    return device().backend->isHeadless();
}

int bellCount() {
    return device().bells;
}

} // namespace platform
