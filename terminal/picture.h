#pragma once
// Showing the graphics framebuffer in the terminal. The picture covers the whole terminal while
// graphics is open: as a kitty, sixel or iTerm2 image where the terminal can show one, otherwise
// as coloured block symbols, which need nothing but colours. Drawing is not shown as it happens:
// the chart presents a frame once per batch of work or keys.

#include "graphics/graphics.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace terminal {

// ---- Types -----------------------------------------------------------------------------------

enum class PictureProtocol { Symbols, Sixel, Kitty, Iterm };

// How many colours the symbols mode may use.
enum class SymbolColours { Sixteen, Palette256, TrueColour };

// What the choice of protocol depends on, taken from the environment (and, when asked, from
// the terminal's primary device attributes reply).
struct PictureEnvironment {
    std::string pixels;            // TIDEWICK_PIXELS: kitty, sixel, iterm or symbols forces one
    std::string term;              // TERM
    std::string term_program;      // TERM_PROGRAM
    std::string colorterm;         // COLORTERM
    bool kitty_window = false;     // KITTY_WINDOW_ID is set
    bool tmux = false;             // TMUX is set
    std::string device_attributes; // the reply to ESC [ c, "" when not asked or none came
    // Inside tmux, from the server: whether the pane lets escape sequences through to the
    // terminal outside (allow-passthrough), that terminal's TERM, its type as tmux found it
    // (e.g. "foot(1.13.1)") and its features (e.g. "256,RGB,sixel"), and where the pane's
    // top-left cell is on it (0-based).
    bool tmux_passthrough = false;
    std::string outer_term;
    std::string outer_type;
    std::string outer_features;
    int pane_top = 0;
    int pane_left = 0;
};

// The terminal area a frame covers.
struct PictureTarget {
    int columns = 80;
    int rows = 25;
    int top = 0; // the terminal cell (0-based) of the area's top-left corner
    int left = 0;
    int cell_width_px = 0; // 0 when the terminal does not say
    int cell_height_px = 0;
    // The largest sixel image the terminal shows (xterm drops larger ones whole); 0 when it
    // does not say.
    int max_width_px = 0;
    int max_height_px = 0;
    SymbolColours colours = SymbolColours::Palette256;
};

// Where a frame lies on the terminal, in cells.
struct PictureArea {
    int top = 0;
    int left = 0;
    int columns = 0;
    int rows = 0;
};

// ---- Choosing a protocol (pure) --------------------------------------------------------------

// "kitty", "sixel", "iterm" or "symbols" (any case); nothing otherwise.
std::optional<PictureProtocol> protocolFromName(std::string_view name);
// Whether the choice still depends on the device attributes (ask the terminal only then).
bool needsDeviceAttributes(const PictureEnvironment& env);
// TIDEWICK_PIXELS if valid; inside tmux, sixel or kitty when the pane passes images through to
// an outer terminal that shows them, else symbols (as inside screen and on dumb terminals);
// kitty for kitty-like terminals; iTerm2 for iTerm and WezTerm; sixel when the device
// attributes list attribute 4; symbols otherwise.
PictureProtocol choosePictureProtocol(const PictureEnvironment& env);
// Whether frames of the protocol go through tmux's passthrough to the outer terminal.
bool passesThroughTmux(const PictureEnvironment& env, PictureProtocol protocol);
// The problem with a TIDEWICK_PIXELS value that names no mode, for the user; none for a valid
// or empty one.
std::optional<std::string> pixelsSettingProblem(std::string_view value);
// Inside tmux, where the pane passes pictures through but the terminal outside is of a kind
// the choice does not know (so symbols are shown) and TIDEWICK_PIXELS chooses nothing: how to
// choose a picture mode. None otherwise.
std::optional<std::string> pixelsChoiceAdvice(const PictureEnvironment& env);

// Colours of the symbols mode: true colour when COLORTERM says so, 256 for "*256color*"
// terminals, else the 16 terminal colours.
SymbolColours symbolColoursFor(const PictureEnvironment& env);
// This process's environment (no terminal query).
PictureEnvironment pictureEnvironment();
// Fills the tmux fields from the server's answer to the format of askTmuxAboutPictures
// (tab-separated); a broken answer changes nothing.
void readTmuxReply(PictureEnvironment& env, std::string_view reply);
// Inside tmux, asks the server (its display-message command) and fills the tmux fields.
void askTmuxAboutPictures(PictureEnvironment& env);

// ---- Rendering (pure) ------------------------------------------------------------------------

