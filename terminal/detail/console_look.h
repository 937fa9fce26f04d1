#pragma once
// Internal to terminal/: how an attribute byte of video memory is shown on a curses terminal.

#include <array>
#include <cstdint>

namespace terminal::detail {

// Curses colour number of each PC colour 0-7 (black, blue, green, cyan, red, magenta, brown,
// light grey); curses orders red before blue.
inline constexpr std::array<int, 8> CursesColourOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
static_assert(CursesColourOfPc.size() == 8);

struct CellLook {
    int foreground = 7; // curses colour number, 8-15 the bright ones; -1 in monochrome
    int background = 0; // curses colour number 0-7; -1 in monochrome
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool invisible = false;
    friend bool operator==(const CellLook&, const CellLook&) = default;
};

// The look of attr on a terminal with colours colours (COLORS; below 8 counts as monochrome).
// With 16 colours intensity picks the bright foreground; with 8 it is shown bold. Monochrome
// follows the monochrome adapter: 0x70 inverse, black on black invisible, foreground 1 on black
// underlined, everything else normal, intensity bold.
constexpr CellLook cellLook(std::uint8_t attr, int colours) {
    const int fg = attr & 0x07;
    const int bg = (attr >> 4) & 0x07;
    const bool intense = (attr & 0x08) != 0;
    CellLook look;
    look.blink = (attr & 0x80) != 0;
    if (colours < 8) {
        look.foreground = -1;
        look.background = -1;
        look.bold = intense;
        look.reverse = fg == 0 && bg == 7;
        look.invisible = fg == 0 && bg == 0;
        look.underline = fg == 1 && bg == 0;
        return look;
    }
    look.background = CursesColourOfPc[static_cast<std::size_t>(bg)];
    look.foreground = CursesColourOfPc[static_cast<std::size_t>(fg)];
    if (intense) {
        if (colours >= 16)
            look.foreground += 8;
        else
            look.bold = true;
    }
    return look;
}

// The colour pair number of a look on a terminal with colours colours (8 or 16). With 16, one
// pair 1-128 per foreground 0-15 and background 0-7. With 8 the 64 combinations have to fit
// pairs 0-63, as terminals such as xterm offer no more; pair 0 cannot be set (it shows the
// terminal's own colours), so it goes to grey on grey, which the program never draws, and
// black on black takes pair 63.
constexpr int colourPairOf(const CellLook& look, int colours = 16) {
    if (colours >= 16)
        return 1 + look.foreground * 8 + look.background;
    constexpr int GreyOnGrey = 7 * 8 + 7;
    const int pair = look.foreground * 8 + look.background;
    return pair == GreyOnGrey ? 0 : pair == 0 ? GreyOnGrey : pair;
}

} // namespace terminal::detail
