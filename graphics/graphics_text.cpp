// Text of the graphics device: the 8x8 bitmap font and the stroke fonts, text styles, sizes,
// justification and measuring.

#include "graphics/detail/graphics_device.h"
#include "graphics/detail/graphics_fonts.h"
#include "graphics/graphics.h"

#include <cmath>

namespace graphics {

namespace detail {

#include "graphics/font_8x8_table.inc"
#include "graphics/stroke_fonts_table.inc"

// Turns strings of code-page-437 bytes into pixels on the shared graphics device, and measures
// them with the same arithmetic. The setters check their arguments and store style, size factors
// and justification in the device; a rejected call stores a result code instead. outtextxy
// measures the string, shifts the given point to a top-left corner, then hands over to the bitmap
// or the stroke routine. Measuring and drawing share textScale and the same advance per character,
// so a change to one must be matched in the other or justified text shifts.
std::span<const std::uint8_t, 8> bitmapGlyph(std::uint8_t code) {
    return Font8x8[code];
}

// The fonts are function-local statics, built once, so the returned reference stays valid. Any
// number other than the small and sans-serif fonts yields triplex, DEFAULT_FONT included, so
// callers test for the bitmap font first.
const StrokeFont& strokeFont(int font) {
    // Size 4 is the font's natural size: one pixel per font unit for the triplex and the
    // sans-serif font (their letters span about 28 pixels), a third of that for the small font.
    static const StrokeFont triplex{TriplexGlyphs, TriplexPoints, TriplexTop, TriplexBottom, 1.0};
    static const StrokeFont small{SmallGlyphs, SmallPoints, SmallTop, SmallBottom, 1.0 / 3.0};
    static const StrokeFont sans{SansSerifGlyphs, SansSerifPoints, SansSerifTop, SansSerifBottom,
                                 1.0};
    switch (font) {
    case bgi::SMALL_FONT:
        return small;
    case bgi::SANS_SERIF_FONT:
        return sans;
    default:
        return triplex;
    }
}

const StrokeGlyph& strokeGlyph(const StrokeFont& font, std::uint8_t code) {
    int ascii = code;
    if (code < StrokeFirstCode || code >= StrokeFirstCode + static_cast<int>(font.glyphs.size())) {
        // The stroke fonts have only ASCII: box-drawing lines stand in as '|' and '-'.
        switch (code) {
        case 0xB3:
        case 0xBA:
            ascii = '|';
            break;
        case 0xC4:
        case 0xCD:
            ascii = '-';
            break;
        default:
            ascii = '?';
        }
    }
    return font.glyphs[static_cast<std::size_t>(ascii - StrokeFirstCode)];
}

} // namespace detail

namespace {

struct SizeFactor {
    int mult;
    int div;
};

// The classic stroke-font sizes 1-10 relative to size 4.
// mult, div
inline constexpr std::array<SizeFactor, 10> StrokeSizeFactors = {
    {
     {6, 10},
     {2, 3},
     {3, 4},
     {1, 1},
     {4, 3},
     {5, 3},
     {2, 1},
     {5, 2},
     {3, 1},
     {4, 1},
     }
};
// textScale indexes this table with size - 1, so its length must match the upper limit of 10 that
// settextstyle accepts.
static_assert(StrokeSizeFactors.size() == 10);

constexpr int BitmapCell = 8;

struct Scale {
    double x = 1;
    double y = 1;
};

// Pixels per glyph pixel (bitmap font) or per font unit (stroke fonts).
Scale textScale(const detail::TextSettings& text) {
    Scale factor;
    if (text.size == bgi::USER_CHAR_SIZE) {
        // The divisors cannot be zero through setusercharsize, which rejects anything below 1. The
        // cast comes before the division, so 3/2 gives 1.5 and not 1.
        factor = {static_cast<double>(text.mult_x) / text.div_x,
                  static_cast<double>(text.mult_y) / text.div_y};
    } else if (text.font == bgi::DEFAULT_FONT) {
        factor = {static_cast<double>(text.size), static_cast<double>(text.size)};
    } else {
        const SizeFactor& row = StrokeSizeFactors[static_cast<std::size_t>(text.size - 1)];
        const double f = static_cast<double>(row.mult) / row.div;
        factor = {f, f};
    }
    // The natural scale also applies to user factors. The small font at size 5 gets 4/3 * 1/3,
    // about 0.44 pixels per font unit.
    if (text.font != bgi::DEFAULT_FONT) {
        const double natural = detail::strokeFont(text.font).natural_scale;
        factor.x *= natural;
        factor.y *= natural;
    }
    return factor;
}

// Rounds down so that the end of one glyph pixel is the start of the next. At scale 1.5 the edges
// 0, 1, 2, 3 land on 0, 1, 3, 4, leaving no gap or overlap.
int scaled(double units, double scale) {
    return static_cast<int>(std::floor(units * scale));
}

int strokeRound(double value) {
    return static_cast<int>(std::lround(value));
}

int measureWidth(const detail::TextSettings& text, std::string_view s) {
    const Scale scale = textScale(text);
    if (text.font == bgi::DEFAULT_FONT)
        return scaled(static_cast<double>(s.size()) * BitmapCell, scale.x);
    const detail::StrokeFont& font = detail::strokeFont(text.font);
    int units = 0;
    // Sums the advances in font units and rounds once at the end; rounding per character would let
    // the error grow with the length of the text.
    for (char c : s) {
        const detail::StrokeGlyph& glyph = detail::strokeGlyph(font, static_cast<std::uint8_t>(c));
        units += glyph.right - glyph.left;
    }
    return strokeRound(units * scale.x);
}

int measureHeight(const detail::TextSettings& text) {
    const Scale scale = textScale(text);
    if (text.font == bgi::DEFAULT_FONT)
        return scaled(BitmapCell, scale.y);
    const detail::StrokeFont& font = detail::strokeFont(text.font);
    // The top and bottom lines are both drawn, hence the extra 1: a span of 28 pixels covers 29
    // rows.
    return strokeRound((font.bottom - font.top) * scale.y) + 1;
}

void drawBitmapText(detail::GraphicsDevice& device, int left, int top, std::string_view s,
                    Scale scale) {
    for (std::size_t k = 0; k < s.size(); ++k) {
        const auto glyph = detail::bitmapGlyph(static_cast<std::uint8_t>(s[k]));
        // Counts from the start of the string in unscaled glyph pixels, so neighbouring characters
        // meet exactly and the last edge agrees with measureWidth.
        const double origin = static_cast<double>(k) * BitmapCell;
        for (int row = 0; row < BitmapCell; ++row) {
            const int y0 = top + scaled(row, scale.y);
            const int y1 = top + scaled(row + 1, scale.y);
            for (int col = 0; col < BitmapCell; ++col) {
                // The top bit is the leftmost pixel. Clear bits are skipped, which leaves the
                // background visible.
                if ((glyph[static_cast<std::size_t>(row)] & (0x80 >> col)) == 0)
                    continue;
                const int x0 = left + scaled(origin + col, scale.x);
                const int x1 = left + scaled(origin + col + 1, scale.x);
                // The block is empty when both edges round to the same pixel, so scales below 1
                // drop some rows and columns.
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        detail::plotCopy(device, x, y, device.colour);
            }
        }
    }
}

void drawStrokeText(detail::GraphicsDevice& device, int left, int top, std::string_view s,
                    const detail::StrokeFont& font, Scale scale) {
    // The pen stays in font units and is scaled together with each point, so rounding errors do
    // not add up along the string.
    int pen = 0;
    for (char c : s) {
        const detail::StrokeGlyph& glyph = detail::strokeGlyph(font, static_cast<std::uint8_t>(c));
        int last_x = 0;
        int last_y = 0;
        for (std::size_t i = 0; i < glyph.count; ++i) {
            const detail::StrokePoint& p = font.points[glyph.first + i];
            const int x = left + strokeRound((pen + p.x - glyph.left) * scale.x);
            const int y = top + strokeRound((p.y - font.top) * scale.y);
            // A move followed by another move, or by the end of the glyph, has no stroke to draw
            // and stands for a single dot.
            const bool alone =
                p.move && (i + 1 == glyph.count || font.points[glyph.first + i + 1].move);
            if (alone)
                detail::plotCopy(device, x, y, device.colour);
            else if (!p.move)
                detail::strokeLine(device, last_x, last_y, x, y, device.colour);
            // Moves update the last point too, which is how they set the start of the next stroke.
            // A glyph must begin with a move, or its first line would start at screen position (0,
            // 0).
            last_x = x;
            last_y = y;
        }
        pen += glyph.right - glyph.left;
    }
}

} // namespace

namespace bgi {

void settextstyle(int font, int direction, int charsize) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    // The range test must precede the registration lookup, which uses the font number as an index.
    // All checks come before the first assignment, so a rejected call keeps the previous style
    // whole.
    if (font < DEFAULT_FONT || font > SANS_SERIF_FONT) {
        device.result = grInvalidFontNum;
        return;
    }
    if (!device.fonts_registered[static_cast<std::size_t>(font)]) {
        device.result = grFontNotFound; // not linked in, and no font file is ever read
        return;
    }
    if (direction != HORIZ_DIR || charsize < USER_CHAR_SIZE || charsize > 10) {
        device.result = grError;
        return;
    }
    device.text.font = font;
    device.text.direction = direction;
    device.text.size = charsize;
}

// The factors are only stored here; they take effect while the size in settextstyle is
// USER_CHAR_SIZE.
void setusercharsize(int multx, int divx, int multy, int divy) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    if (multx <= 0 || divx <= 0 || multy <= 0 || divy <= 0) {
        device.result = grError;
        return;
    }
    device.text.mult_x = multx;
    device.text.div_x = divx;
    device.text.mult_y = multy;
    device.text.div_y = divy;
}

