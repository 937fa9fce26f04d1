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

int readKey(bool withMotion) {
    int key = 0;
    int horizontal = 0;
    int vertical = 0;
    while (key == 0) {
        platform::waitForInput(PollTimeoutMs);
        MouseEvent& event = mouseEvent();
        if (withMotion && event.conditionMask == platform::mouse::Moved) {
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
        // A click counts when the button is let go.
        if (event.conditionMask == platform::mouse::LeftReleased) {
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
        }
    }
    return key;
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
