// Writing and reading the framebuffer as a PNG file with libpng's simplified interface.

#include "platform/png_image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Reads errno as it stands, so call it before any other library call can change it; writePng saves
// the text first where close or unlink follows.
std::string systemError() {
    return std::strerror(errno);
}

// Creates a temporary file beside path (same folder, so the rename cannot cross devices).
int createTemporary(const std::string& path, std::string& temporary) {
    temporary = path + ".XXXXXX";
    // mkstemp replaces the six X's in place, so afterwards temporary holds the real name that
    // writePng needs to unlink or rename.
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return -1;
    // mkstemp makes the file private; give it the permissions a new file normally gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
    return fd;
}

PngResult failure(PngStatus status, std::string message) {
    return {status, std::move(message)};
}

} // namespace

// The image goes to a temporary file that takes over path only by the final rename, so until then
// an existing file there is untouched. Each failure after the temporary exists unlinks it.
PngResult writePng(const std::string& path, const FramebufferView& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        return failure(PngStatus::EmptyImage, "No graphics screen to write to " + path);

    std::string temporary;
    const int fd = createTemporary(path, temporary);
    if (fd < 0)
        return failure(PngStatus::CannotCreate, "Cannot create " + path + ": " + systemError());
    // On success the stream owns fd and fclose closes it; only when fdopen fails must fd be closed
    // directly.
    FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const std::string reason = systemError();
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure(PngStatus::CannotCreate, "Cannot create " + path + ": " + reason);
    }

    // Three bytes per palette entry in red, green, blue order: entry 2 fills bytes 6 to 8.
    std::array<png_byte, 16 * 3> colormap{};
    for (std::size_t i = 0; i < EgaPalette.size(); ++i) {
        colormap[i * 3] = EgaPalette[i].red;
        colormap[i * 3 + 1] = EgaPalette[i].green;
        colormap[i * 3 + 2] = EgaPalette[i].blue;
    }
    // A copy, because the view's pixels are masked to their low four bits: 0x1F becomes 15, so no
    // index can pass the 16 colour map entries.
    std::vector<png_byte> indices(image.pixels.begin(), image.pixels.end());
    for (png_byte& index : indices)
        index &= 15;

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB_COLORMAP;
    png.colormap_entries = static_cast<png_uint_32>(EgaPalette.size());
    const bool written =
        png_image_write_to_stdio(&png, file, 0, indices.data(), image.width, colormap.data()) != 0;
    const std::string png_message = png.message;
    png_image_free(&png);
    // fflush hands the stream's buffer to the kernel before fsync forces it to disk; both come
    // before the rename, so path never names data still unwritten.
    const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const std::string reason = systemError();
    // Closed outside the condition below, so the stream is released even when an earlier step
    // failed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        ::unlink(temporary.c_str());
        return failure(PngStatus::WriteFailed,
                       "Cannot write " + path + ": " + (written ? reason : png_message));
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string rename_reason = systemError();
        ::unlink(temporary.c_str());
        return failure(PngStatus::WriteFailed, "Cannot write " + path + ": " + rename_reason);
    }
    return {};
}

PngResult writeFramebufferPng(const std::string& path) {
    return writePng(path, framebuffer());
}

// Turns each pixel back into its palette index by exact colour match; one colour outside the
// palette fails the whole read.
PngImage readPng(const std::string& path) {
    PngImage result;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    const auto cannotRead = [&] {
        result.status = PngStatus::CannotRead;
        result.message = "Cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return result;
    };
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0)
        return cannotRead();
    // Set between the two libpng calls: it makes libpng convert to three bytes a pixel, and
    // PNG_IMAGE_SIZE depends on it. Pixel 5 is then at bytes 15 to 17.
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0)
        return cannotRead();
    result.width = static_cast<int>(png.width);
    result.height = static_cast<int>(png.height);
    result.pixels.resize(static_cast<std::size_t>(result.width) * result.height);
    for (std::size_t i = 0; i < result.pixels.size(); ++i) {
        const Rgb colour{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
        // The first match wins; an index equal to the palette's size means none was found.
        std::size_t index = 0;
        while (index < EgaPalette.size() && !(EgaPalette[index] == colour))
            ++index;
        if (index == EgaPalette.size()) {
            // Drops the size and the partly filled pixels, so this failure carries no picture.
            result = {};
            result.status = PngStatus::ForeignColours;
            result.message = path + " has colours outside the 16-colour palette";
            return result;
        }
        result.pixels[i] = static_cast<std::uint8_t>(index);
    }
    return result;
}

} // namespace platform
