/*
 * Drives the BGI-style drawing calls and checks the pixels they leave in the framebuffer, along
 * with adapter choice, error results and the close hook. The fixture opens a 640 by 480 VGA screen
 * before each of its tests and closes it afterwards. Adapter override, colour, line style, write
 * mode and hook are set through global calls, so a test that changes the override or the hook must
 * not leave it for the next one. Expected pixel counts are worked out by hand from inclusive
 * coordinates.
 */
#include "graphics/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace graphics::bgi;

// Opens graphics on the given adapter with every linked driver and font registered.
class Graphics : public ::testing::Test {
  protected:
    // The override and the registrations come before initgraph, which is given DETECT and an empty
    // driver path and so has to choose from what is already set up.
    void open(graphics::Adapter adapter = graphics::Adapter::Vga) {
        graphics::setAdapterOverride(adapter);
        ASSERT_GE(registerfarbgidriver(LinkedDriver::EgaVga), 0);
        ASSERT_GE(registerfarbgidriver(LinkedDriver::Cga), 0);
        ASSERT_GE(registerfarbgifont(LinkedFont::Triplex), 0);
        ASSERT_GE(registerfarbgifont(LinkedFont::SansSerif), 0);
        ASSERT_GE(registerfarbgifont(LinkedFont::Small), 0);
        int driver = DETECT;
        int mode = 0;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
    }
    void SetUp() override { open(); }
    // Closing again is harmless for tests that have closed graphics themselves. Clearing the
    // override keeps a chosen adapter from reaching later tests.
    void TearDown() override {
        closegraph();
        graphics::setAdapterOverride(std::nullopt);
    }

    // The pixels of a colour other than 0 in the rectangle, as (x, y) pairs.
    static std::vector<std::pair<int, int>> lit(int left, int top, int right, int bottom) {
        std::vector<std::pair<int, int>> points;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (getpixel(x, y) != 0)
                    points.emplace_back(x, y);
        return points;
    }
    static int litCount() {
        const auto fb = graphics::framebuffer();
        return static_cast<int>(
            std::count_if(fb.pixels.begin(), fb.pixels.end(), [](auto p) { return p != 0; }));
    }
};

TEST_F(Graphics, EveryAdapterHasItsScreenSize) {
    struct Row {
        graphics::Adapter adapter;
        int maxy;
        int video_mode;
    };
    constexpr Row rows[] = {
        {graphics::Adapter::Cga, 199, 0x06},
        {graphics::Adapter::Ega, 349, 0x10},
        {graphics::Adapter::Vga, 479, 0x12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.adapter));
        // SetUp has already opened VGA, so that screen is closed before each adapter is opened.
        // getmaxy is the last row, one less than the height.
        closegraph();
        open(row.adapter);
        EXPECT_EQ(getmaxx(), 639);
        EXPECT_EQ(getmaxy(), row.maxy);
        EXPECT_EQ(graphics::graphicsVideoMode(), row.video_mode);
        EXPECT_EQ(graphics::framebuffer().height, row.maxy + 1);
    }
}

// Runs without the fixture, as no screen is needed. The override wins over the environment
// variable, and an unknown or unset name falls back to VGA.
TEST(GraphicsAdapter, NamesAndEnvironment) {
    EXPECT_EQ(graphics::adapterFromName("CGA"), graphics::Adapter::Cga);
    EXPECT_EQ(graphics::adapterFromName("ega"), graphics::Adapter::Ega);
    EXPECT_EQ(graphics::adapterFromName("vga"), graphics::Adapter::Vga);
    EXPECT_EQ(graphics::adapterFromName("hercules"), std::nullopt);
    ::setenv("TIDEWICK_ADAPTER", "ega", 1);
    EXPECT_EQ(graphics::detectedAdapter(), graphics::Adapter::Ega);
    graphics::setAdapterOverride(graphics::Adapter::Cga);
    EXPECT_EQ(graphics::detectedAdapter(), graphics::Adapter::Cga);
    graphics::setAdapterOverride(std::nullopt);
    ::setenv("TIDEWICK_ADAPTER", "nonsense", 1);
    EXPECT_EQ(graphics::detectedAdapter(), graphics::Adapter::Vga);
    ::unsetenv("TIDEWICK_ADAPTER");
    EXPECT_EQ(graphics::detectedAdapter(), graphics::Adapter::Vga);
}

// An error stays until graphresult reads it, and that read resets it to grOk, so a caller who
// needs the code twice must keep it.
TEST_F(Graphics, ResultIsClearedByReading) {
    setlinestyle(99, 0, NORM_WIDTH);
    EXPECT_EQ(graphresult(), grError);
    EXPECT_EQ(graphresult(), grOk);
    settextstyle(7, HORIZ_DIR, 1);
    EXPECT_EQ(graphresult(), grInvalidFontNum);
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_STRNE(grapherrormsg(grInvalidFontNum), grapherrormsg(grOk));
}

