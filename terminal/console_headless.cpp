// The headless backend: a scripted keyboard and mouse, the screen kept only in video memory.

#include "terminal/terminal.h"

#include "graphics/cp437.h"
#include "terminal/detail/console_device.h"
#include "terminal/headless.h"

#include <deque>
#include <stdexcept>
#include <utility>
#include <variant>

namespace terminal {
namespace detail {
namespace {

// A ready-made event with its mickeys, copied into the driver as it stands, whereas a MouseReport
// goes through driveMouse like real terminal input.
struct ScriptedMouse {
    MouseEvent event;
    MouseMotion motion;
};
struct ScriptedQuit {};
using ScriptItem = std::variant<KeyPress, ScriptedMouse, MouseReport, ScriptedQuit>;

// A program that polls keyWaiting in a loop without ever waiting would spin for ever once
// the script is used up; after this many empty polls in a row it is stopped like a wait.
constexpr long EmptyPollLimit = 1'000'000;

class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(bool colour) : colour_(colour) {}

    // Makes installBackend turn on instant waits, so waitMilliseconds returns before it flushes or
    // sleeps.
    bool isHeadless() const override { return true; }
    int videoMode() const override { return colour_ ? 3 : 7; }
    bool mouseAvailable() const override { return true; }
    // Nothing to draw: screenRowText reads the cells straight from video memory.
    void present(Device&) override {}
    void invalidate() override {}

    // Delivers at most one script item per call. The timeout is ignored, so even a timed wait
    // throws once the script is used up and no input is pending.
    void gather(Device& dev, bool mayWait, int) override {
        if (mayWait) {
            // Reset even if the wait returns at once below, so that polls may take keys again
            // after a mouse event.
            mouseSinceWait_ = false;
            emptyPolls_ = 0;
            // Input already pending ends the wait without using up a script item. readKeyPress
            // sets unread mouse input aside first, so it does not get stuck here.
            if (dev.quitRequested || !dev.keys.empty() || dev.mouse.recorded.conditionMask != 0 ||
                dev.mouse.wheelSteps != 0)
                return;
            if (script_.empty())
                throw HeadlessInputExhausted{};
            deliver(dev);
            return;
        }
        // A poll takes only a key, and none after a mouse event until the next wait.
        if (!dev.keys.empty() || mouseSinceWait_)
            return;
        // A mouse item at the front stays there until a wait and holds back the keys behind it,
        // which keeps the script's order. A quit item is delivered by a poll just as a key is.
        if (!script_.empty() && !std::holds_alternative<ScriptedMouse>(script_.front()) &&
            !std::holds_alternative<MouseReport>(script_.front())) {
            emptyPolls_ = 0;
            deliver(dev);
        } else if (script_.empty() && ++emptyPolls_ > EmptyPollLimit) {
            // Thrown on empty poll 1,000,001; a wait or a delivered item starts the count again.
            throw HeadlessInputExhausted{};
        }
    }

    void bell(int) override {}
    void sleepMilliseconds(int) override {}
    TerminalGeometry geometry() override { return geometry_; }
    void write(const std::string& bytes) override { written_ += bytes; }
    // The request is logged as output and answered with the next scripted reply, whatever was
    // asked. Without one the result is empty at once; terminator and timeout play no part.
    std::string query(const std::string& request, char, int) override {
        written_ += request;
        if (replies_.empty())
            return "";
        std::string reply = replies_.front();
        replies_.pop_front();
        return reply;
    }

    std::deque<ScriptItem> script_;
    std::deque<std::string> replies_;
    TerminalGeometry geometry_{};
    std::string written_;

  private:
    // The script must not be empty; both callers in gather check that first.
    void deliver(Device& dev) {
        // Copied before the pop, which destroys the queue's element; the pointers from get_if
        // below point into this copy.
        ScriptItem item = script_.front();
        script_.pop_front();
        if (const auto* key = std::get_if<KeyPress>(&item)) {
            dev.keys.push_back(*key);
        } else if (const auto* scripted = std::get_if<ScriptedMouse>(&item)) {
            MouseDriver& driver = dev.mouse;
            // Without a present driver the event is dropped, but the item is still used up and
            // still holds back polled keys.
            if (driver.present) {
                driver.mickeysX += scripted->motion.horizontal;
                driver.mickeysY += scripted->motion.vertical;
                // Position and mickeys are taken as scripted, without the range limits or speed
                // scaling that driveMouse applies.
                driver.x = scripted->event.x;
                driver.y = scripted->event.y;
                driver.buttons = scripted->event.buttonState;
                // Comes last because it copies buttons and position from the driver, and records
                // only conditions in the event mask.
                recordMouseEvent(driver, scripted->event.conditionMask);
            }
            mouseSinceWait_ = true;
        } else if (const auto* report = std::get_if<MouseReport>(&item)) {
            driveMouse(dev.mouse, *report);
            mouseSinceWait_ = true;
        } else {
            dev.quitRequested = true;
        }
    }

