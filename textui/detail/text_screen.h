#pragma once
// The text screen's one record for the run: the window stack, the pick lists, the colours in
// use and what the input recorder keeps between reads. Only textui/*.cpp include this header.

#include "textui/textui.h"

#include <array>
#include <cstdint>
#include <vector>

namespace textui::detail {

// What a shadowed window's shadow strips covered.
struct Shadow {
    std::vector<Cell> rightStrip;
    std::vector<Cell> bottomStrip;
};

struct WindowStack {
    std::array<TextWindow, MaxWindows> slots{};
    std::array<Shadow, MaxWindows> shadows{};
    int top = -1;                 // topWindow
    int count = 0;                // open windows
    std::vector<Cell> screenCopy; // saveScreen's buffer
};

struct PickColours {
    std::uint8_t item = 0x1F;      // white on blue
    std::uint8_t frame = 0x71;     // blue on light grey
    std::uint8_t highlight = 0x31; // blue on cyan
};

struct PickSlots {
    std::array<PickList, MaxPickLists> lists{};
    PickColours colours;
    PickPoint clicked; // the other list's item that ended the last sideways run
};

struct InputState {
    MouseEvent event;   // what the recorder stored, as far as the readers have not cleared it
    bool mouse = false; // a mouse was found by the last installMouse
};

// The attributes that text and frames are written in.
struct TextColours {
    std::uint8_t text = 0x07;
    std::uint8_t frame = 0x07;
};

struct TextScreen {
    WindowStack windows;
    PickSlots picks;
    InputState input;
    TextColours colours;
};

// The run's text screen (there is one console).
TextScreen& textScreen();

} // namespace textui::detail
