#pragma once
// Internal to terminal/: turning the bytes a terminal sends into PC keys and mouse reports, as
// pure functions so that they are tested without a terminal.

#include "terminal/detail/console_device.h"
#include "terminal/terminal.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace terminal::detail {

// ---- Key tables ------------------------------------------------------------------------------

// The terminfo capabilities of the keys the program knows, and the PC key of each.
struct TerminfoKey {
    std::string_view capability;
    KeyPress key;
};
inline constexpr std::array<TerminfoKey, 30> TerminfoKeys = {
    {
     // capability  key
     {"kcuu1", {scan::Up, true}}, {"kcud1", {scan::Down, true}},
     {"kcub1", {scan::Left, true}}, {"kcuf1", {scan::Right, true}},
     {"khome", {scan::Home, true}}, {"kend", {scan::End, true}},
     {"kpp", {scan::PgUp, true}}, {"knp", {scan::PgDn, true}},
     {"kich1", {scan::Ins, true}}, {"kdch1", {scan::Del, true}},
     {"kcbt", {scan::ShiftTab, true}}, {"kent", {13, false}},
     {"kLFT5", {scan::CtrlLeft, true}}, {"kRIT5", {scan::CtrlRight, true}},
     {"kHOM5", {scan::CtrlHome, true}}, {"kEND5", {scan::CtrlEnd, true}},
     {"kPRV5", {scan::CtrlPgUp, true}}, {"kNXT5", {scan::CtrlPgDn, true}},
     {"kf1", {scan::F1, true}}, {"kf2", {scan::F2, true}},
     {"kf3", {scan::F3, true}}, {"kf4", {scan::F4, true}},
     {"kf5", {scan::F5, true}}, {"kf6", {scan::F6, true}},
     {"kf7", {scan::F7, true}}, {"kf8", {scan::F8, true}},
     {"kf9", {scan::F9, true}}, {"kf10", {scan::F10, true}},
     {"kf11", {scan::F11, true}}, {"kf12", {scan::F12, true}},
     }
};

// One escape sequence of this terminal (read from its terminfo entry) and its key.
struct KeySequence {
    std::string bytes;
    KeyPress key;
};

// The scan code of Alt with a letter (either case), 0 for anything else.
int altLetterScanCode(char letter);

// ---- Decoding --------------------------------------------------------------------------------

struct InputEvent {
    enum class Kind {
        Nothing,    // bytes consumed that mean nothing to the program (or no bytes)
        Key,        // key is set
        Mouse,      // mouse is set
        Incomplete, // the bytes may be the start of a longer sequence: wait for more
    };
    Kind kind = Kind::Nothing;
    KeyPress key{};
    MouseReport mouse{};
    std::size_t consumed = 0;
};

// Decodes the first event at the start of bytes. sequences are the terminal's own key strings,
// tried before the xterm forms. moreMayCome is false once the escape delay has passed, when an
// unfinished sequence is taken for what it is (a lone ESC is then the Esc key).
InputEvent decodeInput(std::string_view bytes, std::span<const KeySequence> sequences,
                       bool moreMayCome);

// ---- Pixel reports ---------------------------------------------------------------------------

// xterm's SGR pixel mode (1016) reports the pointer in pixels instead of cells. Whether the
// mode exists is asked with DECRQM (CSI ? 1016 $ p) followed by a device attributes request,
// which every terminal answers: whether the reply to both holds a report of the mode.
inline constexpr std::string_view PixelReportsQuery = "\x1b[?1016$p\x1b[c";
bool pixelReportsRecognised(std::string_view reply);
// An SGR report made in pixel mode (its cells hold 0-based pixels) as cells of that size,
// with the pixels kept; other reports, and any without a cell size, unchanged.
MouseReport inCells(MouseReport report, int cellWidth, int cellHeight);

} // namespace terminal::detail
