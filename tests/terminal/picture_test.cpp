/*
 * Checks how the graphics picture reaches the terminal, from the choice of a protocol to the bytes
 * sent. The first tests fill a PictureEnvironment by hand, so the choice is tested without a real
 * terminal or tmux. The rendering tests pass small palette images and a PictureTarget to
 * renderPicture and renderPictureChanges and look for escape sequences, sizes and positions in the
 * returned string. The last two cover the count of presented frames, which needs the headless
 * terminal started first, and the way back from a pointer position to an image column.
 */
#include "terminal/headless.h"
#include "terminal/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using terminal::PictureEnvironment;
using terminal::PictureProtocol;

// The rows follow the order of decision. A known forced mode wins, in capitals too; then tmux and
// screen fall back to symbols, even with a kitty window set; then the terminal's own marks decide.
// Only a terminal that none of these settles is judged by its reply.
TEST(PictureProtocolChoice, FromTheEnvironment) {
    struct Row {
        const char* label;
        const char* pixels;
        const char* term;
        const char* term_program;
        bool kitty_window;
        bool tmux;
        // The reply to the device attributes query. Parameter 4 means sixel and may stand anywhere
        // in the list, but it must be a whole parameter: 14 and 44 do not count.
        const char* device_attributes;
        bool asks_terminal;
        PictureProtocol protocol;
    };
    const Row rows[] = {
        {           "forced kitty",   "kitty",           "xterm",          "", false, false,                          "", false,PictureProtocol::Kitty                                                                                                                                },
        {   "forced sixel in tmux",   "SIXEL",   "tmux-256color",          "", false,  true,                          "", false,
         PictureProtocol::Sixel                                                                                                                          },
        {"forced symbols in kitty", "symbols",     "xterm-kitty",          "",  true, false,                          "", false,
         PictureProtocol::Symbols                                                                                                                        },
        {  "unknown force ignored",   "ascii",     "xterm-kitty",          "", false, false,                          "", false,
         PictureProtocol::Kitty                                                                                                                          },
        {           "kitty window",        "",  "xterm-256color",          "",  true, false,                          "", false,   PictureProtocol::Kitty},
        {      "kitty inside tmux",        "",   "tmux-256color",          "",  true,  true,                          "", false,
         PictureProtocol::Symbols                                                                                                                        },
        {                 "screen",        "", "screen-256color",          "", false, false,                          "", false, PictureProtocol::Symbols},
        {                  "iTerm",        "",  "xterm-256color", "iTerm.app", false, false,                          "", false,
         PictureProtocol::Iterm                                                                                                                          },
        {                "WezTerm",        "",  "xterm-256color",   "WezTerm", false, false,                          "", false,
         PictureProtocol::Iterm                                                                                                                          },
        {                   "dumb",        "",            "dumb",          "", false, false,                          "", false, PictureProtocol::Symbols},
        {                "no TERM",        "",                "",          "", false, false,                          "", false, PictureProtocol::Symbols},
        {       "xterm with sixel",        "",           "xterm",          "", false, false, "\x1b[?63;1;2;4;6;9;15;22c",  true,
         PictureProtocol::Sixel                                                                                                                          },
        {    "xterm without sixel",        "",           "xterm",          "", false, false,     "\x1b[?62;1;6;9;15;22c",  true,
         PictureProtocol::Symbols                                                                                                                        },
        {      "attribute 4 first",        "",            "foot",          "", false, false,               "\x1b[?4;62c",  true,
         PictureProtocol::Sixel                                                                                                                          },
        {  "attribute 14 is not 4",        "",           "xterm",          "", false, false,           "\x1b[?62;14;44c",  true,
         PictureProtocol::Symbols                                                                                                                        },
        {               "no reply",        "",  "xterm-256color",          "", false, false,                          "",  true, PictureProtocol::Symbols},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        PictureEnvironment env;
        env.pixels = row.pixels;
        env.term = row.term;
        env.term_program = row.term_program;
        env.kitty_window = row.kitty_window;
        env.tmux = row.tmux;
        env.device_attributes = row.device_attributes;
        // The answer depends on the environment alone: the rows that already hold a reply still
        // expect true. An empty reply after asking leads to symbols.
        EXPECT_EQ(terminal::needsDeviceAttributes(env), row.asks_terminal);
        EXPECT_EQ(terminal::choosePictureProtocol(env), row.protocol);
    }
}

