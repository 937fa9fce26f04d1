// Rendering the framebuffer for the terminal: kitty images as PNG, sixel and iTerm2 images and
// block symbols through libchafa, each cell made from its own pixels, whole or in strips.

#include "terminal/picture.h"

#include "graphics/png_image.h"
#include "terminal/detail/picture_detail.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace terminal {

namespace {

// ---- libchafa --------------------------------------------------------------------------------

template <typename T, void (*Release)(T*)> struct Releaser {
    void operator()(T* p) const { Release(p); }
};
using ConfigPtr =
    std::unique_ptr<ChafaCanvasConfig, Releaser<ChafaCanvasConfig, chafa_canvas_config_unref>>;
using CanvasPtr = std::unique_ptr<ChafaCanvas, Releaser<ChafaCanvas, chafa_canvas_unref>>;
using SymbolMapPtr =
    std::unique_ptr<ChafaSymbolMap, Releaser<ChafaSymbolMap, chafa_symbol_map_unref>>;
using TermInfoPtr = std::unique_ptr<ChafaTermInfo, Releaser<ChafaTermInfo, chafa_term_info_unref>>;

void freeString(GString* s) {
    g_string_free(s, TRUE);
}
using StringPtr = std::unique_ptr<GString, Releaser<GString, freeString>>;

ChafaCanvasMode canvasMode(SymbolColours colours) {
    switch (colours) {
    case SymbolColours::TrueColour:
        return CHAFA_CANVAS_MODE_TRUECOLOR;
    case SymbolColours::Palette256:
        return CHAFA_CANVAS_MODE_INDEXED_240; // leaves the user's 16 terminal colours alone
    case SymbolColours::Sixteen:
        break;
    }
    return CHAFA_CANVAS_MODE_INDEXED_16;
}

ChafaPixelMode pixelMode(PictureProtocol protocol) {
    switch (protocol) {
    case PictureProtocol::Sixel:
        return CHAFA_PIXEL_MODE_SIXELS;
    case PictureProtocol::Kitty:
        return CHAFA_PIXEL_MODE_KITTY;
    case PictureProtocol::Iterm:
        return CHAFA_PIXEL_MODE_ITERM2;
    case PictureProtocol::Symbols:
        break;
    }
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

std::vector<std::uint8_t> rgbaPixels(const graphics::FramebufferView& image) {
    std::vector<std::uint8_t> rgba(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const graphics::Rgb& colour = graphics::EgaPalette[image.pixels[i] & 15];
        rgba[i * 4] = colour.red;
        rgba[i * 4 + 1] = colour.green;
        rgba[i * 4 + 2] = colour.blue;
        rgba[i * 4 + 3] = 0xFF;
    }
    return rgba;
}

int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

} // namespace

// ---- Rendering -------------------------------------------------------------------------------

std::vector<std::uint8_t> resampleLineArt(const graphics::FramebufferView& image, int width,
                                          int height) {
    std::vector<std::uint8_t> out;
    if (image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0)
        return out;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const int top = y * image.height / height;
        const int bottom = std::max(top + 1, (y + 1) * image.height / height);
        for (int x = 0; x < width; ++x) {
            const int left = x * image.width / width;
            const int right = std::max(left + 1, (x + 1) * image.width / width);
            std::array<int, 16> counts{};
            for (int sy = top; sy < bottom; ++sy)
                for (int sx = left; sx < right; ++sx)
                    ++counts[image.at(sx, sy) & 15];
            std::size_t colour = 0;
            for (std::size_t c = 1; c < counts.size(); ++c)
                if (counts[c] > 0 && (colour == 0 || counts[c] > counts[colour]))
                    colour = c;
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(colour);
        }
    }
    return out;
}

std::optional<std::pair<int, int>> sixelGeometryFromReply(std::string_view reply) {
    const std::size_t start = reply.find("[?");
    if (start == std::string_view::npos || reply.empty() || reply.back() != 'S')
        return std::nullopt;
    std::vector<int> fields;
    std::size_t pos = start + 2;
    while (pos < reply.size() && fields.size() < 5) {
        std::size_t end = pos;
        while (end < reply.size() && std::isdigit(static_cast<unsigned char>(reply[end])))
            ++end;
        if (end == pos || end - pos > 6)
            return std::nullopt;
        fields.push_back(std::stoi(std::string(reply.substr(pos, end - pos))));
        if (reply[end] != ';')
            break;
        pos = end + 1;
    }
    // item 2 (sixel geometry), status 0 (success), width, height
    if (fields.size() != 4 || fields[0] != 2 || fields[1] != 0 || fields[2] <= 0 || fields[3] <= 0)
        return std::nullopt;
    return std::pair{fields[2], fields[3]};
}

