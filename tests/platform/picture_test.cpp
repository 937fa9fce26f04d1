#include "platform/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::PictureEnvironment;
using platform::PictureProtocol;

TEST(PictureProtocolChoice, FromTheEnvironment) {
    struct Row {
        const char* label;
        const char* pixels;
        const char* term;
        const char* term_program;
        bool kitty_window;
        bool tmux;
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
        EXPECT_EQ(platform::needsDeviceAttributes(env), row.asks_terminal);
        EXPECT_EQ(platform::choosePictureProtocol(env), row.protocol);
    }
}

TEST(PictureProtocolChoice, SymbolColours) {
    PictureEnvironment env;
    env.term = "linux";
    EXPECT_EQ(platform::symbolColoursFor(env), platform::SymbolColours::Sixteen);
    env.term = "xterm-256color";
    EXPECT_EQ(platform::symbolColoursFor(env), platform::SymbolColours::Palette256);
    env.colorterm = "truecolor";
    EXPECT_EQ(platform::symbolColoursFor(env), platform::SymbolColours::TrueColour);
}

platform::PictureTarget cells(int columns, int rows) {
    platform::PictureTarget target;
    target.columns = columns;
    target.rows = rows;
    return target;
}

// A 16 x 16 image: a white frame, a yellow diagonal and a blue block.
std::vector<std::uint8_t> tinyImage() {
    std::vector<std::uint8_t> pixels(16 * 16, 0);
    for (int i = 0; i < 16; ++i) {
        pixels[static_cast<std::size_t>(i)] = 15;
        pixels[static_cast<std::size_t>(15 * 16 + i)] = 15;
        pixels[static_cast<std::size_t>(i * 16 + i)] = 14;
    }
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
    EXPECT_EQ(first.rfind("\x1b[1;1H", 0), 0u);
    EXPECT_NE(first.find("\x1b[2;1H"), std::string::npos);
    EXPECT_EQ(first.find("\x1b[3;1H"), std::string::npos);
    EXPECT_EQ(first.find('\n'), std::string::npos); // positioned, never scrolled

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
    EXPECT_NE(kitty.find("a=T,C=1,"), std::string::npos);  // the cursor stays
    const std::string sixel = platform::renderPicture(image, PictureProtocol::Sixel, target);
    EXPECT_NE(sixel.find("\x1bP"), std::string::npos);
    EXPECT_NE(sixel.find("\x1b\\"), std::string::npos);
    const std::string iterm = platform::renderPicture(image, PictureProtocol::Iterm, target);
    EXPECT_NE(iterm.find("\x1b]1337;File="), std::string::npos);
    EXPECT_TRUE(platform::renderPicture({}, PictureProtocol::Symbols, target).empty());
}

TEST(PicturePresenting, HeadlessCountsChangedFramesOnly) {
    using namespace platform::bgi;
    platform::setAdapterOverride(platform::Adapter::Ega);
    registerfarbgidriver(LinkedDriver::EgaVga);
    const int before = platform::framesPresented();
    platform::presentFramebuffer(); // graphics closed: nothing to show
    EXPECT_EQ(platform::framesPresented(), before);
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    platform::presentFramebuffer();
    EXPECT_EQ(platform::framesPresented(), before + 1);
    platform::presentFramebuffer();
    EXPECT_EQ(platform::framesPresented(), before + 1);
    putpixel(5, 5, WHITE);
    platform::presentFramebuffer();
    EXPECT_EQ(platform::framesPresented(), before + 2);
    closegraph();
    platform::setAdapterOverride(std::nullopt);
}

} // namespace
