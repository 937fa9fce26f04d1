// The user profile file "userpro.fil": loading it into the shared records, checking at start-up
// that it can be replaced, and replacing it safely at the end.

#include "shell/shell.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {
namespace {

std::filesystem::path directoryOf(const std::filesystem::path& file) {
    const auto parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// A new, empty file beside the profile; its descriptor and name, or -1.
int makeTemporary(const std::filesystem::path& file, std::string& name) {
    name = (directoryOf(file) / (file.filename().string() + ".XXXXXX")).string();
    return ::mkstemp(name.data());
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Something else by the profile's name (a FIFO, a device) is neither read nor replaced:
// opening a FIFO would wait for a writer, with the screen taken and no key heard.
bool isOtherThanAFile(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

} // namespace

ProfileContents currentProfileContents() {
    const auto& location = locations::currentLocation();
    ProfileContents contents;
    contents.regionIndex = location.regionIndex;
    contents.areaIndex = location.areaIndex;
    contents.placeIndex = location.placeIndex;
    contents.printer = printing::printerSettings();
    contents.specialPlaces = locations::specialPlaces();
    return contents;
}

void loadProfile(const std::filesystem::path& file) {
    ProfileContents contents;
    std::ifstream in;
    if (!isOtherThanAFile(file))
        in.open(file, std::ios::binary);
    if (in.is_open() && in) {
        std::ostringstream text;
        text << in.rdbuf();
        contents = parseProfile(text.str(), locations::builtInDatabase());
    }
    locations::specialPlaces() = contents.specialPlaces;
    auto& location = locations::currentLocation();
    location.regionIndex = static_cast<std::int16_t>(contents.regionIndex);
    location.areaIndex = static_cast<std::int16_t>(contents.areaIndex);
    location.placeIndex = static_cast<std::int16_t>(contents.placeIndex);
    locations::applySelection(location, locations::builtInDatabase(), locations::specialPlaces());
    printing::printerSettings() = contents.printer;
}

bool openProfileForWriting(const std::filesystem::path& file) {
    if (isOtherThanAFile(file))
        return false;
    const int existing = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (existing >= 0)
        ::close(existing);
    else if (errno != ENOENT)
        return false;
    std::string temporary;
    const int fd = makeTemporary(file, temporary);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(temporary.c_str());
    return true;
}

bool saveProfile(const std::filesystem::path& file) {
    const std::string text = formatProfile(currentProfileContents());
    std::string temporary;
    const int fd = makeTemporary(file, temporary);
    if (fd < 0)
        return false;
    struct stat old {};
    mode_t mode = 0;
    if (::stat(file.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const bool written = writeAll(fd, text) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace shell
