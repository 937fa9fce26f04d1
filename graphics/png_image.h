#pragma once
// The graphics framebuffer as a PNG file: an 8-bit palette image with the 16 EGA/VGA colours, so
// that every pixel keeps its palette number. Written through platform's file writer, so a failed
// write never leaves a partial file.

#include "graphics/graphics.h"
#include "platform/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace graphics {

// ---- Types -----------------------------------------------------------------------------------

enum class PngStatus { Ok, EmptyImage, CannotCreate, WriteFailed, CannotRead, ForeignColours };

using PngResult = platform::Result<PngStatus>;

// An image read back as palette numbers, row by row.
struct PngImage {
    PngStatus status = PngStatus::Ok;
    std::string message;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    FramebufferView view() const { return {width, height, pixels}; }
};

// ---- Operations ------------------------------------------------------------------------------

// The image as the bytes of a PNG file; none when there is no image or it cannot be encoded.
std::optional<std::string> encodePng(const FramebufferView& image);
// Writes the image to path (replacing an existing file only once the new one is complete).
PngResult writePng(const std::string& path, const FramebufferView& image);
// Reads a PNG whose colours are all EGA/VGA colours (such as writePng makes) back into palette
// numbers; any other colour gives ForeignColours.
PngImage readPng(const std::string& path);

} // namespace graphics
