/*
 * Encodes single characters and whole code-page-437 strings as UTF-8, and decodes UTF-8 one
 * character at a time. The string conversion looks each code up in the table and appends it
 * through the same encoder.
 */
#include "graphics/cp437.h"

namespace graphics {

void appendUtf8(std::string& out, char32_t c) {
    auto put = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
    const auto u = static_cast<unsigned>(c);
    if (u < 0x80) {
        put(u);
    } else if (u < 0x800) {
        // For example U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        put(0xC0 | (u >> 6));
        put(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        put(0xE0 | (u >> 12));
        put(0x80 | ((u >> 6) & 0x3F));
        put(0x80 | (u & 0x3F));
    } else {
        put(0xF0 | (u >> 18));
        put(0x80 | ((u >> 12) & 0x3F));
        put(0x80 | ((u >> 6) & 0x3F));
        put(0x80 | (u & 0x3F));
    }
}

std::string cp437ToUtf8(std::string_view codes) {
    std::string out;
    out.reserve(codes.size());
    // The cast below keeps codes from 0x80 up from becoming negative indexes where char is signed.
    for (char code : codes)
        appendUtf8(out, Cp437ToUnicode[static_cast<std::uint8_t>(code)]);
    return out;
}

Utf8Char decodeUtf8(std::string_view bytes) {
    if (bytes.empty())
        return {};
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80)
        return {lead, 1};
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        return {U'\uFFFD', 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size())
            return {}; // more to come
        const auto next = static_cast<std::uint8_t>(bytes[i]);
        // Length 1 covers the lead byte alone, so the byte that broke the sequence is decoded on
        // its own next.
        if ((next & 0xC0) != 0x80)
            return {U'\uFFFD', 1};
        c = (c << 6) | (next & 0x3F);
    }
    return {c, length};
}

} // namespace graphics
