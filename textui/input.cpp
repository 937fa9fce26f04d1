// Keyboard and mouse input in the model of the DOS console and the mouse driver, and the
// refusal signal.

#include "textui/textui.h"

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

struct InputState {
    MouseEvent event; // what the recorder stored, as far as the readers have not cleared it
    bool extended = false;
    bool mouse = false; // a mouse was found by the last installMouse
};

InputState& input() {
    static InputState state;
    return state;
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

bool lastKeyExtended() {
    return input().extended;
}

namespace {

// One pass of the reading loop: a key, a mouse button as a key, or (with pointer) what the
// pointer did. Returns 0 when nothing of that came.
int readOnce(bool withMotion, PointerAction* pointer, int& horizontal, int& vertical) {
    platform::waitForInput(PollTimeoutMs);
    MouseEvent& event = mouseEvent();
    const platform::PointerPosition at = platform::pointerPosition();
    const int wheel = platform::readWheelSteps();
    int key = 0;
    // A terminal shows where the pointer is: moving it over the screen is no key there.
    if (withMotion && !at.known && event.conditionMask == platform::mouse::Moved) {
        const MouseMotion motion = readMouseMotion();
        horizontal += motion.horizontal;
        vertical += motion.vertical;
        if (horizontal < -MotionThreshold)
            key = key::Left;
        else if (horizontal > MotionThreshold)
            key = key::Right;
        else if (vertical < -MotionThreshold)
            key = key::Up;
        else if (vertical > MotionThreshold)
            key = key::Down;
        input().extended = key != 0;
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
            key = key::Enter;
        input().extended = false;
    } else if (event.conditionMask == platform::mouse::RightReleased) {
        key = key::Esc;
        input().extended = false;
    }
    event.conditionMask = 0;
    if (platform::keyWaiting()) {
        const platform::KeyPress press = platform::readKeyPress();
        key = press.code;
        input().extended = press.extended;
        if (pointer != nullptr)
            *pointer = {};
    }
    return key;
}

} // namespace

int readKey(bool withMotion) {
    int key = 0;
    int horizontal = 0;
    int vertical = 0;
    while (key == 0)
        key = readOnce(withMotion, nullptr, horizontal, vertical);
    return key;
}

int readKeyOrPointer(PointerAction& pointer) {
    int horizontal = 0;
    int vertical = 0;
    for (;;) {
        pointer = {};
        const int key = readOnce(true, &pointer, horizontal, vertical);
        if (key != 0 || pointer.kind != PointerAction::Kind::None)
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
