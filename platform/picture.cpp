// Showing the framebuffer in the terminal with libchafa: choosing the protocol, rendering a
// frame and presenting it.

#include "platform/picture.h"

#include "platform/console.h"

#include <chafa.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

namespace {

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
    } else {
        chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
    }
    // The palette has 16 exact colours: no dithering, no preprocessing, same output every time.
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);

    CanvasPtr canvas(chafa_canvas_new(config.get()));
    const std::vector<std::uint8_t> rgba = rgbaPixels(image);
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(),
                                 image.width, image.height, image.width * 4);
    // The fallback terminal description has the sequences of every protocol.
    TermInfoPtr info(chafa_term_db_get_fallback_info(chafa_term_db_get_default()));
    StringPtr printed(chafa_canvas_print(canvas.get(), info.get()));
    const std::string_view bytes(printed->str, printed->len);

    switch (protocol) {
    case PictureProtocol::Symbols:
        return placeRows(bytes);
    case PictureProtocol::Kitty: {
        // Replace the previous frame's image, and keep the cursor where it is.
        std::string out = "\x1b_Ga=d,d=A\x1b\\\x1b[H";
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

struct Presenter {
    std::optional<PictureProtocol> protocol;
    SymbolColours colours = SymbolColours::Sixteen;
    int frames = 0;
    bool shown = false;
    std::uint64_t shown_generation = 0;
    TerminalGeometry shown_geometry;
};

Presenter& presenter() {
    static Presenter state;
    return state;
}

bool sameGeometry(const TerminalGeometry& a, const TerminalGeometry& b) {
    return a.columns == b.columns && a.rows == b.rows && a.pixelWidth == b.pixelWidth &&
           a.pixelHeight == b.pixelHeight;
}

} // namespace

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
    Presenter& state = presenter();
    const std::uint64_t generation = framebufferGeneration();
    if (headless()) {
        if (!state.shown || generation != state.shown_generation) {
            ++state.frames;
            state.shown = true;
            state.shown_generation = generation;
        }
        return;
    }
    const PictureProtocol protocol = activePictureProtocol();
    const TerminalGeometry geometry = terminalGeometry();
    if (state.shown && generation == state.shown_generation &&
        sameGeometry(geometry, state.shown_geometry))
        return;
    PictureTarget target;
    target.columns = geometry.columns;
    target.rows = geometry.rows;
    if (geometry.pixelWidth > 0 && geometry.pixelHeight > 0 && geometry.columns > 0 &&
        geometry.rows > 0) {
        target.cell_width_px = geometry.pixelWidth / geometry.columns;
        target.cell_height_px = geometry.pixelHeight / geometry.rows;
    }
    target.colours = state.colours;
    // Hide the text cursor while a picture is shown.
    writeTerminal("\x1b[?25l" + renderPicture(framebuffer(), protocol, target));
    ++state.frames;
    state.shown = true;
    state.shown_generation = generation;
    state.shown_geometry = geometry;
}

void endPicture() {
    Presenter& state = presenter();
    if (!state.shown)
        return;
    state.shown = false;
    if (headless())
        return;
    if (state.protocol == PictureProtocol::Kitty)
        writeTerminal("\x1b_Ga=d,d=A\x1b\\");
    // The text screen is repainted whole, as the menu left it.
    invalidateScreen();
    flushScreen();
}

int framesPresented() {
    return presenter().frames;
}

} // namespace platform
