/*
 * Checks the table that turns code page 437 bytes into Unicode, and the UTF-8 conversions used
 * with it. The table has to be one-to-one from code 1 up, because the way back from a glyph to its
 * code depends on it. The round trips then cover both directions for the codes.
 */
#include "graphics/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using graphics::Cp437ToUnicode;

TEST(Cp437, EveryCodeHasItsOwnGlyphExceptTheBlankZero) {
    std::set<char32_t> seen;
    // Code 0 is left out because it shows the same blank as 0x20, so the way back from a blank
    // could not give both codes.
    for (int code = 1; code < 256; ++code) {
        SCOPED_TRACE(code);
        const char32_t c = Cp437ToUnicode[static_cast<std::size_t>(code)];
        EXPECT_TRUE(seen.insert(c).second) << "glyph used twice";
        EXPECT_FALSE(c < 0x20 || c == 0x7F) << "a control character would not display";
        const auto back = graphics::cp437FromUnicode(c);
        // Stops the test here on a missing glyph, since the next line reads the optional.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, code);
    }
    EXPECT_EQ(Cp437ToUnicode[0], U' ');
}

TEST(Cp437, PrintableAsciiMapsToItself) {
    for (int code = 0x20; code < 0x7F; ++code)
        EXPECT_EQ(Cp437ToUnicode[static_cast<std::size_t>(code)], static_cast<char32_t>(code));
}

TEST(Cp437, GlyphsThePcShows) {
    struct Row {
        int code;
        char32_t glyph;
    };
    // Codes below 0x20 and 0x7F are pictures here, not controls. 0xFF is a no-break space, which
    // keeps it distinct from the blank at 0x20.
    constexpr Row rows[] = {
        {0x01,    U'☺'},
        {0x03,    U'♥'},
        {0x04,    U'♦'},
        {0x10,    U'►'},
        {0x11,    U'◄'},
        {0x18,    U'↑'},
        {0x1A,    U'→'},
        {0x1B,    U'←'},
        {0x7F,    U'⌂'},
        {0xAF,     U'»'},
        {0xB3,    U'│'},
        {0xB9,    U'╣'},
        {0xBA,    U'║'},
        {0xC4,    U'─'},
        {0xC9,    U'╔'},
        {0xCC,    U'╠'},
        {0xCD,    U'═'},
        {0xDB,    U'█'},
        {0xE1,     U'ß'},
        {0xF8,     U'°'},
        {0xFE,    U'■'},
        {0xFF, U'\u00A0'},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(Cp437ToUnicode[static_cast<std::size_t>(row.code)], row.glyph);
    }
}

TEST(Cp437, Utf8RoundTrip) {
    // The blank after \x04 also ends the escape; without it the A would be read as another hex
    // digit.
    EXPECT_EQ(graphics::cp437ToUtf8("\xC9\xCD\x04 A"), "╔═♦ A");
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        std::string bytes;
        graphics::appendUtf8(bytes, Cp437ToUnicode[static_cast<std::size_t>(code)]);
        const auto decoded = graphics::decodeUtf8(bytes);
        EXPECT_EQ(decoded.length, bytes.size());
        EXPECT_EQ(decoded.c, Cp437ToUnicode[static_cast<std::size_t>(code)]);
    }
    EXPECT_EQ(graphics::decodeUtf8("\xE2\x95").length, 0U); // incomplete: wait for more
    // The literal is split because a is a hex digit and would join the escape. A byte that cannot
    // start a sequence decodes to the replacement character.
    EXPECT_EQ(graphics::decodeUtf8("\xFF"
                                   "a")
                  .c,
              U'\uFFFD');
}

} // namespace