namespace {

// How a picture lies on its target: its size in cells, where it starts, and the pixels of one
// cell in the image it is made from.
struct PictureLayout {
    int columns = 0;
    int rows = 0;
    int top = 0; // terminal cell (0-based) of the picture's top-left corner
    int left = 0;
    int cell_width = 8;
    int cell_height = 8;
};

PictureLayout layoutFor(const graphics::FramebufferView& image, PictureProtocol protocol,
                        const PictureTarget& target) {
    PictureLayout layout;
    layout.columns = target.columns;
    int room_rows = target.rows;
    if (protocol == PictureProtocol::Sixel || protocol == PictureProtocol::Iterm) {
        // These images move the cursor below themselves: one row less keeps the screen from
        // scrolling.
        room_rows = std::max(1, room_rows - 1);
    }
    layout.rows = room_rows;
    if (protocol == PictureProtocol::Sixel) {
        // Sixel images are shown pixel for pixel, so they are made at the terminal's cell size;
        // when that is unknown, at the VGA text cell of 8 x 16, which most terminal cells match
        // or exceed (a larger image would scroll the screen).
        if (target.cell_width_px > 0 && target.cell_height_px > 0) {
            layout.cell_width = target.cell_width_px;
            layout.cell_height = target.cell_height_px;
        } else {
            layout.cell_height = 16;
        }
        if (target.max_width_px > 0 && target.max_height_px > 0) {
            const double scale = std::min(
                {1.0,
                 static_cast<double>(target.max_width_px) / (layout.columns * layout.cell_width),
                 static_cast<double>(target.max_height_px) / (layout.rows * layout.cell_height)});
            layout.columns = std::max(1, static_cast<int>(layout.columns * scale));
            layout.rows = std::max(1, static_cast<int>(layout.rows * scale));
        }
    } else if (protocol != PictureProtocol::Symbols) {
        // The terminal scales kitty and iTerm2 images to the cells: send about the
        // framebuffer's own resolution.
        layout.cell_width = ceilDiv(image.width, layout.columns);
        layout.cell_height = ceilDiv(image.height, layout.rows);
    }
    // A picture smaller than its target (within a sixel limit) sits in the middle of it.
    layout.top = target.top + (room_rows - layout.rows) / 2;
    layout.left = target.left + (target.columns - layout.columns) / 2;
    return layout;
}

// The image the picture is made from, at the layout's pixels (for sixel in whole bands of six
// pixel rows, as the image is made), resampled here so that one-pixel lines stay whole and in
// their colour, and so that every cell is made from its own pixels only.
std::vector<std::uint8_t> layoutPixels(const graphics::FramebufferView& image,
                                       PictureProtocol protocol, const PictureLayout& layout) {
    const int width = layout.columns * layout.cell_width;
    int height = layout.rows * layout.cell_height;
    if (protocol == PictureProtocol::Sixel && height >= 6)
        height = height / 6 * 6;
    return resampleLineArt(image, width, height);
}

// Columns first .. first + count - 1 of the layout's pixels.
std::vector<std::uint8_t> cutColumns(const std::vector<std::uint8_t>& pixels,
                                     const PictureLayout& layout, int first, int count) {
    const auto width = static_cast<std::size_t>(layout.columns * layout.cell_width);
    const auto height = pixels.size() / width;
    const auto from = static_cast<std::size_t>(first * layout.cell_width);
    const auto cut = static_cast<std::size_t>(count * layout.cell_width);
    std::vector<std::uint8_t> strip(cut * height);
    for (std::size_t y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * width + from), cut,
                    strip.begin() + static_cast<std::ptrdiff_t>(y * cut));
    return strip;
}

std::string cursorTo(int row, int col) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// Symbols: chafa writes the rows one after another, separated by newlines; each row is put at
// its own line with a cursor position instead, which does not depend on the terminal's newline
// translation and never scrolls.
std::string placeRows(std::string_view rows, int top, int left) {
    std::string out;
    int row = top;
    std::size_t start = 0;
    while (start <= rows.size()) {
        std::size_t end = rows.find('\n', start);
        if (end == std::string_view::npos)
            end = rows.size();
        out += cursorTo(row, left);
        out.append(rows.substr(start, end - start));
        ++row;
        start = end + 1;
    }
    return out;
}

constexpr std::string_view Base64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group =
                group << 8 |
                (k < n ? static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + k])) : 0U);
        out += Base64Digits[group >> 18 & 63];
        out += Base64Digits[group >> 12 & 63];
        out += n > 1 ? Base64Digits[group >> 6 & 63] : '=';
        out += n > 2 ? Base64Digits[group & 63] : '=';
    }
    return out;
}