    bool colour_;
    bool mouseSinceWait_ = false;
    long emptyPolls_ = 0;
};

// Gives the script functions access to the installed backend. device() aborts if there is none; a
// backend of another kind throws here.
HeadlessBackend& headlessBackend() {
    auto* backend = dynamic_cast<HeadlessBackend*>(device().backend.get());
    if (backend == nullptr)
        throw std::logic_error("the headless console functions need startHeadless()");
    return *backend;
}

} // namespace

std::unique_ptr<Backend> makeHeadlessBackend(bool colour) {
    return std::make_unique<HeadlessBackend>(colour);
}

} // namespace detail

// Installs a whole new device, so screen, cursor, buffered keys and any earlier script start
// afresh.
void startHeadless(bool colour) {
    detail::installBackend(detail::makeHeadlessBackend(colour));
}

// Puts in a fresh colour backend instead of leaving none, since device() aborts without one.
void stopHeadless() {
    detail::installBackend(detail::makeHeadlessBackend(true));
}

void scriptKeys(std::span<const KeyPress> keys) {
    auto& script = detail::headlessBackend().script_;
    script.insert(script.end(), keys.begin(), keys.end());
}

// Each byte becomes one plain key with no translation: '\n' arrives as code 10, whereas
// decodeInput turns it into 13. The cast keeps bytes above 127 positive.
void scriptText(const std::string& ascii) {
    auto& script = detail::headlessBackend().script_;
    for (char c : ascii)
        script.emplace_back(KeyPress{static_cast<std::uint8_t>(c), false});
}

void scriptExtended(int scanCode) {
    detail::headlessBackend().script_.emplace_back(KeyPress{scanCode, true});
}

void scriptMouse(const MouseEvent& event, MouseMotion motion) {
    detail::headlessBackend().script_.emplace_back(detail::ScriptedMouse{event, motion});
}

void scriptPointer(PointerAction action, int row, int col) {
    using Action = detail::MouseReport::Action;
    detail::MouseReport report;
    report.row = report.terminalRow = row;
    report.col = report.terminalCol = col;
    switch (action) {
    case PointerAction::Move:
        report.action = Action::Motion;
        break;
    case PointerAction::LeftClick:
    case PointerAction::RightClick:
        // A click is scripted as its release alone; at a new position driveMouse first records the
        // movement. Buttons count left, middle, right from 0, so right is 2.
        report.action = Action::Release;
        report.button = action == PointerAction::LeftClick ? 0 : 2;
        break;
    case PointerAction::WheelUp:
    case PointerAction::WheelDown:
        report.action = Action::Wheel;
        // driveMouse adds 1 to the wheel steps for button 1 (down) and subtracts 1 for button 0
        // (up).
        report.button = action == PointerAction::WheelDown ? 1 : 0;
        break;
    }
    detail::headlessBackend().script_.emplace_back(report);
}

void scriptQuitSignal() {
    detail::headlessBackend().script_.emplace_back(detail::ScriptedQuit{});
}

void scriptTerminalReply(const std::string& reply) {
    detail::headlessBackend().replies_.push_back(reply);
}

void setHeadlessGeometry(const TerminalGeometry& geometry) {
    detail::headlessBackend().geometry_ = geometry;
}

std::string takeTerminalOutput() {
    // Hands over the output and empties the store, so each call returns only what was written
    // since the last.
    return std::exchange(detail::headlessBackend().written_, {});
}

// Keys already moved to the device's buffer are not counted, so 0 does not mean that the program
// has read them all.
int scriptedItemsLeft() {
    return static_cast<int>(detail::headlessBackend().script_.size());
}

// Returns UTF-8, so a row with characters outside ASCII has more bytes than columns. A row off the
// screen gives an empty string.
std::string screenRowText(int row) {
    std::string text;
    if (row < 0 || row >= ScreenRows)
        return text;
    const auto video = videoMemory();
    for (int col = 0; col < ScreenColumns; ++col)
        graphics::appendUtf8(
            text,
            graphics::Cp437ToUnicode[video[static_cast<std::size_t>(row * ScreenColumns + col)]
                                         .ch]);
    return text;
}

std::vector<std::string> screenText() {
    std::vector<std::string> rows;
    rows.reserve(ScreenRows);
    for (int row = 0; row < ScreenRows; ++row)
        rows.push_back(screenRowText(row));
    return rows;
}

} // namespace terminal
