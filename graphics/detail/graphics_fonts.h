#pragma once
// Internal to graphics/: the fonts of the graphics library, the 8x8 bitmap font and the three
// stroke fonts.

#include <array>
#include <cstdint>
#include <span>

namespace graphics::detail {

// One point of a stroke glyph; move starts a new stroke there.
struct StrokePoint {
    std::int8_t x = 0;
    std::int8_t y = 0;
    bool move = false;
};

// A stroke glyph: its left and right edge and its points in the font's point table.
struct StrokeGlyph {
    std::int8_t left = 0;
    std::int8_t right = 0;
    std::uint16_t first = 0;
    std::uint16_t count = 0;
};

// Glyph rows of the 8x8 font: 8 bytes per code-page-437 character, leftmost pixel in bit 7.
std::span<const std::uint8_t, 8> bitmapGlyph(std::uint8_t code);

// A stroke font: the glyphs of the codes StrokeFirstCode .. StrokeFirstCode + 94, the band its
// letters and digits stand in (font units, y downwards) and the pixels per font unit at size 4.
struct StrokeFont {
    std::span<const StrokeGlyph> glyphs;
    std::span<const StrokePoint> points;
    int top = 0;
    int bottom = 0;
    double natural_scale = 1.0;
};
inline constexpr int StrokeFirstCode = 32;
// The font of TRIPLEX_FONT, SMALL_FONT or SANS_SERIF_FONT.
const StrokeFont& strokeFont(int font);
// The glyph that draws a code-page-437 character (a stand-in where the font has none).
const StrokeGlyph& strokeGlyph(const StrokeFont& font, std::uint8_t code);

} // namespace graphics::detail
