// The one way the program writes a user's file: temporary beside the target, sync, rename.

#include "platform/file_writer.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// What glibc's mkstemp puts in place of XXXXXX.
constexpr std::size_t RandomLength = 6;
constexpr std::string_view TemporaryMark = ".tidewick-";
// Symbolic links followed before giving up, as the kernel's own limit.
constexpr int MaxLinks = 40;

std::filesystem::path folderOf(const std::filesystem::path& file) {
    const auto parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

WriteResult failure(WriteStatus status, const std::filesystem::path& path, int error) {
    const char* verb = status == WriteStatus::CannotCreate ? "cannot create " : "cannot write ";
    return {status, verb + path.string() + ": " + std::strerror(error)};
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool isRandomPart(std::string_view text) {
    if (text.size() != RandomLength)
        return false;
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Older versions named their temporaries "NAME.XXXXXX" or ".NAME.XXXXXX". Such a name could
// also be a user's own ("userpro.fil.backup", "userpro.fil.Before"), so one is taken for a
// temporary only when its six characters look random: an upper-case letter after the first
// place, and a lower-case letter or a digit.
bool looksRandom(std::string_view text) {
    if (!isRandomPart(text))
        return false;
    bool upper = false, other = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= 'A' && text[i] <= 'Z')
            upper = upper || i > 0;
        else
            other = true;
    }
    return upper && other;
}

struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    // Closes now, reporting the result (a delayed write error can surface only here).
    bool close() {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

// A device or FIFO: written as it is, nothing to replace or sync.
WriteResult writeDirectly(const std::filesystem::path& path, std::string_view bytes,
                          const WriteOptions& options) {
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (options.waitForReader ? 0 : O_NONBLOCK);
    Descriptor out(::open(path.c_str(), flags));
    if (out.fd < 0)
        return failure(WriteStatus::CannotCreate, path, errno);
    if (!options.waitForReader) {
        const int now = ::fcntl(out.fd, F_GETFL);
        if (now < 0 || ::fcntl(out.fd, F_SETFL, now & ~O_NONBLOCK) != 0)
            return failure(WriteStatus::CannotCreate, path, errno);
    }
    if (writeAll(out.fd, bytes) != bytes.size())
        return failure(WriteStatus::WriteFailed, path, errno);
    if (!out.close())
        return failure(WriteStatus::WriteFailed, path, errno);
    return {};
}

// Truncate, write, sync: the folder takes no new file, but the file may be written.
WriteResult rewriteInPlace(const std::filesystem::path& target, std::string_view bytes) {
    Descriptor out(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (out.fd < 0)
        return failure(WriteStatus::CannotCreate, target, errno);
    if (::ftruncate(out.fd, 0) != 0 || writeAll(out.fd, bytes) != bytes.size() ||
        ::fsync(out.fd) != 0 || !out.close())
        return failure(WriteStatus::WriteFailed, target, errno);
    return {};
}

bool folderRefusesNewFiles(int error) {
    return error == EACCES || error == EPERM;
}

std::string temporaryPattern(const std::filesystem::path& target) {
    return (folderOf(target) /
            ("." + target.filename().string() + std::string(TemporaryMark) + "XXXXXX"))
        .string();
}

// The rename is durable only once the folder's own entry list is on disk; a folder that
// cannot be opened or synced still holds the new file.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file at path (links followed), or none with errno set: ENOENT for a name that is free,
// anything else (a loop of links, a folder that cannot be searched) an error.
std::optional<struct stat> statOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return st;
}

// What a write and its check both refuse before touching anything: a name that cannot be
// looked at (other than a missing one) and a folder. Reads errno as statOf left it.
std::optional<WriteResult> refusedTarget(const std::filesystem::path& path,
                                         const std::optional<struct stat>& existing) {
    if (!existing && errno != ENOENT)
        return failure(WriteStatus::CannotCreate, path, errno);
    if (existing && S_ISDIR(existing->st_mode))
        return failure(WriteStatus::CannotCreate, path, EISDIR);
    return std::nullopt;
}

} // namespace

std::size_t writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::filesystem::path writeTarget(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hop = 0; hop < MaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(current, error);
        if (error)
            return current;
        current = link.is_absolute() ? link : folderOf(current) / link;
    }
    return current; // a loop: the write fails on it with ELOOP
}