TEST_F(Graphics, OpeningFailsWithoutHardwareOrDriver) {
    closegraph();
    graphics::setAdapterOverride(graphics::Adapter::Cga);
    int driver = VGA;
    int mode = VGAHI;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grNotDetected);
    EXPECT_EQ(driver, grNotDetected);
    EXPECT_FALSE(graphics::graphicsOpen());
    // The failed call wrote its error code into driver, so the variable has to be set again before
    // another try.
    driver = 42;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grInvalidDriver);
    line(0, 0, 5, 5);
    EXPECT_EQ(graphresult(), grNoInitGraph);
}

TEST_F(Graphics, LineIncludesBothEndpoints) {
    struct Row {
        int x1, y1, x2, y2;
        int pixels;
    };
    // The count is the larger of the two distances plus 1: from (10, 10) to (20, 15) that is 10 +
    // 1 = 11. Reversed lines give the same count, and a line of no length still draws one pixel.
    constexpr Row rows[] = {
        {10, 10, 20, 10, 11},
        {20, 10, 10, 10, 11},
        {10, 10, 10, 30, 21},
        {10, 10, 20, 15, 11},
        {30, 40, 10, 20, 21},
        { 5,  5,  5,  5,  1},
    };
    setcolor(WHITE);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.x1 << "," << row.y1 << " " << row.x2 << "," << row.y2);
        cleardevice();
        line(row.x1, row.y1, row.x2, row.y2);
        EXPECT_EQ(getpixel(row.x1, row.y1), 15u);
        EXPECT_EQ(getpixel(row.x2, row.y2), 15u);
        EXPECT_EQ(litCount(), row.pixels);
    }
}

TEST_F(Graphics, LinesAreClippedAtTheScreenEdge) {
    setcolor(YELLOW);
    line(-100, 5, 700, 5);
    EXPECT_EQ(litCount(), 640);
    cleardevice();
    line(-5000, 100, -4000, 100); // entirely off screen
    line(10, -50, 10, -1);
    EXPECT_EQ(litCount(), 0);
    line(5, -1000000, 5, 1000000); // very long: still every visible pixel
    EXPECT_EQ(litCount(), 480);
    cleardevice();
    rectangle(600, 400, 700, 500);
    // Columns 600 to 639 give 40 pixels and rows 401 to 479 give 79; the shared corner is counted
    // once, with the top edge.
    EXPECT_EQ(litCount(), 40 + 79); // the top edge and the left side below it
}

TEST_F(Graphics, ThickLinesAreThreePixelsAcross) {
    setcolor(WHITE);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(100, 50, 100, 60);
    // Both lists hold only lit pixels, so equality shows that nothing is lit outside the three
    // columns. The count of 3 * 11 = 33 then shows that they are full.
    EXPECT_EQ(lit(0, 0, 639, 479), (lit(99, 50, 101, 60)));
    EXPECT_EQ(litCount(), 33);
    cleardevice();
    line(10, 20, 30, 20);
    // The thickness grows across the line and not past its ends: 21 columns by 3 rows make 63.
    EXPECT_EQ(litCount(), 63);
    EXPECT_NE(getpixel(10, 19), 0u);
    EXPECT_NE(getpixel(30, 21), 0u);
}

TEST_F(Graphics, DashedLinesRepeatFiveOnThreeOff) {
    setcolor(LIGHTCYAN);
    setlinestyle(DASHED_LINE, 0, NORM_WIDTH);
    line(0, 10, 31, 10);
    std::string pattern;
    for (int x = 0; x < 32; ++x)
        pattern += getpixel(x, 10) != 0 ? '#' : '.';
    EXPECT_EQ(pattern, "#####...#####...#####...#####...");
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    line(0, 12, 31, 12);
    // Only row 12 is examined, because the dashes on row 10 are still on the screen.
    EXPECT_EQ(lit(0, 12, 639, 12).size(), 32u);
}

