#pragma once
// Code page 437, the PC's display character set, as Unicode: what each of the 256 codes looks
// like on the screen, including the glyphs the PC shows for the ASCII control codes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace graphics {

// ---- Table -----------------------------------------------------------------------------------

inline constexpr std::array<char32_t, 256> Cp437ToUnicode = {
#include "graphics/cp437_table.inc"
};
static_assert(Cp437ToUnicode.size() == 256);

// ---- Conversions -----------------------------------------------------------------------------

// The code whose glyph is c; code 0, shown as a blank like code 0x20, is never the answer.
constexpr std::optional<std::uint8_t> cp437FromUnicode(char32_t c) {
    for (int code = 1; code < 256; ++code)
        if (Cp437ToUnicode[static_cast<std::size_t>(code)] == c)
            return static_cast<std::uint8_t>(code);
    return std::nullopt;
}

// Appends the UTF-8 encoding of c.
void appendUtf8(std::string& out, char32_t c);

// The UTF-8 text of a string of code-page-437 codes.
std::string cp437ToUtf8(std::string_view codes);

// Decodes one UTF-8 character at the start of bytes: the character and its length, or length 0
// when bytes holds only the beginning of one, or U+FFFD and length 1 for an invalid byte.
struct Utf8Char {
    char32_t c = 0;
    std::size_t length = 0;
};
Utf8Char decodeUtf8(std::string_view bytes);

} // namespace graphics
