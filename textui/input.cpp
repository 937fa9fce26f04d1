// Keyboard and mouse input in the model of the DOS console and the mouse driver, and the
// refusal signal.

#include "textui/textui.h"

#include "textui/detail/text_screen.h"

namespace textui {

namespace {

// Mickeys of movement in one direction that make an arrow key.
inline constexpr int MotionThreshold = 30;
// How long one pass of readKey sleeps when nothing arrives; the wait ends early on input.
inline constexpr int PollTimeoutMs = 250;
// The refusal signal's pitch (the speaker's divisor value; the terminal shows it as a bell).
inline constexpr int RefusalFrequency = 33000;
// Mouse speed set on installation, mickeys per 8 pixels in both directions.
inline constexpr int InstallSpeed = 48;

detail::InputState& input() {
    return detail::textScreen().input;
}

} // namespace

MouseEvent& mouseEvent() {
    // The driver's recorder overwrites the record with each new event.
    const MouseEvent recorded = platform::takeMouseEvent();
    if (recorded.conditionMask != 0)
        input().event = recorded;
    return input().event;
}

void clearMouseEvent() {
    mouseEvent().conditionMask = 0;
}

namespace {

// One pass of the reading loop: a key, a mouse button as a key, or (with pointer) what the
// pointer did. Returns code 0 when nothing of that came.
KeyPress readOnce(bool withMotion, PointerAction* pointer, int& horizontal, int& vertical) {
    platform::waitForInput(PollTimeoutMs);
    MouseEvent& event = mouseEvent();
    const platform::PointerPosition at = platform::pointerPosition();
    const int wheel = platform::readWheelSteps();
    KeyPress key;
    // A terminal shows where the pointer is: moving it over the screen is no key there.
    if (withMotion && !at.known && event.conditionMask == platform::mouse::Moved) {
        const MouseMotion motion = readMouseMotion();
        horizontal += motion.horizontal;
        vertical += motion.vertical;
        if (horizontal < -MotionThreshold)
            key = {key::Left, true};
        else if (horizontal > MotionThreshold)
            key = {key::Right, true};
        else if (vertical < -MotionThreshold)
            key = {key::Up, true};
        else if (vertical > MotionThreshold)
            key = {key::Down, true};
    }
    const bool pointing = pointer != nullptr && at.known;
    if (pointing && wheel != 0)
        *pointer = {PointerAction::Kind::Wheel, at.row, at.col, wheel};
    else if (pointing && event.conditionMask == platform::mouse::Moved)
        *pointer = {PointerAction::Kind::Moved, at.row, at.col, 0};
    // A click counts when the button is let go.
    if (event.conditionMask == platform::mouse::LeftReleased) {
        if (pointing)
            *pointer = {PointerAction::Kind::LeftClick, at.row, at.col, 0};
        else
            key = {key::Enter, false};
    } else if (event.conditionMask == platform::mouse::RightReleased) {
        key = {key::Esc, false};
    }
    event.conditionMask = 0;
    if (platform::keyWaiting()) {
        key = platform::readKeyPress();
        if (pointer != nullptr)
            *pointer = {};
    }
    return key;
}

} // namespace

KeyPress readKey(bool withMotion) {
    KeyPress key;
    int horizontal = 0;
    int vertical = 0;
    while (key.code == 0)
        key = readOnce(withMotion, nullptr, horizontal, vertical);
    return key;
}

KeyPress readKeyOrPointer(PointerAction& pointer) {
    int horizontal = 0;
    int vertical = 0;
    for (;;) {
        pointer = {};
        const KeyPress key = readOnce(true, &pointer, horizontal, vertical);
        if (key.code != 0 || pointer.kind != PointerAction::Kind::None)
            return key;
    }
}

void installMouse(int eventMask) {
    input().mouse = platform::resetMouse();
    if (input().mouse) {
        input().event = {};
        platform::setMouseEventMask(eventMask);
    }
    setMouseSpeed(InstallSpeed, InstallSpeed);
}

void setMouseSpeed(int horizontal, int vertical) {
    if (input().mouse)
        platform::setMouseSpeed(horizontal, vertical);
}

void setMouseRange(int minX, int maxX, int minY, int maxY) {
    if (input().mouse)
        platform::setMouseRange(minX, maxX, minY, maxY);
}

MouseMotion readMouseMotion() {
    return input().mouse ? platform::readMouseMotion() : MouseMotion{};
}

void refusalTone() {
    platform::startTone(RefusalFrequency);
}

} // namespace textui