// Two results are checked together: which protocol is used, and whether its bytes must be wrapped
// for the outer terminal. The outer terminal is recognised by its declared features, its TERM or
// its reported type, and any one of them is enough.
TEST(PictureProtocolChoice, InsideTmuxThroughPassthroughOnly) {
    struct Row {
        const char* label;
        const char* pixels;
        bool passthrough;
        const char* outer_term;
        const char* outer_type;
        const char* outer_features;
        PictureProtocol protocol;
        // Wrapping needs both passthrough and an image protocol. A forced sixel without
        // passthrough goes unwrapped to tmux itself, and symbols are ordinary text that tmux
        // draws, so they are not wrapped even when passthrough is on.
        bool wrapped;
    };
    const Row rows[] = {
        {       "passthrough off",        "", false,           "foot",  "foot(1.13.1)",         "sixel",PictureProtocol::Symbols,
         false                                                                                                                          },
        {        "declared sixel",        "",  true, "xterm-256color",    "XTerm(380)", "256,RGB,sixel",
         PictureProtocol::Sixel,  true                                                                                                  },
        {         "kitty outside",        "",  true,    "xterm-kitty",              "",       "256,RGB",   PictureProtocol::Kitty,  true},
        {     "kitty by its type",        "",  true, "xterm-256color", "kitty(0.26.5)",              "",
         PictureProtocol::Kitty,  true                                                                                                  },
        {          "foot outside",        "",  true,           "foot",  "foot(1.13.1)",              "",   PictureProtocol::Sixel,  true},
        {   "plain xterm outside",        "",  true, "xterm-256color",    "XTerm(380)",       "256,RGB",
         PictureProtocol::Symbols, false                                                                                                },
        {"forced, passed through",   "sixel",  true,          "xterm",              "",              "",   PictureProtocol::Sixel,  true},
        { "forced, tmux shows it",   "sixel", false,          "xterm",              "",              "",   PictureProtocol::Sixel, false},
        {        "forced symbols", "symbols",  true,           "foot",              "",         "sixel", PictureProtocol::Symbols, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        PictureEnvironment env;
        env.pixels = row.pixels;
        env.term = "tmux-256color";
        env.tmux = true;
        env.tmux_passthrough = row.passthrough;
        env.outer_term = row.outer_term;
        env.outer_type = row.outer_type;
        env.outer_features = row.outer_features;
        // Inside tmux the query would be answered by tmux and not by the outer terminal, so no row
        // may ask for it.
        EXPECT_FALSE(terminal::needsDeviceAttributes(env));
        const PictureProtocol protocol = terminal::choosePictureProtocol(env);
        EXPECT_EQ(protocol, row.protocol);
        EXPECT_EQ(terminal::passesThroughTmux(env, protocol), row.wrapped);
    }
    // screen has no passthrough of this kind
    PictureEnvironment screen;
    // The tmux flag is not set here: the passthrough flag and the sixel feature must not be enough
    // on their own.
    screen.term = "screen-256color";
    screen.tmux_passthrough = true;
    screen.outer_features = "sixel";
    EXPECT_EQ(terminal::choosePictureProtocol(screen), PictureProtocol::Symbols);
}

// A reply is eight fields parted by tabs: passthrough, outer TERM, type, features, pane top, pane
// left, status lines and status position. Empty fields still hold their place, so two tabs in a
// row must not be merged.
TEST(PictureProtocolChoice, TmuxReply) {
    PictureEnvironment env;
    terminal::readTmuxReply(env, "on\txterm-kitty\tkitty(0.26.5)\t256,RGB\t3\t40\ton\ttop");
    EXPECT_TRUE(env.tmux_passthrough);
    EXPECT_EQ(env.outer_term, "xterm-kitty");
    EXPECT_EQ(env.outer_type, "kitty(0.26.5)");
    EXPECT_EQ(env.outer_features, "256,RGB");
    // The status field "on" counts as one line and is added because it stands at the top: 3 + 1 =
    // 4. At the bottom it would not move the pane.
    EXPECT_EQ(env.pane_top, 4); // below the status line
    EXPECT_EQ(env.pane_left, 40);

    // The same environment is read into again, so this also shows that a new reply overwrites the
    // old values: passthrough goes from on to off. The two status lines at the bottom add nothing
    // to the pane's top.
    terminal::readTmuxReply(env, "off\tfoot\t\t\t0\t0\t2\tbottom");
    EXPECT_FALSE(env.tmux_passthrough);
    EXPECT_EQ(env.pane_top, 0);
    terminal::readTmuxReply(env, "on\tfoot\t\t\t5\t0\t2\ttop");
    EXPECT_EQ(env.pane_top, 7); // two status lines above

    PictureEnvironment broken;
    // Seven fields instead of eight: the reply is dropped whole. Although "on" and "foot" could be
    // read, neither is stored, so a half-read reply cannot switch passthrough on.
    terminal::readTmuxReply(broken, "on\tfoot\t\t\t0\t0\ton"); // a field short
    terminal::readTmuxReply(broken, "");
    EXPECT_FALSE(broken.tmux_passthrough);
    EXPECT_TRUE(broken.outer_term.empty());
}

// An empty setting is no problem, since it means that nothing was chosen, and the names are
// matched without regard to case. Only a name that matches none of the modes gives a message,
// which quotes the value and lists the valid ones.
TEST(PictureProtocolChoice, UnknownPixelsSettingIsReported) {
    EXPECT_FALSE(terminal::pixelsSettingProblem(""));
    EXPECT_FALSE(terminal::pixelsSettingProblem("Kitty"));
    const auto problem = terminal::pixelsSettingProblem("ascii");
    // The test must stop here when there is no message, because the next lines dereference the
    // optional.
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("TIDEWICK_PIXELS=\"ascii\""), std::string::npos);
    EXPECT_NE(problem->find("kitty, sixel, iterm or symbols"), std::string::npos);
}