WriteResult writeFile(const std::filesystem::path& path, std::string_view bytes,
                      const WriteOptions& options) {
    const std::optional<struct stat> existing = statOf(path);
    if (std::optional<WriteResult> refused = refusedTarget(path, existing))
        return *refused;
    if (existing && !S_ISREG(existing->st_mode))
        return writeDirectly(path, bytes, options);

    const std::filesystem::path target = writeTarget(path);
    std::string temporary = temporaryPattern(target);
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.fd < 0) {
        const int error = errno;
        if (options.rewriteInPlace && existing && folderRefusesNewFiles(error))
            return rewriteInPlace(target, bytes);
        return failure(WriteStatus::CannotCreate, path, error);
    }
    const mode_t mode = existing ? existing->st_mode & 07777 : newFileMode();
    int error = 0;
    if (::fchmod(out.fd, mode) != 0 || writeAll(out.fd, bytes) != bytes.size() ||
        ::fsync(out.fd) != 0)
        error = errno;
    if (!out.close() && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return failure(WriteStatus::WriteFailed, path, error);
    }
    syncFolder(folderOf(target));
    return {};
}

WriteResult checkWritable(const std::filesystem::path& path, const WriteOptions& options) {
    const std::optional<struct stat> existing = statOf(path);
    if (std::optional<WriteResult> refused = refusedTarget(path, existing))
        return *refused;
    if (existing && !S_ISREG(existing->st_mode))
        return ::access(path.c_str(), W_OK) == 0 ? WriteResult{}
                                                 : failure(WriteStatus::CannotCreate, path, errno);
    const std::filesystem::path target = writeTarget(path);
    if (existing) {
        // The old file must take writing as well: a read-only file is not silently replaced.
        const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return failure(WriteStatus::CannotCreate, path, errno);
        ::close(fd);
    }
    std::string temporary = temporaryPattern(target);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (options.rewriteInPlace && existing && folderRefusesNewFiles(error))
            return {};
        return failure(WriteStatus::CannotCreate, path, error);
    }
    ::close(fd);
    ::unlink(temporary.c_str());
    return {};
}

bool isTemporaryName(std::string_view name, const std::function<bool(std::string_view)>& isTarget) {
    // ".NAME.tidewick-XXXXXX"
    if (name.size() > 1 + TemporaryMark.size() + RandomLength && name.front() == '.') {
        const std::string_view random = name.substr(name.size() - RandomLength);
        const std::string_view rest = name.substr(1, name.size() - 1 - RandomLength);
        if (rest.ends_with(TemporaryMark) && isRandomPart(random) &&
            isTarget(rest.substr(0, rest.size() - TemporaryMark.size())))
            return true;
    }
    // "NAME.XXXXXX" or ".NAME.XXXXXX", from older versions.
    if (name.size() <= RandomLength + 1 || name[name.size() - RandomLength - 1] != '.')
        return false;
    std::string_view base = name.substr(0, name.size() - RandomLength - 1);
    if (base.starts_with('.'))
        base.remove_prefix(1);
    return looksRandom(name.substr(name.size() - RandomLength)) && !base.empty() && isTarget(base);
}

int removeStaleTemporaries(const std::filesystem::path& folder,
                           const std::function<bool(std::string_view)>& isTarget) {
    int removed = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code kind;
        if (isTemporaryName(name, isTarget) && entry.is_regular_file(kind) &&
            !entry.is_symlink(kind) && ::unlink(entry.path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace platform
