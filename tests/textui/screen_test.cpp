/*
 * Draws with the toolkit's basic screen calls and compares the resulting cells, attributes and
 * cursor with expected values. The calls share a cursor and a current text and frame attribute, so
 * a test sets whichever of these it depends on before drawing. The base fixture starts each test
 * on a colour display, and the tests that need a monochrome one restart the screen themselves. The
 * helpers for text are checked by their return values alone.
 */
#include "toolkit_fixture.h"

#include <string_view>

namespace {

using textui::Cell;
using toolkit_test::cellAt;
using toolkit_test::cursor;
using toolkit_test::rowBytes;

class Screen : public toolkit_test::Toolkit {};

TEST_F(Screen, FrameStylesDrawTheirCorners) {
    struct Row {
        int style;
        std::string_view top;    // corner, horizontal, corner
        std::string_view middle; // vertical, inside, vertical
        std::string_view bottom;
    };
    // Styles 1 to 5 select a set of frame characters; 0xDB and 0xB0, here and in the divider test,
    // are used as the character itself for every part.
    const Row rows[] = {
        {   1, "\xDA\xC4\xC4\xBF", "\xB3  \xB3", "\xC0\xC4\xC4\xD9"},
        {   2, "\xD5\xCD\xCD\xB8", "\xB3  \xB3", "\xD4\xCD\xCD\xBE"},
        {   3, "\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"},
        {   4, "\xD6\xC4\xC4\xB7", "\xBA  \xBA", "\xD3\xC4\xC4\xBD"},
        {   5,             "+--+",       "|  |",             "+--+"},
        {0xDB, "\xDB\xDB\xDB\xDB", "\xDB  \xDB", "\xDB\xDB\xDB\xDB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        // Every style is drawn in the same place, so the screen is cleared first to keep the last
        // frame out of the checks.
        textui::clearScreen(0x07);
        // The call returns a reference to the shared attribute, and drawFrame takes its colour
        // from there.
        textui::currentFrameAttr() = 0x4E;
        textui::drawFrame(3, 10, 5, 13, row.style);
        EXPECT_EQ(rowBytes(3, 10, 13), row.top);
        EXPECT_EQ(rowBytes(4, 10, 13), row.middle);
        EXPECT_EQ(rowBytes(5, 10, 13), row.bottom);
        EXPECT_EQ(cellAt(5, 13).attr, 0x4E);
        EXPECT_EQ(cellAt(4, 11).attr, 0x07) << "the inside is not touched";
        EXPECT_EQ(rowBytes(2, 9, 14), "      ");
        EXPECT_EQ(rowBytes(6, 9, 14), "      ");
    }
}

// The ends of a divider are joints that suit the frame style, drawn by the divider call itself, so
// no frame has to be there first.
TEST_F(Screen, DividersJoinTheirFrame) {
    struct Row {
        int style;
        std::string_view across; // left end, line, right end
        std::string_view down;   // top end, line, bottom end
    };
    const Row rows[] = {
        {   1, "\xC3\xC4\xB4", "\xC2\xB3\xC1"},
        {   2, "\xC6\xCD\xB5", "\xD1\xB3\xCF"},
        {   3, "\xCC\xCD\xB9", "\xCB\xBA\xCA"},
        {   4, "\xC7\xC4\xB6", "\xD2\xBA\xD0"},
        {   5,          "+-+",          "+|+"},
        {0xB0, "\xB0\xB0\xB0", "\xB0\xB0\xB0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        textui::drawHDivider(10, 20, 22, row.style);
        textui::drawVDivider(40, 10, 12, row.style);
        EXPECT_EQ(rowBytes(10, 20, 22), row.across);
        // rowBytes reads along a row, so the vertical line is collected cell by cell.
        const std::string down = {static_cast<char>(cellAt(10, 40).ch),
                                  static_cast<char>(cellAt(11, 40).ch),
                                  static_cast<char>(cellAt(12, 40).ch)};
        EXPECT_EQ(down, row.down);
    }
}

TEST_F(Screen, FrameAtTheScreenCornerLeavesTheCursorOnIt) {
    // Writing the last cell of the screen must not scroll it: a scroll would carry away the top
    // row, whose corner is checked below.
    textui::drawFrame(0, 0, 24, 79, 3);
    EXPECT_EQ(cellAt(24, 79).ch, 0xBC);
    EXPECT_EQ(cellAt(24, 0).ch, 0xC8);
    EXPECT_EQ(cellAt(0, 79).ch, 0xBB);
    EXPECT_EQ(cellAt(12, 79).ch, 0xBA);
    EXPECT_EQ(cursor(), std::make_pair(24, 79));
}

TEST_F(Screen, CellWritesStayOnTheScreen) {
    textui::setCursor(3, 78);
    // Only columns 78 and 79 are left on the row, so the 'z' is dropped.
    textui::putText("xyz", 0x1E);
    EXPECT_EQ(rowBytes(3, 78, 79), "xy");
    EXPECT_EQ(cellAt(4, 0).ch, ' ') << "a text does not wrap";
    textui::setCursor(24, 78);
    textui::putCellRun('#', 0x20, 5);
    EXPECT_EQ(rowBytes(24, 77, 79), " ##");
    EXPECT_EQ(cursor(), std::make_pair(24, 78)) << "a run leaves the cursor";
    const std::vector<Cell> before = toolkit_test::screenCells();
    // Row 30 is below the last row, 24, which parks the cursor off the screen.
    textui::setCursor(30, 0);
    textui::putCell('!', 0x07);
    textui::putCellAdvance('!', 0x07);
    EXPECT_EQ(toolkit_test::screenCells(), before) << "a parked cursor writes nothing";
}

TEST_F(Screen, MonochromeAttributesAreNormalInverseOrBlack) {
    for (int attr = 0; attr < 256; ++attr) {
        SCOPED_TRACE(attr);
        const int mono = textui::monochromeAttr(static_cast<std::uint8_t>(attr));
        // Masks 0x88 and 0x77 split the attribute into the two bits that are kept and the two
        // colour fields that are reduced.
        EXPECT_EQ(mono & 0x88, attr & 0x88) << "blink and intensity are kept";
        const int colours = mono & 0x77;
        EXPECT_TRUE(colours == 0x07 || colours == 0x70 || colours == 0x00);
        if ((attr & 0x77) == 0) {
            EXPECT_EQ(colours, 0x00);
        }
    }
}

TEST_F(Screen, AttributesAdaptOnlyOnAMonochromeDisplay) {
    struct Row {
        int attr;
        int mono;
    };
    // 0x1E keeps its intensity bit 0x08 and its colours become 0x07, together 0x0F. 0x60, black on
    // a colour, becomes inverse, 0x70.
    constexpr Row rows[] = {
        {0x1E, 0x0F},
        {0x70, 0x70},
        {0x4E, 0x0F},
        {0x17, 0x07},
        {0x87, 0x87},
        {0x00, 0x00},
        {0x60, 0x70},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attr);
        startScreen(false);
        EXPECT_EQ(textui::setTextAttr(row.attr), row.mono);
        EXPECT_EQ(textui::currentTextAttr(), row.mono);
        // Setting the text attribute sets the frame attribute as well.
        EXPECT_EQ(textui::currentFrameAttr(), row.mono);
        startScreen(true);
        EXPECT_EQ(textui::setTextAttr(row.attr), row.attr);
        EXPECT_EQ(textui::setTextAttr(-1), row.attr) << "-1 only asks";
    }
    startScreen(false);
    // Here the two are set apart, and each is adapted by itself.
    textui::setDefaultAttrs(0x1F, 0x71);
    EXPECT_EQ(textui::currentTextAttr(), 0x0F);
    EXPECT_EQ(textui::currentFrameAttr(), 0x70);
}

TEST_F(Screen, CentrePadAndTrim) {
    // 19 spare columns split into 9 and 10, the odd one going to the right. Text wider than the
    // field comes back whole, from padText too.
    EXPECT_EQ(textui::centreText("May", 22), std::string(9, ' ') + "May" + std::string(10, ' '));
    EXPECT_EQ(textui::centreText("May", 7), "  May  ");
    EXPECT_EQ(textui::centreText("Longer", 4), "Longer");
    EXPECT_EQ(textui::trimText(" \t\r\n\v\fa b \t"), "a b");
    EXPECT_EQ(textui::trimText(" \t\n "), "");
    // The blanks around the text are trimmed before the padding is added, so "Pick" gets two
    // spaces.
    EXPECT_EQ(textui::padText("  Pick  ", 6), "Pick  ");
    EXPECT_EQ(textui::padText("", 3), "   ");
    EXPECT_EQ(textui::padText("toolong", 3), "toolong");
}

TEST_F(Screen, CursorSavedPackedAndShapes) {
    textui::setCursor(7, 18);
    // Row and column are packed into one number, here 1810; the call also remembers the position.
    EXPECT_EQ(textui::saveCursorPosition(), 7 * 256 + 18);
    textui::setCursor(0, 0);
    // 0 stands for the position last saved, so it does not move the cursor to the top left corner.
    textui::restoreCursorPosition(0);
    EXPECT_EQ(cursor(), std::make_pair(7, 18));
    textui::restoreCursorPosition(3 * 256 + 4);
    EXPECT_EQ(cursor(), std::make_pair(3, 4));

    int start = 0;
    int end = 0;
    textui::hideCursor();
    terminal::cursorScanLines(start, end);
    // Bit 0x20 of the start line switches the cursor off.
    EXPECT_TRUE(start & 0x20);
    textui::showCursor();
    terminal::cursorScanLines(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(6, 7));
    // The cursor lines depend on the display, so the same call gives 12 and 13 on a monochrome
    // one.
    startScreen(false);
    textui::showCursor();
    terminal::cursorScanLines(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(12, 13));
}

} // namespace