TEST_F(Graphics, ExclusiveOrLineDrawnTwiceRestoresTheImage) {
    setfillstyle(SOLID_FILL, BLUE);
    bar(50, 50, 150, 150);
    setcolor(LIGHTRED);
    line(0, 0, 200, 120);
    // The pixels are copied, so the drawing that follows cannot alter the reference image. It is
    // taken before XOR_PUT is set, with the scene drawn in the normal mode.
    const auto before = std::vector<std::uint8_t>(graphics::framebuffer().pixels.begin(),
                                                  graphics::framebuffer().pixels.end());
    setwritemode(XOR_PUT);
    for (int thickness : {NORM_WIDTH, THICK_WIDTH}) {
        SCOPED_TRACE(thickness);
        setlinestyle(SOLID_LINE, 0, thickness);
        setcolor(WHITE);
        line(100, 20, 100, 200);
        // Over the bar the line shows 1 XOR 15 = 14; drawing it again gives 14 XOR 15 = 1, the
        // blue that was there.
        EXPECT_EQ(getpixel(100, 100), static_cast<unsigned>(BLUE ^ WHITE));
        line(100, 20, 100, 200);
        rectangle(40, 40, 160, 160);
        rectangle(40, 40, 160, 160);
        moveto(10, 10);
        lineto(300, 90);
        // lineto moved the current position, so it is set back. From (10, 10) the step of (290,
        // 80) ends at (300, 90), the same line again, which undoes the first.
        moveto(10, 10);
        linerel(290, 80);
        const auto fb = graphics::framebuffer();
        EXPECT_TRUE(std::equal(before.begin(), before.end(), fb.pixels.begin()));
    }
}

TEST_F(Graphics, TextPixelsAndBarsIgnoreTheWriteMode) {
    setwritemode(XOR_PUT);
    setcolor(WHITE);
    putpixel(3, 3, YELLOW);
    putpixel(3, 3, YELLOW);
    // Under exclusive-or the second putpixel would have left 14 XOR 14 = 0.
    EXPECT_EQ(getpixel(3, 3), 14u);
    outtextxy(20, 20, "A");
    outtextxy(20, 20, "A");
    // The pixel at (3, 3) already counts as one, so more than one means that the text survived
    // being drawn twice.
    EXPECT_GT(litCount(), 1);
    setfillstyle(SOLID_FILL, GREEN);
    bar(100, 100, 103, 103);
    bar(100, 100, 103, 103);
    EXPECT_EQ(getpixel(101, 101), 2u);
}

TEST_F(Graphics, EmptyFillBarClearsToBackground) {
    setfillstyle(SOLID_FILL, WHITE);
    bar(10, 10, 30, 20);
    EXPECT_EQ(litCount(), 21 * 11);
    setfillstyle(EMPTY_FILL, 0);
    bar(12, 12, 28, 18);
    // An empty fill paints colour 0 over what is there. Both edges are inclusive, so 17 by 7
    // pixels go from the 21 by 11 block, leaving 231 - 119 = 112.
    EXPECT_EQ(litCount(), 21 * 11 - 17 * 7);
    EXPECT_EQ(getpixel(11, 11), 15u);
    EXPECT_EQ(getpixel(12, 12), 0u);
    bar(-10, -10, 700, 500); // clipped, clears all
    EXPECT_EQ(litCount(), 0);
}

TEST_F(Graphics, PixelsOutsideTheScreen) {
    putpixel(-1, 0, WHITE);
    putpixel(640, 0, WHITE);
    putpixel(0, 480, WHITE);
    // A write at x = 640 must be dropped, not wrapped round to the start of the next row; reads
    // outside the screen give 0.
    EXPECT_EQ(litCount(), 0);
    EXPECT_EQ(getpixel(-1, -1), 0u);
    putpixel(639, 479, 13);
    EXPECT_EQ(getpixel(639, 479), 13u);
}

TEST_F(Graphics, ClearDeviceClearsAndHomes) {
    setcolor(WHITE);
    line(0, 0, 639, 479);
    moveto(100, 100);
    cleardevice();
    EXPECT_EQ(litCount(), 0);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
}

TEST_F(Graphics, FramebufferGenerationMovesWithDrawing) {
    const auto first = graphics::framebufferGeneration();
    putpixel(1, 1, 1);
    // Compares for a difference only, so callers should take a changed number as a sign of new
    // drawing and not rely on its size.
    EXPECT_NE(graphics::framebufferGeneration(), first);
}

// Whoever shows the framebuffer restores the screen from the close hook: it runs once per
// closegraph, while the picture is still there, and not at all when graphics is already closed.
int closeHookRuns = 0;
int closeHookSawWidth = 0;
void countCloseHookRun() {
    ++closeHookRuns;
    // Read inside the hook, so a width of 640 shows that the framebuffer was still there when the
    // hook ran.
    closeHookSawWidth = graphics::framebuffer().width;
}

TEST_F(Graphics, CloseHookRunsOnceBeforeTheFramebufferGoes) {
    closeHookRuns = 0;
    graphics::setCloseHook(countCloseHookRun);
    closegraph();
    closegraph();
    // Cleared before the fixture's own closegraph, which would otherwise run the hook again.
    graphics::setCloseHook(nullptr);
    EXPECT_EQ(closeHookRuns, 1);
    EXPECT_EQ(closeHookSawWidth, 640);
    // Graphics has to be open again for the last check: closing a closed screen runs no hook
    // anyway and would prove nothing.
    open();
    closegraph();
    EXPECT_EQ(closeHookRuns, 1) << "a cleared hook runs nothing";
}

} // namespace
