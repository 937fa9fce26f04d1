// Showing the framebuffer in the terminal with libchafa: choosing the protocol, rendering a
// frame and presenting it.

#include "platform/picture.h"

#include "platform/console.h"
#include "platform/detail/console_device.h"
#include "platform/detail/graphics_device.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

namespace {

// Kitty graphics: delete every image placed on the screen (a=d action, d=A all of them).
constexpr char KittyDeleteImages[] = "\x1b_Ga=d,d=A\x1b\\";

std::string lowered(std::string_view text) {
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool insideMultiplexer(const PictureEnvironment& env) {
    return env.tmux || startsWith(env.term, "tmux") || startsWith(env.term, "screen");
}

// A protocol the environment alone decides, before any terminal query.
std::optional<PictureProtocol> protocolFromEnvironment(const PictureEnvironment& env) {
    if (auto forced = protocolFromName(env.pixels))
        return forced;
    // tmux and screen do not pass images through unless configured to: symbols are safe there.
    if (insideMultiplexer(env) || env.term.empty() || env.term == "dumb")
        return PictureProtocol::Symbols;
    if (env.kitty_window || env.term == "xterm-kitty" || env.term == "xterm-ghostty" ||
        env.term_program == "ghostty")
        return PictureProtocol::Kitty;
    if (env.term_program == "iTerm.app" || env.term_program == "WezTerm")
        return PictureProtocol::Iterm;
    return std::nullopt;
}

// Whether a primary device attributes reply (ESC [ ? Ps ; ... c) lists attribute 4, sixel.
bool listsSixel(std::string_view reply) {
    const std::size_t start = reply.find("[?");
    if (start == std::string_view::npos)
        return false;
    std::size_t pos = start + 2;
    while (pos < reply.size()) {
        std::size_t end = pos;
        while (end < reply.size() && std::isdigit(static_cast<unsigned char>(reply[end])))
            ++end;
        if (reply.substr(pos, end - pos) == "4")
            return true;
        if (end >= reply.size() || reply[end] != ';')
            break;
        pos = end + 1;
    }
    return false;
}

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

std::vector<std::uint8_t> rgbaPixels(const FramebufferView& image) {
    std::vector<std::uint8_t> rgba(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const Rgb& colour = EgaPalette[image.pixels[i] & 15];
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

// Symbols: chafa writes the rows one after another, separated by newlines; each row is put at
// its own line with a cursor position instead, which does not depend on the terminal's newline
// translation and never scrolls.
std::string placeRows(std::string_view rows) {
    std::string out;
    int row = 1;
    std::size_t start = 0;
    while (start <= rows.size()) {
        std::size_t end = rows.find('\n', start);
        if (end == std::string_view::npos)
            end = rows.size();
        out += "\x1b[" + std::to_string(row) + ";1H";
        out.append(rows.substr(start, end - start));
        ++row;
        start = end + 1;
    }
    return out;
}

} // namespace

// ---- Choosing a protocol ---------------------------------------------------------------------

std::optional<PictureProtocol> protocolFromName(std::string_view name) {
    const std::string lower = lowered(name);
    if (lower == "kitty")
        return PictureProtocol::Kitty;
    if (lower == "sixel" || lower == "sixels")
        return PictureProtocol::Sixel;
    if (lower == "iterm" || lower == "iterm2")
        return PictureProtocol::Iterm;
    if (lower == "symbols")
        return PictureProtocol::Symbols;
    return std::nullopt;
}

bool needsDeviceAttributes(const PictureEnvironment& env) {
    return !protocolFromEnvironment(env).has_value();
}

PictureProtocol choosePictureProtocol(const PictureEnvironment& env) {
    if (auto decided = protocolFromEnvironment(env))
        return *decided;
    return listsSixel(env.device_attributes) ? PictureProtocol::Sixel : PictureProtocol::Symbols;
}

SymbolColours symbolColoursFor(const PictureEnvironment& env) {
    const std::string colorterm = lowered(env.colorterm);
    if (colorterm == "truecolor" || colorterm == "24bit")
        return SymbolColours::TrueColour;
    if (env.term.find("256color") != std::string::npos || env.term == "xterm-kitty")
        return SymbolColours::Palette256;
    return SymbolColours::Sixteen;
}

PictureEnvironment pictureEnvironment() {
    auto value = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    PictureEnvironment env;
    env.pixels = value("TIDEWICK_PIXELS");
    env.term = value("TERM");
    env.term_program = value("TERM_PROGRAM");
    env.colorterm = value("COLORTERM");
    env.kitty_window = std::getenv("KITTY_WINDOW_ID") != nullptr;
    env.tmux = std::getenv("TMUX") != nullptr;
    return env;
}

// ---- Rendering -------------------------------------------------------------------------------

std::vector<std::uint8_t> resampleLineArt(const FramebufferView& image, int width, int height) {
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

std::string renderPicture(const FramebufferView& image, PictureProtocol protocol,
                          const PictureTarget& target) {
    if (image.width <= 0 || image.height <= 0 || target.columns <= 0 || target.rows <= 0)
        return {};
    int columns = target.columns;
    int rows = target.rows;
    int cell_width = 8;
    int cell_height = 8;
    if (protocol == PictureProtocol::Sixel || protocol == PictureProtocol::Iterm) {
        // These images move the cursor below themselves: one row less keeps the screen from
        // scrolling.
        rows = std::max(1, rows - 1);
    }
    if (protocol == PictureProtocol::Sixel) {
        // Sixel images are shown pixel for pixel, so they are made at the terminal's cell size;
        // when that is unknown, at the VGA text cell of 8 x 16, which most terminal cells match
        // or exceed (a larger image would scroll the screen).
        if (target.cell_width_px > 0 && target.cell_height_px > 0) {
            cell_width = target.cell_width_px;
            cell_height = target.cell_height_px;
        } else {
            cell_height = 16;
        }
        if (target.max_width_px > 0 && target.max_height_px > 0) {
            const double scale =
                std::min({1.0, static_cast<double>(target.max_width_px) / (columns * cell_width),
                          static_cast<double>(target.max_height_px) / (rows * cell_height)});
            columns = std::max(1, static_cast<int>(columns * scale));
            rows = std::max(1, static_cast<int>(rows * scale));
        }
    } else if (protocol != PictureProtocol::Symbols) {
        // The terminal scales kitty and iTerm2 images to the cells: send about the
        // framebuffer's own resolution.
        cell_width = ceilDiv(image.width, columns);
        cell_height = ceilDiv(image.height, rows);
    }

    ConfigPtr config(chafa_canvas_config_new());
    chafa_canvas_config_set_geometry(config.get(), columns, rows);
    chafa_canvas_config_set_cell_geometry(config.get(), cell_width, cell_height);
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

    // A sixel image is given at its final size (whole bands of six pixel rows, as the image is
    // made), resampled here so that its one-pixel lines stay whole and in their colour.
    FramebufferView source = image;
    std::vector<std::uint8_t> resampled;
    if (protocol == PictureProtocol::Sixel) {
        const int width = columns * cell_width;
        const int height =
            rows * cell_height >= 6 ? rows * cell_height / 6 * 6 : rows * cell_height;
        resampled = resampleLineArt(image, width, height);
        source = {width, height, resampled};
    }

    CanvasPtr canvas(chafa_canvas_new(config.get()));
    const std::vector<std::uint8_t> rgba = rgbaPixels(source);
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(),
                                 source.width, source.height, source.width * 4);
    // The fallback terminal description has the sequences of every protocol.
    TermInfoPtr info(chafa_term_db_get_fallback_info(chafa_term_db_get_default()));
    StringPtr printed(chafa_canvas_print(canvas.get(), info.get()));
    const std::string_view bytes(printed->str, printed->len);

    switch (protocol) {
    case PictureProtocol::Symbols:
        return placeRows(bytes);
    case PictureProtocol::Kitty: {
        // Replace the previous frame's image, and keep the cursor where it is.
        std::string out = std::string(KittyDeleteImages) + "\x1b[H";
        std::string body(bytes);
        if (const std::size_t at = body.find("a=T,"); at != std::string::npos)
            body.insert(at + 4, "C=1,");
        return out + body;
    }
    case PictureProtocol::Sixel:
    case PictureProtocol::Iterm:
        break;
    }
    return "\x1b[H" + std::string(bytes);
}

// ---- Presenting ------------------------------------------------------------------------------

namespace {

// The terminal's sixel limit is asked once and again after each resize (xterm's limit is
// the smaller of its window and its largest image); a terminal that does not answer the first
// time is not asked again.
enum class SixelLimitQuery { NotAsked, Answered, Unanswered };

struct Presenter {
    std::optional<PictureProtocol> protocol;
    SymbolColours colours = SymbolColours::Sixteen;
    int frames = 0;
    bool shown = false;        // a frame of the open graphics screen is on the terminal
    bool fresh_needed = false; // the next frame starts on a cleared screen (after a resize)
    bool ending = false;       // endPicture is giving the terminal back to the text screen
    std::uint64_t shown_generation = 0;
    TerminalGeometry shown_geometry;
    SixelLimitQuery limit_query = SixelLimitQuery::NotAsked;
    int max_width_px = 0;
    int max_height_px = 0;
    PictureArea area; // of the frame shown
};

Presenter& presenter() {
    static Presenter state;
    return state;
}

bool sameGeometry(const TerminalGeometry& a, const TerminalGeometry& b) {
    return a.columns == b.columns && a.rows == b.rows && a.pixelWidth == b.pixelWidth &&
           a.pixelHeight == b.pixelHeight;
}

void askSixelLimit(Presenter& state) {
    if (state.limit_query == SixelLimitQuery::Unanswered)
        return;
    const auto limit = sixelGeometryFromReply(queryTerminal("\x1b[?2;1;0S", 'S', 200));
    if (!limit) {
        state.limit_query = SixelLimitQuery::Unanswered;
        state.max_width_px = 0;
        state.max_height_px = 0;
        return;
    }
    state.limit_query = SixelLimitQuery::Answered;
    state.max_width_px = limit->first;
    state.max_height_px = limit->second;
}

// All attributes off, then the whole screen cleared in the default colours: xterm's sixel
// images go with the text they cover.
constexpr std::string_view ClearScreen = "\x1b[0m\x1b[H\x1b[2J";

} // namespace

std::optional<int> imageColumnAt(const PictureArea& area, int image_width, int col) {
    if (area.columns <= 0 || col < area.left || col >= area.left + area.columns)
        return std::nullopt;
    return ((col - area.left) * 2 + 1) * image_width / (2 * area.columns);
}

std::optional<int> pointerFramebufferColumn() {
    const Presenter& state = presenter();
    if (!graphicsOpen() || !state.shown)
        return std::nullopt;
    const PointerPosition pointer = pointerPosition();
    if (!pointer.known)
        return std::nullopt;
    return imageColumnAt(state.area, framebuffer().width, pointer.terminalCol);
}

PictureProtocol activePictureProtocol() {
    Presenter& state = presenter();
    if (!state.protocol) {
        PictureEnvironment env = pictureEnvironment();
        if (!headless() && needsDeviceAttributes(env))
            env.device_attributes = queryTerminal("\x1b[c", 'c', 200);
        state.protocol = choosePictureProtocol(env);
        state.colours = symbolColoursFor(env);
    }
    return *state.protocol;
}

void presentFramebuffer() {
    if (!graphicsOpen())
        return;
    detail::graphicsDevice().close_hook = endPicture; // closegraph hands the terminal back
    Presenter& state = presenter();
    const std::uint64_t generation = framebufferGeneration();
    if (headless()) {
        const TerminalGeometry geometry = terminalGeometry();
        state.area = {0, 0, geometry.columns, geometry.rows};
        if (!state.shown || generation != state.shown_generation) {
            ++state.frames;
            state.shown = true;
            state.shown_generation = generation;
        }
        return;
    }
    const PictureProtocol protocol = activePictureProtocol();
    const TerminalGeometry geometry = terminalGeometry();
    const bool fresh =
        !state.shown || state.fresh_needed || !sameGeometry(geometry, state.shown_geometry);
    if (!fresh && generation == state.shown_generation)
        return;
    if (fresh && protocol == PictureProtocol::Sixel)
        askSixelLimit(state);
    PictureTarget target;
    target.columns = geometry.columns;
    target.rows = geometry.rows;
    if (geometry.pixelWidth > 0 && geometry.pixelHeight > 0 && geometry.columns > 0 &&
        geometry.rows > 0) {
        target.cell_width_px = geometry.pixelWidth / geometry.columns;
        target.cell_height_px = geometry.pixelHeight / geometry.rows;
    }
    target.max_width_px = state.max_width_px;
    target.max_height_px = state.max_height_px;
    target.colours = state.colours;
    // The text cursor is hidden while a picture is shown; the text screen shows it again as
    // it should be when the picture ends.
    std::string bytes = "\x1b[?25l";
    if (fresh)
        bytes += ClearScreen;
    bytes += renderPicture(framebuffer(), protocol, target);
    writeTerminal(bytes);
    state.area = {0, 0, target.columns, target.rows};
    ++state.frames;
    state.shown = true;
    state.fresh_needed = false;
    state.shown_generation = generation;
    state.shown_geometry = geometry;
}

void endPicture() {
    Presenter& state = presenter();
    if (!state.shown)
        return;
    state.shown = false;
    state.fresh_needed = false;
    if (headless())
        return;
    if (state.protocol == PictureProtocol::Kitty)
        writeTerminal(KittyDeleteImages);
    // The text screen is repainted whole, as the menu left it.
    state.ending = true;
    invalidateScreen();
    flushScreen();
    state.ending = false;
}

int framesPresented() {
    return presenter().frames;
}

namespace detail {

bool pictureOwnsTerminal() {
    return graphicsOpen() && !presenter().ending;
}

void repaintPicture() {
    presenter().fresh_needed = true;
    presentFramebuffer();
}

} // namespace detail

} // namespace platform