// Only where tmux would pass pictures on but cannot tell the outer terminal's kind, and no mode
// is chosen, is the user told how to choose one.
TEST(PictureProtocolChoice, UnknownTerminalsBehindTmuxGetTheWayToChoose) {
    struct Case {
        const char* name;
        bool tmux, passthrough;
        const char* outerTerm;
        const char* outerFeatures;
        const char* pixels;
        // True only when tmux is present, passthrough is on, neither outer TERM nor features
        // reveal a picture protocol, and the setting names no valid mode. Each false row breaks
        // one of these conditions, apart from the last, which has no tmux at all.
        bool advised;
    };
    constexpr Case cases[] = {
        {   "an unknown outer terminal",  true,  true, "xterm-256color",          "",      "",  true},
        {   "a known one: foot (sixel)",  true,  true,           "foot",          "",      "", false},
        {   "one tmux lists with sixel",  true,  true,          "xterm", "256,sixel",      "", false},
        { "no passthrough: no pictures",  true, false,          "xterm",          "",      "", false},
        {            "a mode is chosen",  true,  true,          "xterm",          "", "sixel", false},
        {"a wrong mode chooses nothing",  true,  true,          "xterm",          "", "ascii",  true},
        {                "outside tmux", false, false,               "",          "",      "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureEnvironment env;
        env.term = "tmux-256color";
        env.tmux = c.tmux;
        env.tmux_passthrough = c.passthrough;
        env.outer_term = c.outerTerm;
        env.outer_features = c.outerFeatures;
        env.pixels = c.pixels;
        const std::optional<std::string> advice = terminal::pixelsChoiceAdvice(env);
        ASSERT_EQ(advice.has_value(), c.advised);
        if (advice) {
            EXPECT_NE(advice->find("TIDEWICK_PIXELS=sixel|kitty|iterm"), std::string::npos);
            EXPECT_LE(advice->size(), 78u); // the screen's bottom row, inside its corners
        }
    }
}

// One environment is changed step by step. In the last step TERM still says 256 colours, so the
// result shows that COLORTERM takes precedence over it.
TEST(PictureProtocolChoice, SymbolColours) {
    PictureEnvironment env;
    env.term = "linux";
    EXPECT_EQ(terminal::symbolColoursFor(env), terminal::SymbolColours::Sixteen);
    env.term = "xterm-256color";
    EXPECT_EQ(terminal::symbolColoursFor(env), terminal::SymbolColours::Palette256);
    env.colorterm = "truecolor";
    EXPECT_EQ(terminal::symbolColoursFor(env), terminal::SymbolColours::TrueColour);
}

// Sets only the size in cells. A test that depends on the cell size in pixels, a size limit or an
// offset sets those fields itself afterwards.
terminal::PictureTarget cells(int columns, int rows) {
    terminal::PictureTarget target;
    target.columns = columns;
    target.rows = rows;
    return target;
}

// A 16 x 16 image: a white frame, a yellow diagonal and a blue block.
std::vector<std::uint8_t> tinyImage() {
    // One byte per pixel holds a palette index, row after row, so pixel (x, y) is at y * 16 + x.
    std::vector<std::uint8_t> pixels(16 * 16, 0);
    for (int i = 0; i < 16; ++i) {
        pixels[static_cast<std::size_t>(i)] = 15;
        pixels[static_cast<std::size_t>(15 * 16 + i)] = 15;
        // Written after the top and bottom rows in each pass, so the corners (0, 0) and (15, 15)
        // end up as 14, not 15.
        pixels[static_cast<std::size_t>(i * 16 + i)] = 14;
    }
    for (int y = 8; y < 14; ++y)
        for (int x = 2; x < 7; ++x)
            pixels[static_cast<std::size_t>(y * 16 + x)] = 1;
    return pixels;
}

TEST(PictureRendering, SymbolsAreDeterministicAndPlacedRowByRow) {
    const std::vector<std::uint8_t> pixels = tinyImage();
    const graphics::FramebufferView image{16, 16, pixels};
    // Four columns by two rows: the output must hold positions for rows 1 and 2 and none for row
    // 3.
    const terminal::PictureTarget target = cells(4, 2);
    const std::string first = terminal::renderPicture(image, PictureProtocol::Symbols, target);
    const std::string second = terminal::renderPicture(image, PictureProtocol::Symbols, target);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with the move to the top-left cell. The same form is used in the tests below.
    EXPECT_EQ(first.rfind("\x1b[1;1H", 0), 0u);
    EXPECT_NE(first.find("\x1b[2;1H"), std::string::npos);
    EXPECT_EQ(first.find("\x1b[3;1H"), std::string::npos);
    EXPECT_EQ(first.find('\n'), std::string::npos); // positioned, never scrolled

    std::vector<std::uint8_t> other = pixels;
    // A plain image of one colour must give other bytes; otherwise a renderer that ignored its
    // pixels would pass the comparisons above.
    std::fill(other.begin(), other.end(), std::uint8_t{4});
    EXPECT_NE(terminal::renderPicture({16, 16, other}, PictureProtocol::Symbols, target), first);
}

// Looks only for the marks of each protocol, not for exact bytes, so the encoding of the pixels
// may change without breaking the test. For sixel both the opening and the closing sequence are
// required, since an image left open would swallow the text after it.
TEST(PictureRendering, ImageProtocolsUseTheirSequences) {
    const std::vector<std::uint8_t> pixels = tinyImage();
    const graphics::FramebufferView image{16, 16, pixels};
    const terminal::PictureTarget target = cells(4, 3);
    const std::string kitty = terminal::renderPicture(image, PictureProtocol::Kitty, target);
    EXPECT_NE(kitty.find("\x1b_Ga=d"), std::string::npos); // the previous frame goes
    EXPECT_NE(kitty.find("a=T,C=1,"), std::string::npos);  // the cursor stays
    const std::string sixel = terminal::renderPicture(image, PictureProtocol::Sixel, target);
    EXPECT_NE(sixel.find("\x1bP"), std::string::npos);
    EXPECT_NE(sixel.find("\x1b\\"), std::string::npos);
    const std::string iterm = terminal::renderPicture(image, PictureProtocol::Iterm, target);
    EXPECT_NE(iterm.find("\x1b]1337;File="), std::string::npos);
    // A view without pixels gives an empty string, not a cleared or positioned screen.
    EXPECT_TRUE(terminal::renderPicture({}, PictureProtocol::Symbols, target).empty());
}

TEST(PictureRendering, LineArtResamplingKeepsThinLines) {
    // One-pixel lines in every other column and row of a 64 x 48 image, each in its own colour.
    std::vector<std::uint8_t> pixels(64 * 48, 0);
    // Lines stand at x = 1, 5, 9 and so on to 61. Because the step of 4 is not a multiple of 3,
    // neighbours differ in colour: 10, 11, 9, then 10 again. A line that merges with its neighbour
    // or takes its place is therefore noticed.
    for (int x = 1; x < 64; x += 4)
        for (int y = 0; y < 48; ++y)
            pixels[static_cast<std::size_t>(y * 64 + x)] = static_cast<std::uint8_t>(9 + x % 3);
    const graphics::FramebufferView image{64, 48, pixels};
    struct Size {
        int width;
        int height;
    };
    // Slightly smaller, about half, unchanged and doubled. At 33 x 20 the lines come only about
    // two columns apart, the hardest case for keeping each of them.
    for (const Size size : {
             Size{ 60, 44},
             Size{ 33, 20},
             Size{ 64, 48},
             Size{128, 96}
    }) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const std::vector<std::uint8_t> out =
            terminal::resampleLineArt(image, size.width, size.height);
        // Must hold before the loops below index the result by the requested size.
        ASSERT_EQ(out.size(), static_cast<std::size_t>(size.width * size.height));
        // Every source line is still a whole line of its colour in the new image.
        for (int x = 1; x < 64; x += 4) {
            // The expected place, rounded down; the search then allows one column to either side.
            // For x = 5 at width 33 this is 5 * 33 / 64 = 2, so columns 1 to 3 are tried. A
            // neighbouring line in that range does not count, because its colour differs.
            const int column = x * size.width / 64;
            int found = 0;
            for (int dx = std::max(0, column - 1); dx <= std::min(size.width - 1, column + 1);
                 ++dx) {
                bool whole = true;
                // The column counts only if it has the line's colour from top to bottom, so a line
                // with gaps is not accepted.
                for (int y = 0; y < size.height; ++y)
                    whole =
                        whole && out[static_cast<std::size_t>(y * size.width + dx)] == 9 + x % 3;
                found += whole ? 1 : 0;
            }
            // At least one and not exactly one, because enlarging may draw a line in two columns:
            // at width 128 each source pixel covers two.
            EXPECT_GE(found, 1) << "line at x = " << x;
        }
        // The values are palette indices, so mixing two of them would give an unrelated colour.
        // Nothing but the background and the three line colours may appear.
        for (std::uint8_t colour : out)
            EXPECT_TRUE(colour == 0 || (colour >= 9 && colour <= 11));
    }
}

