// The user profile file "userpro.fil": loading it into the shared records, checking at start-up
// that it can be replaced, and replacing it through platform's file writer at the end.

#include "profile/profile.h"

#include "platform/file_writer.h"
#include "platform/printer_port.h"

#include <fstream>
#include <optional>

#include <sys/stat.h>

namespace profile {
namespace {

// The profile is rewritten in place where its folder takes no new file, as the program always
// did, rather than refused: there is no other way to keep the run's changes.
constexpr platform::WriteOptions ProfileWrite{.rewriteInPlace = true};

std::filesystem::path directoryOf(const std::filesystem::path& file) {
    const auto parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// Something else by the profile's name (a FIFO, a device) is neither read nor replaced:
// opening a FIFO would wait for a writer, with the screen taken and no key heard.
bool isOtherThanAFile(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

} // namespace

std::optional<std::string> readProfileText(const std::filesystem::path& file) {
    if (isOtherThanAFile(file))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text(MaxProfileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || static_cast<std::size_t>(in.gcount()) > MaxProfileBytes)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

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
    if (const std::optional<std::string> text = readProfileText(file))
        contents = parseProfile(*text, locations::builtInDatabase());
    locations::specialPlaces() = contents.specialPlaces;
    auto& location = locations::currentLocation();
    location.regionIndex = static_cast<std::int16_t>(contents.regionIndex);
    location.areaIndex = static_cast<std::int16_t>(contents.areaIndex);
    location.placeIndex = static_cast<std::int16_t>(contents.placeIndex);
    locations::applySelection(location, locations::builtInDatabase(), locations::specialPlaces());
    printing::printerSettings() = contents.printer;
}

platform::WriteResult openProfileForWriting(const std::filesystem::path& file) {
    if (isOtherThanAFile(file))
        return {platform::WriteStatus::CannotCreate, file.string() + " is not a file"};
    // An existing profile that cannot be read (or is too large to be one) would be replaced
    // by the defaults at the end, losing the special places: it is refused and left alone.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !readProfileText(file))
        return {platform::WriteStatus::CannotCreate, "cannot read " + file.string()};
    return platform::checkWritable(file, ProfileWrite);
}

platform::WriteResult saveProfile(const std::filesystem::path& file) {
    return platform::writeFile(file, formatProfile(currentProfileContents()), ProfileWrite);
}

int removeStaleTemporaries(const std::filesystem::path& profile) {
    const std::filesystem::path target = platform::writeTarget(profile);
    const auto named = [](const std::filesystem::path& path) {
        return [name = path.filename().string()](std::string_view candidate) {
            return candidate == name;
        };
    };
    int removed = platform::removeStaleTemporaries(directoryOf(target), named(target));
    if (target != profile)
        removed += platform::removeStaleTemporaries(directoryOf(profile), named(profile));
    // The file port writes its "F%02d%02d.DAT" files in the current directory.
    removed += platform::removeStaleTemporaries(".", [](std::string_view name) {
        const std::optional<platform::PortName> port = platform::parsePortName(name);
        return port && port->kind == platform::PortKind::File;
    });
    return removed;
}

} // namespace profile
