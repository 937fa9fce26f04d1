// Showing the framebuffer in the terminal: choosing the protocol and presenting frames (the
// rendering is in picture_render.cpp).

#include "terminal/picture.h"

#include "terminal/detail/console_device.h"
#include "terminal/detail/picture_detail.h"
#include "terminal/detail/terminal_state.h"
#include "terminal/terminal.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

// Kitty graphics: delete every image placed on the screen (a=d action, d=A all of them).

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

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The protocol of a terminal outside tmux: kitty's, or sixel where tmux lists the feature or
// the terminal is one that always shows them.
PictureProtocol outerProtocol(const PictureEnvironment& env) {
    const std::string term = lowered(env.outer_term);
    const std::string type = lowered(env.outer_type);
    if (contains("," + lowered(env.outer_features) + ",", ",sixel,"))
        return PictureProtocol::Sixel;
    if (term == "xterm-kitty" || startsWith(type, "kitty") || contains(term, "ghostty") ||
        startsWith(type, "ghostty"))
        return PictureProtocol::Kitty;
    if (startsWith(term, "foot") || startsWith(type, "foot") || startsWith(term, "mlterm") ||
        startsWith(type, "mlterm") || startsWith(type, "wezterm") || startsWith(term, "wezterm") ||
        startsWith(term, "contour") || startsWith(type, "contour"))
        return PictureProtocol::Sixel;
    return PictureProtocol::Symbols;
}