// The size in the raster attributes ("Pan;Pad;Ph;Pv) of a sixel image.
std::pair<int, int> sixelSize(const std::string& bytes) {
    // Finds the raster attributes by their quote mark and the 1:1 pixel aspect. The searched text
    // is five characters long, which is why the numbers are read from at + 5. Without a match the
    // result is 0 x 0, a size that no test expects.
    const std::size_t at = bytes.find("\"1;1;");
    if (at == std::string::npos)
        return {0, 0};
    int width = 0;
    int height = 0;
    std::sscanf(bytes.c_str() + at + 5, "%d;%d", &width, &height);
    return {width, height};
}

TEST(PictureRendering, SixelImagesTakeTheTerminalsPixelsWithinItsLimit) {
    const std::vector<std::uint8_t> pixels(640 * 480, 15);
    const graphics::FramebufferView image{640, 480, pixels};
    struct Row {
        const char* label;
        int columns, rows, cell_width, cell_height, max_width, max_height;
        int width, height; // of the image; one row less than the terminal, bands of six rows
    };
    // First row: 100 columns of 6 pixels are 600 wide, and 34 rows of 13 pixels are 442 high, cut
    // down to 73 bands of six, 438. A cell size of 0 is replaced by 8 x 16, and a limit of 0 means
    // no limit.
    const Row rows[] = {
        {   "xterm 100 x 35, 6 x 13", 100, 35,  6, 13,    0,    0, 600, 438},
        {"cell size unknown: 8 x 16",  80, 25,  0,  0,    0,    0, 640, 384},
        {         "within the limit", 100, 35,  6, 13, 1000, 1000, 600, 438},
 // 100 x 39 cells of 12 x 24 would be 1200 x 936: 83 x 32 cells keep the proportions.
        {"xterm's 1000 x 1000 limit", 100, 40, 12, 24, 1000, 1000, 996, 768},
        { "a limit below the window", 100, 40, 12, 24, 1000,  600, 768, 600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        terminal::PictureTarget target = cells(row.columns, row.rows);
        target.cell_width_px = row.cell_width;
        target.cell_height_px = row.cell_height;
        target.max_width_px = row.max_width;
        target.max_height_px = row.max_height;
        const auto [width, height] =
            sixelSize(terminal::renderPicture(image, PictureProtocol::Sixel, target));
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
    }
}

// Over a limit the picture shrinks by whole cells. Here the height decides: 39 rows of 24 pixels
// are 936, and 600 / 936 is about 0.64, which leaves 64 of 100 columns and 25 of 39 rows.
TEST(PictureRendering, ASmallerPictureSitsInTheMiddle) {
    const std::vector<std::uint8_t> pixels(640 * 480, 15);
    const graphics::FramebufferView image{640, 480, pixels};
    // 100 x 40 cells of 12 x 24 within a 1000 x 600 limit: 64 x 25 cells (one row kept free
    // below a sixel image), centred in the 100 x 39 rows above it.
    terminal::PictureTarget target = cells(100, 40);
    target.cell_width_px = 12;
    target.cell_height_px = 24;
    target.max_width_px = 1000;
    target.max_height_px = 600;
    // The margins are (39 - 25) / 2 = 7 rows and (100 - 64) / 2 = 18 columns. Escape sequences
    // count from 1, hence row 8 and column 19.
    EXPECT_EQ(terminal::renderPicture(image, PictureProtocol::Sixel, target).rfind("\x1b[8;19H", 0),
              0u);
    // Placed at an area's corner elsewhere on the terminal (a tmux pane on the outer terminal).
    terminal::PictureTarget pane = cells(40, 10);
    // The offsets count from 0 and are added to the picture's own position, so 5 and 40 become row
    // 6 and column 41.
    pane.top = 5;
    pane.left = 40;
    EXPECT_EQ(terminal::renderPicture(image, PictureProtocol::Symbols, pane).rfind("\x1b[6;41H", 0),
              0u);
    // The width is that of the shrunken picture in pixels, 768, not that of the window. Symbols
    // have no pixel width, which is reported as 0.
    EXPECT_EQ(terminal::pictureWidthFor(PictureProtocol::Sixel, target), 64 * 12);
    EXPECT_EQ(terminal::pictureWidthFor(PictureProtocol::Symbols, target), 0);
}

// A usable reply names item 2, the sixel geometry, has status 0 and ends in S after a width and a
// height above zero. In all other cases there is no value, so a caller can tell a missing limit
// from a real one.
TEST(PictureRendering, SixelGeometryReply) {
    using Size = std::optional<std::pair<int, int>>;
    EXPECT_EQ(terminal::sixelGeometryFromReply("\x1b[?2;0;1000;960S"), Size({1000, 960}));
    EXPECT_EQ(terminal::sixelGeometryFromReply("\x1b[?2;3;0S"), Size{});       // failure
    EXPECT_EQ(terminal::sixelGeometryFromReply("\x1b[?1;0;256S"), Size{});     // colour registers
    EXPECT_EQ(terminal::sixelGeometryFromReply("\x1b[?2;0;1000;0S"), Size{});  // no height
    EXPECT_EQ(terminal::sixelGeometryFromReply("\x1b[?2;0;1000;960"), Size{}); // cut off
    EXPECT_EQ(terminal::sixelGeometryFromReply(""), Size{});
}

TEST(PictureRendering, TmuxPassthroughDoublesEveryEscape) {
    // Each escape inside is doubled, the one that closes the sixel image too. The single escape
    // with a backslash at the very end closes the wrapper.
    EXPECT_EQ(terminal::wrapForTmux("\x1bPq#0!8~\x1b\\"),
              "\x1bPtmux;\x1b\x1bPq#0!8~\x1b\x1b\\\x1b\\");
    // A long image goes in pieces that give back the image when unwrapped.
    std::string image(150000, '~');
    // One escape at the very start and one deep inside, so doubling is checked in both places
    // while the image is cut into pieces.
    image[0] = '\x1b';
    image[70000] = '\x1b';
    const std::string wrapped = terminal::wrapForTmux(image);
    std::string unwrapped;
    int pieces = 0;
    for (std::size_t at = 0; at < wrapped.size();) {
        // Each piece must open with its own wrapper directly after the end of the last one; seven
        // is the length of that opening.
        ASSERT_EQ(wrapped.compare(at, 7, "\x1bPtmux;"), 0);
        at += 7;
        ++pieces;
        for (;;) {
            // Two bytes are looked at below. A piece that is never closed fails here instead of
            // reading past the end.
            ASSERT_LT(at + 1, wrapped.size());
            // A doubled escape is taken as a pair, so in a closing sequence inside the image the
            // backslash that follows is plain content and does not end the piece.
            if (wrapped[at] == '\x1b' && wrapped[at + 1] == '\x1b') {
                unwrapped += '\x1b';
                at += 2;
            } else if (wrapped[at] == '\x1b' && wrapped[at + 1] == '\\') {
                at += 2;
                break;
            } else {
                unwrapped += wrapped[at++];
            }
        }
    }
    // Without this the test would also pass for one large piece and would say nothing about the
    // cutting.
    EXPECT_GT(pieces, 1);
    EXPECT_EQ(unwrapped, image);
}

// A chart-sized image: a frame, a yellow line across and a curve of blue dots.
std::vector<std::uint8_t> chartLikeImage() {
    std::vector<std::uint8_t> pixels(640 * 480, 0);
    // Does not check its coordinates; the callers below stay inside 640 x 480.
    auto put = [&](int x, int y, std::uint8_t colour) {
        pixels[static_cast<std::size_t>(y * 640 + x)] = colour;
    };
    for (int x = 0; x < 640; ++x) {
        put(x, 0, 15);
        put(x, 479, 15);
        put(x, 79, 14);
        // The dots lie between y = 203 and y = 322: x * 7 % 120 runs from 0 to 119 and is added to
        // 203. They rise by 7 from one column to the next, so the curve is broken, not a closed
        // line.
        put(x, 263 + (x * 7 % 120) - 60, 9);
    }
    // Drawn last, so the sides cover the ends of the yellow line and of the curve.
    for (int y = 0; y < 480; ++y) {
        put(0, y, 15);
        put(639, y, 15);
    }
    return pixels;
}

// The cells of symbols output by row: what follows each cursor position, without colours.
std::map<int, std::pair<int, std::vector<std::string>>> symbolCells(const std::string& bytes) {
    std::map<int, std::pair<int, std::vector<std::string>>> rows;
    // Points into the row being filled. Adding further rows does not invalidate it, because a
    // std::map leaves its existing elements where they are.
    std::vector<std::string>* cells = nullptr;
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes[at] == '\x1b') {
            // The input may contain only sequences that end in H, a cursor position, or m, a
            // colour. The colour ones are skipped.
            const std::size_t end = bytes.find_first_of("Hm", at);
            if (bytes[end] == 'H') {
                int row = 0;
                int col = 0;
                std::sscanf(bytes.c_str() + at, "\x1b[%d;%dH", &row, &col);
                // A second position in the same row replaces what was collected for it, so this
                // suits output that visits each row once, such as a whole frame or a single strip.
                rows[row] = {col, {}};
                cells = &rows[row].second;
            }
            at = end + 1;
            continue;
        }
        std::size_t length = 1;
        // Read as unsigned, because a plain char may be negative and would then fail every
        // comparison below. The lead byte of a UTF-8 character gives its length: 0xE2, for
        // example, starts one of three bytes, which together fill one cell.
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // Characters before the first cursor position belong to no row and are dropped.
        if (cells != nullptr)
            cells->push_back(bytes.substr(at, length));
        at += length;
    }
    return rows;
}

