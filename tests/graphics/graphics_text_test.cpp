/*
 * Draws text through the BGI calls and checks where the ink lands by reading pixels back from the
 * framebuffer. The fixture opens a VGA graphics session before each test and closes it afterwards.
 * Within a test, style, justification and fill stay set from one call to the next, so the order of
 * the setup calls matters. Bounding boxes are taken over the whole screen, so the loops that
 * measure ink wipe the previous drawing first.
 */
#include "graphics/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace graphics::bgi;

// Bounds of the lit pixels, both ends inclusive, hence the + 1 in width and height. The starting
// values lie outside the screen, so the first lit pixel replaces all four; right still at -1 means
// that none was found. Ask empty() before using the other members.
struct Box {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    bool empty() const { return right < 0; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

class GraphicsText : public ::testing::Test {
  protected:
    // The adapter is fixed and the driver and fonts are registered before initgraph, so that
    // DETECT has a VGA to find and the linked copies are there to use.
    void SetUp() override {
        graphics::setAdapterOverride(graphics::Adapter::Vga);
        registerfarbgidriver(LinkedDriver::EgaVga);
        registerfarbgifont(LinkedFont::Triplex);
        registerfarbgifont(LinkedFont::Small);
        registerfarbgifont(LinkedFont::SansSerif);
        int driver = DETECT;
        int mode = 0;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
        setcolor(WHITE);
    }
    void TearDown() override {
        closegraph();
        graphics::setAdapterOverride(std::nullopt);
    }

    // A pixel of a colour other than 0 counts as ink, whatever drew it. Anything left on the
    // screen by an earlier step would widen the box.
    static Box litBox() {
        Box box;
        const auto fb = graphics::framebuffer();
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x)
                if (fb.at(x, y) != 0) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
        return box;
    }
};

struct Style {
    int font;
    int size;
};
constexpr Style Styles[] = {
    {   DEFAULT_FONT, 1},
    {   DEFAULT_FONT, 2},
    {   TRIPLEX_FONT, 3},
    {   TRIPLEX_FONT, 4},
    {     SMALL_FONT, 4},
    {     SMALL_FONT, 7},
    {SANS_SERIF_FONT, 1},
    {SANS_SERIF_FONT, 4},
};

TEST_F(GraphicsText, CentredTextLiesWithinItsMeasuredBox) {
    // Capitals and the descender of g bring the ink close to both the top and the bottom of the
    // measured height, which the 8/10 check below needs.
    const std::string text = "Hg Fishing";
    for (const Style& style : Styles) {
        SCOPED_TRACE(testing::Message() << "font " << style.font << " size " << style.size);
        cleardevice();
        settextstyle(style.font, HORIZ_DIR, style.size);
        ASSERT_EQ(graphresult(), grOk);
        settextjustify(CENTER_TEXT, TOP_TEXT);
        const int width = textwidth(text);
        const int height = textheight(text);
        outtextxy(320, 100, text);
        const Box box = litBox();
        ASSERT_FALSE(box.empty());
        // Half the width is rounded down, so an odd width leaves its extra pixel on the right: 81
        // would span 280 to 360.
        const int left = 320 - width / 2;
        EXPECT_GE(box.left, left);
        EXPECT_LE(box.right, left + width - 1);
        EXPECT_GE(box.top, 100);
        EXPECT_LE(box.bottom, 100 + height - 1);
        // The ink fills the box but for the side bearings of the first and last glyph.
        EXPECT_GE(box.width(), width * 9 / 10);
        EXPECT_GE(box.height(), height * 8 / 10);
        EXPECT_NEAR((box.left + box.right) / 2.0, 320, width / 20.0 + 1);
    }
}

TEST_F(GraphicsText, DefaultFontCellsAreEightPixelsTimesTheSize) {
    for (int size = 1; size <= 3; ++size) {
        SCOPED_TRACE(size);
        cleardevice();
        settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        EXPECT_EQ(textwidth("Working"), 7 * 8 * size);
        EXPECT_EQ(textheight("H"), 8 * size);
        outtextxy(10, 20, "\xDB\xDB"); // two full blocks
        const Box box = litBox();
        EXPECT_EQ(box.left, 10);
        EXPECT_EQ(box.top, 20);
        EXPECT_EQ(box.width(), 16 * size);
        EXPECT_EQ(box.height(), 8 * size);
    }
}

TEST_F(GraphicsText, JustificationPlacesTheBox) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    struct Row {
        int horizontal;
        int vertical;
        int left;
        int top;
    };
    // The two blocks measure 16 by 8 pixels. Centring subtracts half: 100 - 8 = 92 and 50 - 4 =
    // 46. Right and bottom put the last pixel on the given point, so they subtract one less than
    // the size: 100 - 15 = 85 and 50 - 7 = 43.
    constexpr Row rows[] = {
        {  LEFT_TEXT,    TOP_TEXT, 100, 50},
        {CENTER_TEXT,    TOP_TEXT,  92, 50},
        { RIGHT_TEXT,    TOP_TEXT,  85, 50},
        {  LEFT_TEXT, CENTER_TEXT, 100, 46},
        {  LEFT_TEXT, BOTTOM_TEXT, 100, 43},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.horizontal << "/" << row.vertical);
        cleardevice();
        settextjustify(row.horizontal, row.vertical);
        outtextxy(100, 50, "\xDB\xDB");
        const Box box = litBox();
        EXPECT_EQ(box.left, row.left);
        EXPECT_EQ(box.top, row.top);
    }
}

