// Writing and reading the framebuffer as a PNG file with libpng's simplified interface.

#include "graphics/png_image.h"
#include "platform/file_writer.h"

#include <png.h>

#include <array>

namespace graphics {

namespace {

// Converts between a view of palette numbers and a PNG file limited to the 16 standard colours.
// writePng has encodePng build the complete file in memory before it touches the path, so an
// encoding failure leaves an existing file as it was. readPng decodes to RGB and looks up each
// pixel's palette number, giving up at the first colour that is not in EgaPalette. Failures from
// libpng and the file writer come back as a status with a message.
PngResult failure(PngStatus status, std::string message) {
    return {status, std::move(message)};
}

// The writer's message as this result has always given it, with a capital letter.
std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// The sign tests come first because a negative size would turn into a huge unsigned number in the
// product. The exact match matters because libpng reads width * height bytes from a bare pointer.
bool isWholeImage(const FramebufferView& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * image.height;
}

} // namespace

std::optional<std::string> encodePng(const FramebufferView& image) {
    if (!isWholeImage(image))
        return std::nullopt;
    // Three bytes per entry in red, green, blue order; brown (6) fills bytes 18 to 20 with AA 55
    // 00.
    std::array<png_byte, 16 * 3> colormap{};
    for (std::size_t i = 0; i < EgaPalette.size(); ++i) {
        colormap[i * 3] = EgaPalette[i].red;
        colormap[i * 3 + 1] = EgaPalette[i].green;
        colormap[i * 3 + 2] = EgaPalette[i].blue;
    }
    // Works on a copy, since the view is read-only, and keeps the low four bits so that each index
    // falls within the 16 colormap entries.
    std::vector<png_byte> indices(image.pixels.begin(), image.pixels.end());
    for (png_byte& index : indices)
        index &= 15;

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB_COLORMAP;
    png.colormap_entries = static_cast<png_uint_32>(EgaPalette.size());
    // The first call measures, the second writes.
    png_alloc_size_t size = 0;
    std::string bytes;
    // With a null buffer libpng only stores the needed size. The row stride equals the width
    // because a colormapped pixel takes one byte.
    bool encoded = png_image_write_to_memory(&png, nullptr, &size, 0, indices.data(), image.width,
                                             colormap.data()) != 0;
    if (encoded) {
        bytes.resize(size);
        encoded = png_image_write_to_memory(&png, bytes.data(), &size, 0, indices.data(),
                                            image.width, colormap.data()) != 0;
        // The second call sets size to the bytes actually written, so the string is trimmed to
        // that.
        bytes.resize(size);
    }
    png_image_free(&png);
    if (!encoded)
        return std::nullopt;
    return bytes;
}

PngResult writePng(const std::string& path, const FramebufferView& image) {
    // encodePng makes the same test, but would report it as a bare failure; testing here gives the
    // caller the separate EmptyImage status.
    if (!isWholeImage(image))
        return failure(PngStatus::EmptyImage, "No graphics screen to write to " + path);
    const std::optional<std::string> bytes = encodePng(image);
    if (!bytes)
        return failure(PngStatus::WriteFailed, "Cannot write " + path + ": the PNG encoder failed");
    const platform::WriteResult written = platform::writeFile(path, *bytes);
    switch (written.status) {
    case platform::WriteStatus::Ok:
        return {};
    case platform::WriteStatus::CannotCreate:
        return failure(PngStatus::CannotCreate, capitalised(written.message));
    case platform::WriteStatus::WriteFailed:
        break;
    }
    return failure(PngStatus::WriteFailed, capitalised(written.message));
}

PngImage readPng(const std::string& path) {
    PngImage result;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Captures by reference, so it reports whatever message libpng has left in png at the time of
    // the call.
    const auto cannotRead = [&] {
        result.status = PngStatus::CannotRead;
        result.message = "Cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return result;
    };
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0)
        return cannotRead();
    // The format must be set before PNG_IMAGE_SIZE, which derives the buffer size from it: three
    // bytes per pixel here.
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0)
        return cannotRead();
    result.width = static_cast<int>(png.width);
    result.height = static_cast<int>(png.height);
    result.pixels.resize(static_cast<std::size_t>(result.width) * result.height);
    for (std::size_t i = 0; i < result.pixels.size(); ++i) {
        const Rgb colour{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
        // The 16 colours are all different, so at most one index matches: FF FF FF gives 15.
        // Reaching 16 means no match.
        std::size_t index = 0;
        while (index < EgaPalette.size() && !(EgaPalette[index] == colour))
            ++index;
        if (index == EgaPalette.size()) {
            // Resets the result first, so that no size or half-filled pixels go out with the
            // error.
            result = {};
            result.status = PngStatus::ForeignColours;
            result.message = path + " has colours outside the 16-colour palette";
            return result;
        }
        result.pixels[i] = static_cast<std::uint8_t>(index);
    }
    return result;
}

} // namespace graphics