void settextjustify(int horiz, int vert) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    // The range tests rely on the three choices on each axis being numbered 0 to 2, with
    // CENTER_TEXT as 1 on both.
    if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) {
        device.result = grError;
        return;
    }
    device.text.horizontal = horiz;
    device.text.vertical = vert;
}

void outtextxy(int x, int y, std::string_view text) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    if (!detail::requireOpen(device))
        return;
    const int width = measureWidth(device.text, text);
    const int height = measureHeight(device.text);
    // Right and bottom justification make the given point the last pixel of the box. With width 16
    // and x = 100, right gives left = 85 and columns 85 to 100; centring gives 92.
    int left = x;
    if (device.text.horizontal == CENTER_TEXT)
        left = x - width / 2;
    else if (device.text.horizontal == RIGHT_TEXT)
        left = x - width + 1;
    int top = y;
    if (device.text.vertical == CENTER_TEXT)
        top = y - height / 2;
    else if (device.text.vertical == BOTTOM_TEXT)
        top = y - height + 1;
    const Scale scale = textScale(device.text);
    if (device.text.font == DEFAULT_FONT)
        drawBitmapText(device, left, top, text, scale);
    else
        drawStrokeText(device, left, top, text, detail::strokeFont(device.text.font), scale);
    ++device.generation;
}

void outtext(std::string_view text) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    outtextxy(device.cp_x, device.cp_y, text);
    // Centred and right-justified text leaves the current position alone, and the vertical
    // position does not change in any case.
    if (device.text.horizontal == LEFT_TEXT)
        device.cp_x += measureWidth(device.text, text);
}

int textwidth(std::string_view text) {
    return measureWidth(detail::graphicsDevice().text, text);
}

// The height depends only on the font and scale, so an empty string measures as high as any other.
int textheight(std::string_view /*text*/) {
    return measureHeight(detail::graphicsDevice().text);
}

} // namespace bgi

} // namespace graphics
