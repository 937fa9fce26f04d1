/*
 * Checks how pictures reach a terminal, from choosing an output protocol to the bytes written. The
 * first tests fill a PictureEnvironment by hand and ask for a protocol or a colour depth, so
 * nothing is read from the real environment. The rendering tests hand a small indexed image and a
 * PictureTarget to renderPicture and search the returned string for escape sequences, or read the
 * image size back out of it. Resampling and the parsing of a terminal's size reply are tested as
 * plain function calls. The last test goes through the headless platform and its shared frame
 * counter, so there the order of the calls matters.
 */
#include "platform/headless.h"
#include "platform/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::PictureEnvironment;
using platform::PictureProtocol;

// The rows fix an order of precedence. A recognised forced value wins even inside tmux, tmux wins
// over a kitty window, and the terminal is asked only when neither TERM nor the other variables
// settle the matter.
TEST(PictureProtocolChoice, FromTheEnvironment) {
    struct Row {
        const char* label;
        // The forced protocol. Its case does not matter, as "SIXEL" shows, and an unknown word
        // such as "ascii" falls through to normal detection, which finds kitty from the TERM of
        // that row.
        const char* pixels;
        const char* term;
        const char* term_program;
        bool kitty_window;
        bool tmux;
        const char* device_attributes;
        // Whether the caller has to query the terminal before choosing. It stays true when a reply
        // is already filled in and also when the reply is empty, so it depends on the other fields
        // and not on device_attributes.
        bool asks_terminal;
        PictureProtocol protocol;
    };
    // In the replies, attribute 4 means sixel support. It must match as a whole number between
    // separators: "?63;1;2;4;6" has it and so does "?4;62", where it comes first, but "?62;14;44"
    // does not, although the digit 4 occurs in it three times.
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
        EXPECT_EQ(platform::needsDeviceAttributes(env), row.asks_terminal);
        EXPECT_EQ(platform::choosePictureProtocol(env), row.protocol);
    }
}

// One environment is changed step by step, so the last check still has the 256-colour TERM and
// shows that COLORTERM outranks it.
TEST(PictureProtocolChoice, SymbolColours) {
    PictureEnvironment env;
    env.term = "linux";
    EXPECT_EQ(platform::symbolColoursFor(env), platform::SymbolColours::Sixteen);
    env.term = "xterm-256color";
    EXPECT_EQ(platform::symbolColoursFor(env), platform::SymbolColours::Palette256);
    env.colorterm = "truecolor";
    EXPECT_EQ(platform::symbolColoursFor(env), platform::SymbolColours::TrueColour);
}

// Sets only the size in character cells. The cell size and the pixel limits keep their defaults
// until a test assigns them.
platform::PictureTarget cells(int columns, int rows) {
    platform::PictureTarget target;
    target.columns = columns;
    target.rows = rows;
    return target;
}

// A 16 x 16 image: a white frame, a yellow diagonal and a blue block.
std::vector<std::uint8_t> tinyImage() {
    std::vector<std::uint8_t> pixels(16 * 16, 0);
    // Row 0 and row 15 (from index 240) turn white. The diagonal is written last in each pass, so
    // the corners at index 0 and index 255 end up yellow.
    for (int i = 0; i < 16; ++i) {
        pixels[static_cast<std::size_t>(i)] = 15;
        pixels[static_cast<std::size_t>(15 * 16 + i)] = 15;
        pixels[static_cast<std::size_t>(i * 16 + i)] = 14;
    }
    // The block covers columns 2 to 6 of rows 8 to 13. On those rows the diagonal is at columns 8
    // to 13, so the two do not overlap.
    for (int y = 8; y < 14; ++y)
        for (int x = 2; x < 7; ++x)
            pixels[static_cast<std::size_t>(y * 16 + x)] = 1;
    return pixels;
}

