/*
 * Checks the two steps from a PC text attribute to terminal output: cellLook splits the byte into
 * colours and flags for a given number of colours, and colourPairOf numbers the two colours.
 * Tables pin chosen attributes with 16, 8 and no colours. The pair tests then run attributes 0 to
 * 127 through both steps and collect the numbers in a set, where a collision shows as a smaller
 * set.
 */
#include "terminal/detail/console_look.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using terminal::detail::CellLook;
using terminal::detail::cellLook;
using terminal::detail::colourPairOf;

// Attribute and terminal numbers have their red and blue bits exchanged: 0x1E is 14 on 1, and
// swapping bits 0 and 2 gives 11 on 4.
TEST(CellLook, ColourAttributesOnSixteenAndEightColours) {
    struct Row {
        int attr;
        int colours;
        CellLook look;
    };
    const Row rows[] = {
        {0x07, 16,  {7, 0, false, false, false, false, false}},
        {0x1E, 16, {11, 4, false, false, false, false, false}}, // yellow on blue
        {0x4E, 16, {11, 1, false, false, false, false, false}}, // yellow on red
        {0x6E, 16, {11, 3, false, false, false, false, false}}, // yellow on brown
        {0x70, 16,  {0, 7, false, false, false, false, false}},
        {0x9F, 16,  {15, 4, false, true, false, false, false}}, // blinking white on blue
        {0x1E,  8,   {3, 4, true, false, false, false, false}}, // intensity as bold
        {0x13,  8,  {6, 4, false, false, false, false, false}}, // cyan on blue
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attr);
        EXPECT_EQ(cellLook(static_cast<std::uint8_t>(row.attr), row.colours), row.look);
    }
}

// A colour count of 0 selects these rules. Only the flags are compared, so the test leaves the
// colour fields open.
TEST(CellLook, MonochromeFollowsTheMonochromeAdapter) {
    struct Row {
        int attr;
        bool bold, blink, reverse, underline, invisible;
    };
    const Row rows[] = {
        {0x07, false, false, false, false, false},
        {0x0F,  true, false, false, false, false},
        {0x70, false, false,  true, false, false},
        {0x00, false, false, false, false,  true},
        {0x01, false, false, false,  true, false},
        {0x87, false,  true, false, false, false},
        {0x78,  true, false,  true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attr);
        const CellLook look = cellLook(static_cast<std::uint8_t>(row.attr), 0);
        EXPECT_EQ(look.bold, row.bold);
        EXPECT_EQ(look.blink, row.blink);
        EXPECT_EQ(look.reverse, row.reverse);
        EXPECT_EQ(look.underline, row.underline);
        EXPECT_EQ(look.invisible, row.invisible);
    }
}

TEST(CellLook, EveryColourAttributeHasItsOwnPair) {
    std::set<int> pairs;
    for (int attr = 0; attr < 128; ++attr) {
        const int pair = colourPairOf(cellLook(static_cast<std::uint8_t>(attr), 16));
        EXPECT_GE(pair, 1);
        EXPECT_LE(pair, 128);
        pairs.insert(pair);
    }
    // Sixteen foregrounds on eight backgrounds: 128 different numbers between 1 and 128 mean that
    // none is shared or skipped.
    EXPECT_EQ(pairs.size(), 128U);
}

TEST(CellLook, EightColoursFitTheSixtyFourPairsOfXterm) {
    std::set<int> pairs;
    for (int attr = 0; attr < 128; ++attr) {
        const int pair = colourPairOf(cellLook(static_cast<std::uint8_t>(attr), 8), 8);
        EXPECT_GE(pair, 0);
        EXPECT_LT(pair, 64);
        pairs.insert(pair);
    }
    EXPECT_EQ(pairs.size(), 64U); // intensity is bold there, so 64 combinations
    EXPECT_EQ(colourPairOf(cellLook(0x77, 8), 8), 0) << "pair 0 only for grey on grey";
}

} // namespace
