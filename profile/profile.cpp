// The user profile file "userpro.fil": loading it into the shared records, checking at start-up
// that it can be replaced, and replacing it through platform's file writer at the end.

#include "profile/profile.h"

#include "platform/file_writer.h"
#include "platform/printer_port.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::filesystem::path backupOf(const std::filesystem::path& file) {
    return file.string() + ".bak";
}

// How long a save waits for another instance's save in the same folder before going on alone.
constexpr auto LockWait = std::chrono::seconds(5);

// An exclusive flock on the profile's folder for the length of a save (the profile itself is
// replaced by a rename, so a lock on it would not be seen by the next instance to open it).
class FolderLock {
  public:
    explicit FolderLock(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        const auto giveUp = std::chrono::steady_clock::now() + LockWait;
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0 &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }

  private:
    int fd_;
};

bool isTooLarge(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<std::uintmax_t>(st.st_size) > MaxProfileBytes;
}

} // namespace

std::optional<std::string> readProfileText(const std::filesystem::path& file) {
    if (isOtherThanAFile(file))
        return std::nullopt;
    // A C stream, not an ifstream: the report reads the profile on every run, and an ifstream
    // sets up the C++ locales first, a tenth of a short run's time.
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr)
        return std::nullopt;
    // In pieces: a buffer of the largest size allowed would be a megabyte the run touches
    // for a profile of eighty bytes.
    std::string text;
    char piece[4096];
    std::size_t got = 0;
    while (text.size() <= MaxProfileBytes && (got = std::fread(piece, 1, sizeof piece, in)) > 0)
        text.append(piece, got);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed || text.size() > MaxProfileBytes)
        return std::nullopt;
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

ProfileContents loadProfile(const std::filesystem::path& file) {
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
    return contents;
}

platform::WriteResult openProfileForWriting(const std::filesystem::path& file) {
    if (isOtherThanAFile(file))
        return {platform::WriteStatus::CannotCreate, file.string() + " is not a file"};
    // An existing profile that cannot be read (or is too large to be one) would be replaced
    // by the defaults at the end, losing the special places: it is refused and left alone.
    if (isTooLarge(file))
        return {platform::WriteStatus::CannotCreate, std::string(ProfileTooLargeMessage)};
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !readProfileText(file))
        return {platform::WriteStatus::CannotCreate, "cannot read " + file.string()};
    return platform::checkWritable(file, ProfileWrite);
}

platform::WriteResult saveProfile(ProfileContents& loaded, const std::filesystem::path& file) {
    const FolderLock lock(directoryOf(platform::writeTarget(file)));
    ProfileContents onDisk;
    const std::optional<std::string> text = readProfileText(file);
    if (text)
        onDisk = parseProfile(*text, locations::builtInDatabase());
    // Where the folder takes no backup (a profile rewritten in place), the notice said so.
    if (onDisk.droppedLines > 0 && platform::checkWritable(backupOf(file), ProfileWrite).ok())
        if (platform::WriteResult kept = platform::writeFile(backupOf(file), *text, ProfileWrite);
            !kept.ok())
            return kept;
    // A save applies only the run's changes, the differences from what it read at start-up.
    const ProfileContents merged =
        mergeProfile(loaded, currentProfileContents(), onDisk, locations::builtInDatabase());
    platform::WriteResult written = platform::writeFile(file, formatProfile(merged), ProfileWrite);
    if (written.ok())
        loaded = merged;
    return written;
}

std::string profileNotice(const ProfileContents& loaded, const std::filesystem::path& file) {
    const int dropped = loaded.droppedLines;
    if (dropped == 0)
        return {};
    const std::string lines = std::to_string(dropped) +
                              (dropped == 1 ? " bad line in " : " bad lines in ") +
                              file.filename().string() + ": ";
    if (!platform::checkWritable(backupOf(file), ProfileWrite).ok())
        return lines + "dropped at the end";
    return lines + "kept in " + backupOf(file).filename().string();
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