TEST(PictureRendering, SymbolsAreDeterministicAndPlacedRowByRow) {
    const std::vector<std::uint8_t> pixels = tinyImage();
    const platform::FramebufferView image{16, 16, pixels};
    const platform::PictureTarget target = cells(4, 2);
    const std::string first = platform::renderPicture(image, PictureProtocol::Symbols, target);
    const std::string second = platform::renderPicture(image, PictureProtocol::Symbols, target);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // rfind with position 0 can match only at the start, so this says that the output begins by
    // moving the cursor to the top left cell.
    EXPECT_EQ(first.rfind("\x1b[1;1H", 0), 0u);
    EXPECT_NE(first.find("\x1b[2;1H"), std::string::npos);
    // The target is two rows high, so a move to row 3 would draw outside it.
    EXPECT_EQ(first.find("\x1b[3;1H"), std::string::npos);
    EXPECT_EQ(first.find('\n'), std::string::npos); // positioned, never scrolled

    // A flat image of the same size must give different output. Without this, a renderer that
    // ignored the pixels could pass the checks above.
    std::vector<std::uint8_t> other = pixels;
    std::fill(other.begin(), other.end(), std::uint8_t{4});
    EXPECT_NE(platform::renderPicture({16, 16, other}, PictureProtocol::Symbols, target), first);
}

TEST(PictureRendering, ImageProtocolsUseTheirSequences) {
    const std::vector<std::uint8_t> pixels = tinyImage();
    const platform::FramebufferView image{16, 16, pixels};
    const platform::PictureTarget target = cells(4, 3);
    const std::string kitty = platform::renderPicture(image, PictureProtocol::Kitty, target);
    EXPECT_NE(kitty.find("\x1b_Ga=d"), std::string::npos); // the previous frame goes
    // The match covers the order of the keys as well as their values, so writing the same keys in
    // another order fails here.
    EXPECT_NE(kitty.find("a=T,C=1,"), std::string::npos);  // the cursor stays
    const std::string sixel = platform::renderPicture(image, PictureProtocol::Sixel, target);
    EXPECT_NE(sixel.find("\x1bP"), std::string::npos);
    EXPECT_NE(sixel.find("\x1b\\"), std::string::npos);
    const std::string iterm = platform::renderPicture(image, PictureProtocol::Iterm, target);
    EXPECT_NE(iterm.find("\x1b]1337;File="), std::string::npos);
    // A default view has no pixels, and rendering it must give no bytes at all, not even a cursor
    // movement.
    EXPECT_TRUE(platform::renderPicture({}, PictureProtocol::Symbols, target).empty());
}

TEST(PictureRendering, LineArtResamplingKeepsThinLines) {
    // One-pixel lines in every other column and row of a 64 x 48 image, each in its own colour.
    std::vector<std::uint8_t> pixels(64 * 48, 0);
    // The lines stand at x = 1, 5, 9 and so on up to 61. Their colours run 10, 11, 9 and repeat,
    // so neighbouring lines always differ and one cannot be mistaken for the next.
    for (int x = 1; x < 64; x += 4)
        for (int y = 0; y < 48; ++y)
            pixels[static_cast<std::size_t>(y * 64 + x)] = static_cast<std::uint8_t>(9 + x % 3);
    const platform::FramebufferView image{64, 48, pixels};
    struct Size {
        int width;
        int height;
    };
    // The sizes cover a slight reduction, a reduction to about half, an unchanged copy and a
    // doubling. At width 33 the lines are only about two columns apart, which leaves a single
    // background column between them at best.
    for (const Size size : {
             Size{ 60, 44},
             Size{ 33, 20},
             Size{ 64, 48},
             Size{128, 96}
    }) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const std::vector<std::uint8_t> out =
            platform::resampleLineArt(image, size.width, size.height);
        // This must be an ASSERT, because the loops below index out by width and height and would
        // run past the end of a shorter vector.
        ASSERT_EQ(out.size(), static_cast<std::size_t>(size.width * size.height));
        // Every source line is still a whole line of its colour in the new image.
        for (int x = 1; x < 64; x += 4) {
            // The expected position is scaled with integer division and may be off by one column
            // either way, clamped to the image. For x = 5 at width 33 it is 165 / 64 = 2, so
            // columns 1 to 3 are searched for colour 11.
            const int column = x * size.width / 64;
            int found = 0;
            for (int dx = std::max(0, column - 1); dx <= std::min(size.width - 1, column + 1);
                 ++dx) {
                bool whole = true;
                // One wrong pixel disqualifies the column, so a line that is broken or shifts
                // sideways part of the way down does not count.
                for (int y = 0; y < size.height; ++y)
                    whole =
                        whole && out[static_cast<std::size_t>(y * size.width + dx)] == 9 + x % 3;
                found += whole ? 1 : 0;
            }
            EXPECT_GE(found, 1) << "line at x = " << x;
        }
        // Pixels are palette indices, so averaging two of them would name an unrelated colour. The
        // result may hold only the background and the three line colours.
        for (std::uint8_t colour : out)
            EXPECT_TRUE(colour == 0 || (colour >= 9 && colour <= 11));
    }
}