TEST(PictureRendering, ACursorStepSendsOnlyTheCellsItChanged) {
    const std::vector<std::uint8_t> before = chartLikeImage();
    std::vector<std::uint8_t> after = before;
    // XOR with 15 changes every pixel it meets: black 0 becomes 15, the yellow line's 14 becomes 1
    // and a blue dot's 9 becomes 6. The whole length of the cursor line therefore differs from the
    // old image.
    for (int y = 79; y < 446; ++y) // a cursor line in column 300
        after[static_cast<std::size_t>(y * 640 + 300)] ^= 15;
    // The view reads the pixels of after and holds no copy, so the write to after near the end of
    // this test changes what image shows.
    const graphics::FramebufferView image{640, 480, after};
    terminal::PictureTarget target = cells(80, 24);
    target.cell_width_px = 8;
    target.cell_height_px = 16;

    for (const PictureProtocol protocol :
         {PictureProtocol::Symbols, PictureProtocol::Sixel, PictureProtocol::Kitty}) {
        SCOPED_TRACE(static_cast<int>(protocol));
        const std::string whole = terminal::renderPicture(image, protocol, target);
        const terminal::PictureChanges step =
            terminal::renderPictureChanges(before, image, protocol, target);
        EXPECT_FALSE(step.whole_needed);
        EXPECT_EQ(step.strips, 1);
        // A strip of one column in 80 must stay below a quarter of the whole frame, with room for
        // the bytes that each output needs whatever its width.
        EXPECT_LT(step.bytes.size() * 4, whole.size());
        // 640 pixels on 80 columns are 8 per cell, and 300 / 8 = 37. The row is 1 although the
        // cursor line starts at y = 79, because a strip covers the full height of the picture.
        EXPECT_EQ(step.bytes.rfind("\x1b[1;38H", 0), 0u) << "cell column 37, the 38th";
        EXPECT_EQ(step.bytes.find("\x1b_Ga=d"), std::string::npos); // kitty keeps the frame
    }
    // The strip's symbols are the whole frame's in those cells.
    const auto whole =
        symbolCells(terminal::renderPicture(image, PictureProtocol::Symbols, target));
    const auto strip = symbolCells(
        terminal::renderPictureChanges(before, image, PictureProtocol::Symbols, target).bytes);
    // All 24 rows are sent, also those that the cursor line does not reach.
    ASSERT_EQ(strip.size(), 24u);
    for (const auto& [row, cells] : strip) {
        const auto& [col, symbols] = cells;
        const auto& line = whole.at(row).second;
        // Keeps the comparison below inside the whole frame's row. The column in the output counts
        // from 1, the vector from 0.
        ASSERT_LE(static_cast<std::size_t>(col - 1) + symbols.size(), line.size());
        EXPECT_TRUE(std::equal(symbols.begin(), symbols.end(), line.begin() + col - 1))
            << "row " << row;
    }
    // A sixel strip is as wide as its cells and as high as the whole picture.
    const std::string sixel =
        terminal::renderPictureChanges(before, image, PictureProtocol::Sixel, target).bytes;
    // One cell of 8 pixels wide. The height is taken from a whole frame instead of a fixed number,
    // so the two cannot drift apart.
    EXPECT_EQ(
        sixelSize(sixel),
        std::make_pair(
            8, sixelSize(terminal::renderPicture(image, PictureProtocol::Sixel, target)).second));

    // Nothing changed: nothing to send; most of the picture changed: the whole frame.
    EXPECT_EQ(
        terminal::renderPictureChanges(before, {640, 480, before}, PictureProtocol::Symbols, target)
            .strips,
        0);
    std::vector<std::uint8_t> wide = before;
    for (int x = 0; x < 640; ++x)
        wide[static_cast<std::size_t>(200 * 640 + x)] = 12;
    // One changed pixel row is enough here: it crosses all 80 columns, and as strips have full
    // height, sending them would mean sending everything.
    EXPECT_TRUE(
        terminal::renderPictureChanges(before, {640, 480, wide}, PictureProtocol::Symbols, target)
            .whole_needed);
    // Two places apart (the cursor and the readout box) make two strips.
    after[static_cast<std::size_t>(20 * 640 + 600)] = 15;
    // x = 600 lies in cell column 75, far from the cursor's 37, so the unchanged cells between
    // them are not sent.
    EXPECT_EQ(terminal::renderPictureChanges(before, image, PictureProtocol::Sixel, target).strips,
              2);
}