// A protocol the environment alone decides, before any terminal query.
std::optional<PictureProtocol> protocolFromEnvironment(const PictureEnvironment& env) {
    if (auto forced = protocolFromName(env.pixels))
        return forced;
    // tmux passes images on only when its pane allows it, and screen not at all: symbols are
    // safe there.
    if (insideMultiplexer(env))
        return env.tmux && env.tmux_passthrough ? outerProtocol(env) : PictureProtocol::Symbols;
    if (env.term.empty() || env.term == "dumb")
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

bool passesThroughTmux(const PictureEnvironment& env, PictureProtocol protocol) {
    return env.tmux && env.tmux_passthrough && protocol != PictureProtocol::Symbols;
}

std::optional<std::string> pixelsSettingProblem(std::string_view value) {
    if (value.empty() || protocolFromName(value))
        return std::nullopt;
    return "tidewick: TIDEWICK_PIXELS=\"" + std::string(value) +
           "\" names no picture mode (kitty, sixel, iterm or symbols); the mode was chosen for "
           "the terminal";
}

std::optional<std::string> pixelsChoiceAdvice(const PictureEnvironment& env) {
    if (protocolFromName(env.pixels) || !env.tmux || !env.tmux_passthrough ||
        outerProtocol(env) != PictureProtocol::Symbols)
        return std::nullopt;
    return " tmux passes pictures on: choose one with TIDEWICK_PIXELS=sixel|kitty|iterm ";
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

// ---- Presenting ------------------------------------------------------------------------------

namespace {

using detail::Presenter;
using detail::SixelLimitQuery;

Presenter& presenter() {
    return detail::terminalState().presenter;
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

// The cursor saved and put back around what goes through tmux: tmux keeps its own idea of it.
constexpr std::string_view SaveCursor = "\x1b"
                                        "7";
constexpr std::string_view RestoreCursor = "\x1b"
                                           "8";

// Kitty images laid over one whole frame before the next whole frame replaces them all.
constexpr int KittyStripLimit = 48;

// All attributes off, then the whole screen cleared in the default colours: xterm's sixel
// images go with the text they cover.
constexpr std::string_view ClearScreen = "\x1b[0m\x1b[H\x1b[2J";

PictureTarget targetFor(const Presenter& state, const TerminalGeometry& geometry) {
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
    return target;
}

// The picture of the next frame: the whole of it when fresh, else the strips that changed (or
// the whole when too much did); none when nothing did.
std::optional<std::string> pictureBytes(Presenter& state, const FramebufferView& image,
                                        PictureProtocol protocol, const PictureTarget& target,
                                        bool fresh) {
    if (!fresh) {
        PictureChanges changes = renderPictureChanges(state.shown_pixels, image, protocol, target);
        if (!changes.whole_needed && changes.strips == 0)
            return std::nullopt;
        // Kitty keeps each strip as an image of its own: after a number of them the whole
        // frame replaces them.
        const bool kittyFull =
            protocol == PictureProtocol::Kitty && state.strips + changes.strips > KittyStripLimit;
        if (!changes.whole_needed && !kittyFull) {
            state.strips += changes.strips;
            return std::move(changes.bytes);
        }
    }
    state.strips = 0;
    return renderPicture(image, protocol, target);
}

} // namespace

std::optional<int> imageColumnAt(const PictureArea& area, int image_width, int col, int x_px,
                                 int cell_width_px) {
    if (area.columns <= 0 || col < area.left || col >= area.left + area.columns)
        return std::nullopt;
    if (x_px >= 0 && cell_width_px > 0) {
        const int from_left = x_px - area.left * cell_width_px;
        const int width_px = area.columns * cell_width_px;
        if (from_left >= 0 && from_left < width_px)
            return from_left * image_width / width_px;
    }
    return ((col - area.left) * 2 + 1) * image_width / (2 * area.columns);
}

std::optional<int> pointerFramebufferColumn() {
    const Presenter& state = presenter();
    if (!graphicsOpen() || !state.shown)
        return std::nullopt;
    const PointerPosition pointer = pointerPosition();
    if (!pointer.known)
        return std::nullopt;
    const TerminalGeometry geometry = terminalGeometry();
    const int cell_width_px = geometry.columns > 0 ? geometry.pixelWidth / geometry.columns : 0;
    return imageColumnAt(state.area, framebuffer().width, pointer.terminalCol, pointer.pixelX,
                         cell_width_px);
}

PictureProtocol activePictureProtocol() {
    Presenter& state = presenter();
    if (!state.protocol) {
        PictureEnvironment env = pictureEnvironment();
        if (!headless()) {
            askTmuxAboutPictures(env);
            if (needsDeviceAttributes(env))
                env.device_attributes = queryTerminal("\x1b[c", 'c', 200);
        }
        state.protocol = choosePictureProtocol(env);
        state.colours = symbolColoursFor(env);
        state.through_tmux = passesThroughTmux(env, *state.protocol);
        state.environment = env;
    }
    return *state.protocol;
}

void presentFramebuffer() {
    if (!graphicsOpen())
        return;
    setCloseHook(endPicture); // closegraph hands the terminal back
    Presenter& state = presenter();
    state.lent = false;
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
    if (fresh && protocol == PictureProtocol::Sixel && !state.through_tmux)
        askSixelLimit(state);
    PictureTarget target = targetFor(state, geometry);
    // Where the picture lies among this program's cells (a sixel image within its limit sits in
    // the middle of the terminal), for the pointer; tmux reports the pointer in the pane's.
    state.area = pictureArea(framebuffer(), protocol, target);
    if (state.through_tmux) {
        // The picture goes to the outer terminal, at the pane's place there (which may have
        // moved since the last whole frame).
        if (fresh)
            askTmuxAboutPictures(state.environment);
        target.top = state.environment.pane_top;
        target.left = state.environment.pane_left;
    }

    const FramebufferView image = framebuffer();
    std::optional<std::string> picture = pictureBytes(state, image, protocol, target, fresh);
    if (!picture) { // drawn over with the same pixels
        state.shown_generation = generation;
        return;
    }
    if (state.through_tmux) // the outer terminal's cursor is tmux's: it is put back
        picture = wrapForTmux(std::string(SaveCursor) + *picture + std::string(RestoreCursor));
    // The text cursor is hidden while a picture is shown; the text screen shows it again as
    // it should be when the picture ends.
    std::string bytes = "\x1b[?25l";
    if (fresh)
        bytes += ClearScreen;
    bytes += *picture;
    writeTerminal(bytes);
    ++state.frames;
    state.shown = true;
    state.fresh_needed = false;
    state.shown_generation = generation;
    state.shown_geometry = geometry;
    state.shown_pixels.assign(image.pixels.begin(), image.pixels.end());
}

void endPicture() {
    Presenter& state = presenter();
    state.lent = false;
    if (!state.shown)
        return;
    state.shown = false;
    state.fresh_needed = false;
    state.shown_pixels.clear();
    if (headless())
        return;
    if (state.protocol == PictureProtocol::Kitty)
        writeTerminal(state.through_tmux ? wrapForTmux(detail::KittyDeleteImages)
                                         : std::string(detail::KittyDeleteImages));
    // The text screen is repainted whole, as the menu left it.
    state.ending = true;
    invalidateScreen();
    flushScreen();
    state.ending = false;
}

std::optional<std::string> activePixelsChoiceAdvice() {
    activePictureProtocol();
    return pixelsChoiceAdvice(presenter().environment);
}

int pictureWidthPixels() {
    Presenter& state = presenter();
    const PictureProtocol protocol = activePictureProtocol();
    if (protocol == PictureProtocol::Sixel && !headless() && !state.through_tmux &&
        state.limit_query == SixelLimitQuery::NotAsked)
        askSixelLimit(state);
    return pictureWidthFor(protocol, targetFor(state, terminalGeometry()));
}

void lendTerminalToText() {
    Presenter& state = presenter();
    state.lent = true;
    if (!state.shown)
        return;
    state.shown = false; // the next frame is drawn whole, on a cleared screen
    if (headless())
        return;
    if (state.protocol == PictureProtocol::Kitty)
        writeTerminal(state.through_tmux ? wrapForTmux(detail::KittyDeleteImages)
                                         : std::string(detail::KittyDeleteImages));
    invalidateScreen();
}

int framesPresented() {
    return presenter().frames;
}

namespace detail {

bool pictureOwnsTerminal() {
    return graphicsOpen() && !presenter().ending && !presenter().lent;
}

void repaintPicture() {
    presenter().fresh_needed = true;
    presentFramebuffer();
}

} // namespace detail

} // namespace platform