// A kitty graphics image: the pixels as a PNG (line drawings on black compress to a few
// kilobytes), shown over columns x rows cells from the cursor, which stays where it is; the
// terminal sends no reply (q=2).
std::string kittyImage(const graphics::FramebufferView& pixels, int columns, int rows) {
    const std::optional<std::string> png = graphics::encodePng(pixels);
    if (!png)
        return {};
    const std::string data = base64(*png);
    constexpr std::size_t Chunk = 4096; // the protocol's largest piece
    std::string out;
    for (std::size_t at = 0; at < data.size(); at += Chunk) {
        const bool more = at + Chunk < data.size();
        out += "\x1b_G";
        if (at == 0)
            out += "a=T,C=1,f=100,q=2,c=" + std::to_string(columns) + ",r=" + std::to_string(rows) +
                   ",";
        out += more ? "m=1;" : "m=0;";
        out.append(data, at, Chunk);
        out += "\x1b\\";
    }
    return out;
}

std::string chafaImage(const graphics::FramebufferView& pixels, PictureProtocol protocol,
                       const PictureTarget& target, const PictureLayout& layout, int columns) {
    ConfigPtr config(chafa_canvas_config_new());
    chafa_canvas_config_set_geometry(config.get(), columns, layout.rows);
    chafa_canvas_config_set_cell_geometry(config.get(), layout.cell_width, layout.cell_height);
    chafa_canvas_config_set_pixel_mode(config.get(), pixelMode(protocol));
    if (protocol == PictureProtocol::Symbols) {
        chafa_canvas_config_set_canvas_mode(config.get(), canvasMode(target.colours));
        // Blocks and box-drawing lines: the chart is thin lines on black, and these symbols
        // are in every terminal font.
        SymbolMapPtr symbols(chafa_symbol_map_new());
        chafa_symbol_map_add_by_tags(symbols.get(),
                                     static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK |
                                                                  CHAFA_SYMBOL_TAG_BORDER |
                                                                  CHAFA_SYMBOL_TAG_SPACE));
        chafa_symbol_map_remove_by_tags(
            symbols.get(),
            static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_AMBIGUOUS));
        chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
        // The thorough symbol search follows the curve's thin slopes much better than the
        // default one, for a few milliseconds more a frame.
        chafa_canvas_config_set_work_factor(config.get(), 1.0F);
    } else {
        chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
    }
    // The palette has 16 exact colours: no dithering, no preprocessing, same output every time.
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);

    CanvasPtr canvas(chafa_canvas_new(config.get()));
    const std::vector<std::uint8_t> rgba = rgbaPixels(pixels);
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(),
                                 pixels.width, pixels.height, pixels.width * 4);
    // The fallback terminal description has the sequences of every protocol.
    TermInfoPtr info(chafa_term_db_get_fallback_info(chafa_term_db_get_default()));
    StringPtr printed(chafa_canvas_print(canvas.get(), info.get()));
    return std::string(printed->str, printed->len);
}

// Picture columns first .. first + count - 1 (all of them for a whole frame).
std::string renderColumns(const graphics::FramebufferView& image, PictureProtocol protocol,
                          const PictureTarget& target, int first, int count, bool whole) {
    if (image.width <= 0 || image.height <= 0 || target.columns <= 0 || target.rows <= 0)
        return {};
    const PictureLayout layout = layoutFor(image, protocol, target);
    first = std::clamp(first, 0, layout.columns - 1);
    count = std::clamp(count, 1, layout.columns - first);
    const std::vector<std::uint8_t> all = layoutPixels(image, protocol, layout);
    const std::vector<std::uint8_t> strip =
        count == layout.columns ? all : cutColumns(all, layout, first, count);
    const int width = count * layout.cell_width;
    const graphics::FramebufferView pixels{width, static_cast<int>(strip.size()) / width, strip};
    const std::string at = cursorTo(layout.top, layout.left + first);
    switch (protocol) {
    case PictureProtocol::Symbols:
        return placeRows(chafaImage(pixels, protocol, target, layout, count), layout.top,
                         layout.left + first);
    case PictureProtocol::Kitty:
        // A whole frame replaces the images before it; a strip goes over them.
        return (whole ? std::string(detail::KittyDeleteImages) : std::string()) + at +
               kittyImage(pixels, count, layout.rows);
    case PictureProtocol::Sixel:
    case PictureProtocol::Iterm:
        break;
    }
    return at + chafaImage(pixels, protocol, target, layout, count);
}

} // namespace

std::string renderPicture(const graphics::FramebufferView& image, PictureProtocol protocol,
                          const PictureTarget& target) {
    return renderColumns(image, protocol, target, 0, target.columns, true);
}

std::string renderPictureColumns(const graphics::FramebufferView& image, PictureProtocol protocol,
                                 const PictureTarget& target, int first, int count) {
    return renderColumns(image, protocol, target, first, count, false);
}