// The counter runs on from whatever came before, so each check is relative to its value at the
// start. Presenting with graphics closed or with an unchanged image must not count; the first
// image and each changed one must.
TEST(PicturePresenting, HeadlessCountsChangedFramesOnly) {
    using namespace graphics::bgi;
    terminal::startHeadless();
    graphics::setAdapterOverride(graphics::Adapter::Ega);
    registerfarbgidriver(LinkedDriver::EgaVga);
    const int before = terminal::framesPresented();
    terminal::presentFramebuffer(); // graphics closed: nothing to show
    EXPECT_EQ(terminal::framesPresented(), before);
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    // Stop if graphics did not open, since the counts below would then fail for another reason.
    ASSERT_EQ(graphresult(), grOk);
    terminal::presentFramebuffer();
    EXPECT_EQ(terminal::framesPresented(), before + 1);
    terminal::presentFramebuffer();
    EXPECT_EQ(terminal::framesPresented(), before + 1);
    // A single pixel must be enough to make the frame count as changed.
    putpixel(5, 5, WHITE);
    terminal::presentFramebuffer();
    EXPECT_EQ(terminal::framesPresented(), before + 2);
    closegraph();
    // The adapter override outlives the test unless it is removed, and would otherwise decide
    // which adapter later tests in this process find.
    graphics::setAdapterOverride(std::nullopt);
}