// The size in the raster attributes ("Pan;Pad;Ph;Pv) of a sixel image.
std::pair<int, int> sixelSize(const std::string& bytes) {
    // The search text is five characters long, so the width starts at at + 5: "1;1;600;438 gives
    // {600, 438}. {0, 0} stands for a string without these attributes and matches no expected
    // size.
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
    const platform::FramebufferView image{640, 480, pixels};
    struct Row {
        const char* label;
        int columns, rows, cell_width, cell_height, max_width, max_height;
        // For the first row, 100 columns of 6 pixels give 600, and 34 rows of 13 give 442, which
        // is cut to 73 bands of six, or 438.
        int width, height; // of the image; one row less than the terminal, bands of six rows
    };
    // A limit of 0 means no limit. In the last row the height decides: 600 pixels hold 25 rows of
    // 24, and 100 * 600 / 936 leaves 64 whole columns of 12, hence 768 x 600.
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
        platform::PictureTarget target = cells(row.columns, row.rows);
        target.cell_width_px = row.cell_width;
        target.cell_height_px = row.cell_height;
        target.max_width_px = row.max_width;
        target.max_height_px = row.max_height;
        const auto [width, height] =
            sixelSize(platform::renderPicture(image, PictureProtocol::Sixel, target));
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
    }
}

TEST(PictureRendering, SixelGeometryReply) {
    using Size = std::optional<std::pair<int, int>>;
    // The first number names the item asked about (2 is the sixel geometry), the second is the
    // status, with 0 for success, and then come width and height. The closing S is required, so a
    // reply cut off before it is refused even with both sizes present.
    EXPECT_EQ(platform::sixelGeometryFromReply("\x1b[?2;0;1000;960S"), Size({1000, 960}));
    EXPECT_EQ(platform::sixelGeometryFromReply("\x1b[?2;3;0S"), Size{});       // failure
    EXPECT_EQ(platform::sixelGeometryFromReply("\x1b[?1;0;256S"), Size{});     // colour registers
    EXPECT_EQ(platform::sixelGeometryFromReply("\x1b[?2;0;1000;0S"), Size{});  // no height
    EXPECT_EQ(platform::sixelGeometryFromReply("\x1b[?2;0;1000;960"), Size{}); // cut off
    EXPECT_EQ(platform::sixelGeometryFromReply(""), Size{});
}

TEST(PicturePresenting, HeadlessCountsChangedFramesOnly) {
    using namespace platform::bgi;
    platform::startHeadless();
    platform::setAdapterOverride(platform::Adapter::Ega);
    // The driver has to be registered before initgraph, which then uses the linked copy instead of
    // loading a driver file.
    registerfarbgidriver(LinkedDriver::EgaVga);
    // The counter belongs to the process and may already have moved in earlier tests, so the
    // checks compare against this starting value.
    const int before = platform::framesPresented();
    platform::presentFramebuffer(); // graphics closed: nothing to show
    EXPECT_EQ(platform::framesPresented(), before);
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    platform::presentFramebuffer();
    // The first frame after graphics opens counts. The second call finds the same picture and adds
    // nothing, and a single changed pixel is then enough to count again.
    EXPECT_EQ(platform::framesPresented(), before + 1);
    platform::presentFramebuffer();
    EXPECT_EQ(platform::framesPresented(), before + 1);
    putpixel(5, 5, WHITE);
    platform::presentFramebuffer();
    EXPECT_EQ(platform::framesPresented(), before + 2);
    closegraph();
    // The adapter override is global, so it is cleared to keep later tests from starting on an
    // EGA.
    platform::setAdapterOverride(std::nullopt);
}

} // namespace