std::pair<int, int> pictureColumnsShowing(const graphics::FramebufferView& image,
                                          PictureProtocol protocol, const PictureTarget& target,
                                          int first_x, int last_x) {
    if (image.width <= 0 || target.columns <= 0 || target.rows <= 0)
        return {0, 0};
    const PictureLayout layout = layoutFor(image, protocol, target);
    const int width = layout.columns * layout.cell_width;
    // A pixel of the layout takes the source pixels from x * w / W up to (x + 1) * w / W, at
    // least one: one pixel more on either side covers the rounding.
    const int low = std::max(0, first_x * width / image.width - 1);
    const int high = std::min(width - 1, (last_x + 1) * width / image.width + 1);
    const int first = low / layout.cell_width;
    const int last = high / layout.cell_width;
    return {first, last - first + 1};
}

namespace {

// A cursor step changes a few pixel columns: it is sent as strips of cells while they are at
// most this part of the picture's width, else the whole frame goes again.
constexpr int StripShareDivisor = 4;

// The runs of pixel columns in which the image differs from before, first and last column.
std::vector<std::pair<int, int>> changedColumnRuns(std::span<const std::uint8_t> before,
                                                   const graphics::FramebufferView& image) {
    std::vector<bool> changed(static_cast<std::size_t>(image.width), false);
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != image.pixels[i])
            changed[i % static_cast<std::size_t>(image.width)] = true;
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width; ++x) {
        if (!changed[static_cast<std::size_t>(x)])
            continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

// The strips of picture columns (first, count) that show the changed runs, neighbours merged;
// none when that is too much of the picture to be worth it.
std::vector<std::pair<int, int>> stripsFor(const std::vector<std::pair<int, int>>& runs,
                                           const graphics::FramebufferView& image,
                                           PictureProtocol protocol, const PictureTarget& target) {
    std::vector<std::pair<int, int>> strips;
    int cells = 0;
    for (const auto& [first_x, last_x] : runs) {
        auto [first, count] = pictureColumnsShowing(image, protocol, target, first_x, last_x);
        if (!strips.empty() && strips.back().first + strips.back().second >= first) {
            const int end = std::max(strips.back().first + strips.back().second, first + count);
            cells -= strips.back().second;
            strips.back().second = end - strips.back().first;
            cells += strips.back().second;
            continue;
        }
        strips.push_back({first, count});
        cells += count;
    }
    if (cells * StripShareDivisor > target.columns)
        strips.clear();
    return strips;
}

} // namespace

PictureChanges renderPictureChanges(std::span<const std::uint8_t> before,
                                    const graphics::FramebufferView& image,
                                    PictureProtocol protocol, const PictureTarget& target) {
    PictureChanges changes;
    if (before.size() != image.pixels.size() || protocol == PictureProtocol::Iterm) {
        changes.whole_needed = true;
        return changes;
    }
    const auto runs = changedColumnRuns(before, image);
    if (runs.empty())
        return changes;
    const auto strips = stripsFor(runs, image, protocol, target);
    changes.whole_needed = strips.empty();
    for (const auto& [first, count] : strips)
        changes.bytes += renderPictureColumns(image, protocol, target, first, count);
    changes.strips = static_cast<int>(strips.size());
    return changes;
}

PictureArea pictureArea(const graphics::FramebufferView& image, PictureProtocol protocol,
                        const PictureTarget& target) {
    if (image.width <= 0 || image.height <= 0 || target.columns <= 0 || target.rows <= 0)
        return {};
    const PictureLayout layout = layoutFor(image, protocol, target);
    return {layout.top, layout.left, layout.columns, layout.rows};
}

int pictureWidthFor(PictureProtocol protocol, const PictureTarget& target) {
    if (target.columns <= 0 || target.rows <= 0)
        return 0;
    switch (protocol) {
    case PictureProtocol::Symbols:
        break;
    case PictureProtocol::Sixel: {
        if (target.cell_width_px <= 0)
            return 0;
        // Only the size of the chart's screen counts for the layout.
        const graphics::FramebufferView chartScreen{.width = 640, .height = 480, .pixels = {}};
        const PictureLayout layout = layoutFor(chartScreen, protocol, target);
        return layout.columns * layout.cell_width;
    }
    case PictureProtocol::Kitty:
    case PictureProtocol::Iterm:
        return target.columns * target.cell_width_px;
    }
    return 0;
}

std::string wrapForTmux(std::string_view bytes) {
    // tmux keeps at most about a megabyte of one sequence: long images go in pieces, which
    // reach the outer terminal one after another as one stream.
    constexpr std::size_t Piece = 64 * 1024;
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += Piece) {
        out += "\x1bPtmux;";
        for (const char c : bytes.substr(at, Piece)) {
            if (c == '\x1b')
                out += '\x1b';
            out += c;
        }
        out += "\x1b\\";
    }
    return out;
}

} // namespace terminal