// The image column under the pointer: under its pixel where the terminal reports pixels, else
// under the middle of its cell; nothing beside the picture.
TEST(PictureArea, ImageColumnUnderThePointer) {
    // The numbers are top, left, columns and rows. The second area thus covers columns 10 to 69,
    // which is why 9 gives nothing.
    const terminal::PictureArea whole{0, 0, 80, 25};
    const terminal::PictureArea middle{2, 10, 60, 20}; // a sixel image within its limit
    struct Row {
        terminal::PictureArea area;
        int col;
        // Counted from the terminal's left edge, not from the picture's; -1 means that only the
        // cell is known.
        int x_px;
        int cell_width_px;
        std::optional<int> column;
    };
    // By cell: the middle of column 20 is 20.5 * 640 / 80 = 164, and in the second area column 10
    // is the picture's first, 0.5 * 640 / 60, rounded down to 5. By pixel: 209 * 640 / 800 gives
    // 167, and in the second area the left margin goes first, (400 - 100) * 640 / 600 = 320.
    const Row rows[] = {
        { whole,  0,  -1,  0,            4},
        { whole, 20,  -1,  0,          164},
        { whole, 79,  -1,  0,          636},
        { whole, 80,  -1,  0, std::nullopt},
        { whole, 20, 200, 10,          160}, // pixel 200 of 800
        { whole, 20, 209, 10,          167},
        {middle,  9,  -1,  0, std::nullopt},
        {middle, 10,  -1,  0,            5},
        {middle, 69,  -1,  0,          634},
        {middle, 40, 400, 10,          320}, // the middle of the picture's 600 pixels
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.col);
        EXPECT_EQ(terminal::imageColumnAt(row.area, 640, row.col, row.x_px, row.cell_width_px),
                  row.column);
    }
}

} // namespace