TEST_F(GraphicsText, OuttextAdvancesTheCurrentPositionWhenLeftJustified) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    moveto(10, 10);
    outtext("abc");
    // Three cells of 8 pixels move x from 10 to 34; the centred call that follows must leave it
    // there.
    EXPECT_EQ(getx(), 34);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtext("abc");
    EXPECT_EQ(getx(), 34);
}

TEST_F(GraphicsText, StrokeFontsGrowWithEverySize) {
    for (int font : {TRIPLEX_FONT, SMALL_FONT, SANS_SERIF_FONT}) {
        SCOPED_TRACE(font);
        int last_width = 0;
        int last_height = 0;
        for (int size = 1; size <= 10; ++size) {
            SCOPED_TRACE(size);
            settextstyle(font, HORIZ_DIR, size);
            const int width = textwidth("Fishing");
            const int height = textheight("Fishing");
            EXPECT_GT(width, last_width);
            // Heights of a few pixels may round alike; from the natural size on they grow.
            if (size > 4)
                EXPECT_GT(height, last_height);
            else
                EXPECT_GE(height, last_height);
            last_width = width;
            last_height = height;
        }
    }
    // Size 4 is the natural size: 28 pixels from the capitals' top to the lowest descender.
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(textheight("H"), 29);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 8); // 5/2
    // 28 * 5 / 2 = 70, plus the one extra row that makes 28 into 29 at size 4.
    EXPECT_EQ(textheight("H"), 71);
}

TEST_F(GraphicsText, UserSizeScalesEachAxis) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    const int natural_width = textwidth("Spanish Mackerel");
    // textheight counts one row more than the scaled distance, so that row is taken off before
    // scaling and again before comparing.
    const int natural_height = textheight("H") - 1;
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(2, 1, 3, 4);
    EXPECT_NEAR(textwidth("Spanish Mackerel"), 2 * natural_width, 1);
    EXPECT_NEAR(textheight("H") - 1, natural_height * 3 / 4.0, 1);
    setusercharsize(1, 1, 1, 1);
    EXPECT_EQ(textwidth("Spanish Mackerel"), natural_width);
    setusercharsize(1, 0, 1, 1);
    EXPECT_EQ(graphresult(), grError);
}

TEST_F(GraphicsText, TextIsDrawnInCopyModeAndClipped) {
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    setwritemode(XOR_PUT);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(0, 470, "Wide text at the corner");
    // If the text obeyed XOR_PUT, this second copy would erase the first and the box would be
    // empty.
    outtextxy(0, 470, "Wide text at the corner");
    const Box box = litBox();
    EXPECT_FALSE(box.empty());
    // Centring on x = 0 puts half of the text off the left edge, and a height of about 29 from row
    // 470 runs past row 479, so both edges have something to clip.
    EXPECT_EQ(box.left, 0);
    EXPECT_LE(box.bottom, 479);
}

TEST_F(GraphicsText, BitmapFontCoversCodePage437) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    std::set<std::vector<std::uint8_t>> glyphs;
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        // A bar in this style wipes the cell; otherwise ink of the previous glyph would remain
        // under the next one. rowOf below relies on the style still being set.
        setfillstyle(EMPTY_FILL, 0);
        bar(0, 0, 7, 7);
        outtextxy(0, 0, std::string(1, static_cast<char>(code)));
        std::vector<std::uint8_t> cell;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                cell.push_back(static_cast<std::uint8_t>(getpixel(x, y)));
        const bool blank = std::all_of(cell.begin(), cell.end(), [](auto p) { return p == 0; });
        // Only NUL, the space and the non-breaking space 0xFF are blank.
        EXPECT_EQ(blank, code == 0 || code == ' ' || code == 0xFF);
        if (!blank)
            glyphs.insert(cell);
    }
    EXPECT_EQ(glyphs.size(), 253u); // every visible character has its own shape

    auto rowOf = [](int code, int row) {
        bar(0, 0, 7, 7);
        outtextxy(0, 0, std::string(1, static_cast<char>(code)));
        std::string pattern;
        for (int x = 0; x < 8; ++x)
            pattern += getpixel(x, row) != 0 ? '#' : '.';
        return pattern;
    };
    EXPECT_EQ(rowOf(0xDB, 3), "########"); // full block
    EXPECT_EQ(rowOf(0xB3, 0), "...##..."); // the legend's vertical line
    EXPECT_EQ(rowOf(0xB3, 7), "...##...");
    EXPECT_EQ(rowOf(0xC4, 4), "########"); // horizontal line
    EXPECT_EQ(rowOf(0xC9, 2), "..######"); // double top-left corner
    EXPECT_EQ(rowOf(0xC9, 4), "..##.###");
}

} // namespace