// The bytes that draw the image over the target area from its top-left cell. They move the
// cursor there first and leave it inside the area (at the first cell for kitty, below a sixel
// or iTerm2 image, after the last row of symbols); the presenter hides it meanwhile.
// Deterministic for the same input. Sixel images are made at the terminal's own pixel size,
// shrunk (keeping the proportions of the area) to fit the target's largest image, and then sit
// in the middle of the area. Every cell is made from the pixels it covers only.
std::string renderPicture(const graphics::FramebufferView& image, PictureProtocol protocol,
                          const PictureTarget& target);
// Only count picture columns from first (0-based, symbols, sixel and kitty): the same cells as
// renderPicture draws there, drawn over what is shown.
std::string renderPictureColumns(const graphics::FramebufferView& image, PictureProtocol protocol,
                                 const PictureTarget& target, int first, int count);
// The first picture column and the count of them that show the image's pixel columns
// first_x .. last_x.
std::pair<int, int> pictureColumnsShowing(const graphics::FramebufferView& image,
                                          PictureProtocol protocol, const PictureTarget& target,
                                          int first_x, int last_x);
// What a frame after another needs: only strips of the columns whose pixels changed since
// before (the frame the terminal shows), when they are a small part of the picture (a cursor
// step); else the whole frame.
struct PictureChanges {
    bool whole_needed = false; // too much changed for strips (bytes stays empty)
    int strips = 0;            // 0 with whole_needed false: nothing changed
    std::string bytes;
};
PictureChanges renderPictureChanges(std::span<const std::uint8_t> before,
                                    const graphics::FramebufferView& image,
                                    PictureProtocol protocol, const PictureTarget& target);
// Where renderPicture puts the picture on the terminal.
PictureArea pictureArea(const graphics::FramebufferView& image, PictureProtocol protocol,
                        const PictureTarget& target);
// How many pixels wide the picture is on its target: 0 for symbols, and when the terminal does
// not say its pixel size.
int pictureWidthFor(PictureProtocol protocol, const PictureTarget& target);
// The bytes wrapped in tmux's passthrough sequence (ESC P tmux; ... ESC \, each ESC inside
// doubled), in pieces tmux takes whole, for a terminal outside tmux.
std::string wrapForTmux(std::string_view bytes);
// Resamples the image to width x height for line drawings: each new pixel takes the most
// frequent colour other than black (0) of the pixels it covers, so thin lines never vanish
// or fade when the image shrinks.
std::vector<std::uint8_t> resampleLineArt(const graphics::FramebufferView& image, int width,
                                          int height);
// The width and height in a reply to the sixel geometry request (ESC [ ? 2 ; 1 ; 0 S), which
// reads "ESC [ ? 2 ; 0 ; width ; height S"; nothing for a failure or another reply.
std::optional<std::pair<int, int>> sixelGeometryFromReply(std::string_view reply);

// The column of an image_width-pixel image spanning area under terminal cell column col: under
// the pointer's pixel x_px where the terminal reports pixels (x_px >= 0, cells cell_width_px
// wide), else under the middle of the cell; none beside the image.
std::optional<int> imageColumnAt(const PictureArea& area, int image_width, int col, int x_px = -1,
                                 int cell_width_px = 0);

// ---- Presenting ------------------------------------------------------------------------------

// Shows the framebuffer in the terminal if it changed since the last frame (or the terminal
// was resized). The first frame of a picture, and the first after a resize, clear the screen
// first, so that nothing of the text screen stays beside or below the picture. Does nothing
// while graphics is closed. In headless mode frames are only counted. The protocol is chosen
// on the first frame of the program and kept.
void presentFramebuffer();
// Removes the picture and lets the text screen be repainted as it was (closegraph calls this).
void endPicture();
// pixelsChoiceAdvice for the environment the pictures of this run are chosen for.
std::optional<std::string> activePixelsChoiceAdvice();
// How many pixels wide a picture of the chart would be on this terminal now (0: drawn in
// symbols, or the terminal does not say), for the advice to make it readable.
int pictureWidthPixels();
// Lends the terminal to the text screen while graphics stays open (a text window over the
// chart): the picture is removed and the text screen repainted whole at the next flush; the
// next presentFramebuffer takes the terminal back and shows the picture whole.
void lendTerminalToText();
// Frames shown (or counted in headless mode) since the program started.
int framesPresented();
// The protocol frames use (chosen on first use).
PictureProtocol activePictureProtocol();
// The framebuffer column under the pointer while a picture is shown; none while none is, when
// the terminal does not report where the pointer is, or when it is beside the picture.
std::optional<int> pointerFramebufferColumn();

} // namespace terminal
