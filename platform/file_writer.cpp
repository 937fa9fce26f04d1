// The one way the program writes a user's file: temporary beside the target, sync, rename.

#include "platform/file_writer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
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

bool folderRefusesNewFiles(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// The longest name a folder entry takes on the file systems the program meets.
constexpr std::size_t MaxNameBytes = NAME_MAX;
// How long the writer waits for a process to open a FIFO for reading before refusing it.
constexpr auto ReaderWait = std::chrono::milliseconds(500);

// The longest name the target's folder takes (the folder's file system may allow fewer bytes).
std::size_t nameLimitOf(const std::filesystem::path& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? std::min(static_cast<std::size_t>(limit), MaxNameBytes) : MaxNameBytes;
}

std::string temporaryPattern(const std::filesystem::path& target) {
    const std::filesystem::path folder = folderOf(target);
    return (folder / (temporaryStem(target.filename().string(), nameLimitOf(folder)) + "XXXXXX"))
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
// anything else (a loop of links, a folder that cannot be searched, a name too long) an error.
std::optional<struct stat> statOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return st;
}

bool hasWriteBit(const struct stat& st) {
    return (st.st_mode & 0222) != 0;
}

// Whether the file or folder may be written: the permissions as the kernel applies them, and
// for a superuser (whom the kernel lets write anything) the write bits as the owner set them,
// so that a file or folder made read-only is never replaced behind the owner's back.
int writeRefusal(const std::filesystem::path& path, const struct stat& st) {
    if (::access(path.c_str(), W_OK) != 0)
        return errno;
    return hasWriteBit(st) ? 0 : EACCES;
}

// A FIFO is opened without waiting; a reader that is starting is given a moment to open it.
int openFifo(const std::filesystem::path& path) {
    const auto giveUp = std::chrono::steady_clock::now() + ReaderWait;
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 || errno != ENXIO || std::chrono::steady_clock::now() >= giveUp)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A temporary created, locked and still in the folder (another run's clean-up may remove an
// unlocked one between its creation and its lock; then a new one is made). -1 with errno.
int lockedTemporary(std::string& name, const std::filesystem::path& target) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = temporaryPattern(target);
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat held {
        }, named{};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 &&
            ::stat(name.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Removes a temporary whose writer is gone: a running writer holds its lock until the rename.
bool removeUnlessHeld(const std::filesystem::path& temporary) {
    Descriptor held(::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (held.fd < 0 || ::flock(held.fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    return ::unlink(temporary.c_str()) == 0;
}

// Removes the regular files of folder whose names isTemporary accepts and that nobody holds.
int removeUnheld(const std::filesystem::path& folder,
                 const std::function<bool(std::string_view)>& isTemporary) {
    int removed = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code kind;
        if (isTemporary(name) && entry.is_regular_file(kind) && !entry.is_symlink(kind) &&
            removeUnlessHeld(entry.path()))
            ++removed;
    }
    return removed;
}

} // namespace

struct PendingWriteAccess {
    static PreparedWrite refuse(WriteStatus status, const std::filesystem::path& path, int error) {
        return {failure(status, path, error), {}};
    }
    static PreparedWrite refuse(const std::filesystem::path& path, std::string_view reason) {
        return {
            {WriteStatus::CannotCreate,
             "cannot create " + path.string() + ": " + std::string(reason)},
            {                                    }
        };
    }
    static PreparedWrite opened(PendingWrite::Kind kind, int fd, const std::filesystem::path& path,
                                const std::filesystem::path& target,
                                const std::filesystem::path& temporary = {}) {
        PreparedWrite prepared;
        prepared.write.kind_ = kind;
        prepared.write.fd_ = fd;
        prepared.write.path_ = path;
        prepared.write.target_ = target;
        prepared.write.temporary_ = temporary;
        return prepared;
    }
};

PendingWrite::PendingWrite(PendingWrite&& other) noexcept
    : kind_(other.kind_), fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)),
      target_(std::move(other.target_)), temporary_(std::move(other.temporary_)),
      held_(std::move(other.held_)) {}

PendingWrite& PendingWrite::operator=(PendingWrite&& other) noexcept {
    if (this != &other) {
        abandon();
        kind_ = other.kind_;
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        held_ = std::move(other.held_);
    }
    return *this;
}

PendingWrite::~PendingWrite() {
    abandon();
}

void PendingWrite::abandon() {
    if (fd_ < 0)
        return;
    if (kind_ == Kind::Replace)
        ::unlink(temporary_.c_str());
    ::close(fd_);
    fd_ = -1;
    held_.clear();
}

bool PendingWrite::reaches(int fd) const {
    struct stat mine {
    }, other{};
    return fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::fstat(fd, &other) == 0 &&
           mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

WriteResult PendingWrite::store(std::string_view bytes) {
    if (fd_ < 0)
        return failure(WriteStatus::WriteFailed, path_, EBADF);
    if (kind_ != Kind::Replace) {
        held_.assign(bytes);
        return {};
    }
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0 ||
        writeAll(fd_, bytes) != bytes.size() || ::fsync(fd_) != 0) {
        const int error = errno;
        abandon();
        return failure(WriteStatus::WriteFailed, path_, error);
    }
    return {};
}

WriteResult PendingWrite::commit() {
    if (fd_ < 0)
        return failure(WriteStatus::WriteFailed, path_, EBADF);
    Descriptor out(std::exchange(fd_, -1));
    int error = 0;
    switch (kind_) {
    case Kind::Replace:
        // Renamed while still locked, so that no clean-up can take it for a dead run's.
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            error = errno;
            ::unlink(temporary_.c_str());
        } else if (!out.close()) {
            error = errno;
        } else {
            syncFolder(folderOf(target_));
        }
        break;
    case Kind::InPlace:
        if (::ftruncate(out.fd, 0) != 0 || writeAll(out.fd, held_) != held_.size() ||
            ::fsync(out.fd) != 0 || !out.close())
            error = errno;
        break;
    case Kind::Direct: {
        const int flags = ::fcntl(out.fd, F_GETFL);
        if (flags < 0 || ::fcntl(out.fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
            writeAll(out.fd, held_) != held_.size() || !out.close())
            error = errno;
        break;
    }
    }
    held_.clear();
    return error == 0 ? WriteResult{} : failure(WriteStatus::WriteFailed, path_, error);
}

PreparedWrite prepareWrite(const std::filesystem::path& path, const WriteOptions& options) {
    using Access = PendingWriteAccess;
    using Kind = PendingWrite::Kind;
    const std::optional<struct stat> existing = statOf(path);
    if (!existing && errno != ENOENT)
        return Access::refuse(WriteStatus::CannotCreate, path, errno);
    if (existing && S_ISDIR(existing->st_mode))
        return Access::refuse(WriteStatus::CannotCreate, path, EISDIR);
    if (existing && S_ISBLK(existing->st_mode))
        return Access::refuse(path, "a disk device is not an output file");
    if (existing && !S_ISREG(existing->st_mode)) {
        const bool fifo = S_ISFIFO(existing->st_mode);
        const int fd = fifo ? openFifo(path)
                            : ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && fifo && errno == ENXIO)
            return Access::refuse(path, "no process reads this FIFO");
        if (fd < 0)
            return Access::refuse(WriteStatus::CannotCreate, path, errno);
        return Access::opened(Kind::Direct, fd, path, path);
    }

    const std::filesystem::path target = writeTarget(path);
    const std::filesystem::path folder = folderOf(target);
    const std::optional<struct stat> folderStat = statOf(folder);
    if (!folderStat)
        return Access::refuse(WriteStatus::CannotCreate, path, errno);
    if (!S_ISDIR(folderStat->st_mode))
        return Access::refuse(WriteStatus::CannotCreate, path, ENOTDIR);
    if (existing)
        if (const int error = writeRefusal(target, *existing); error != 0)
            return Access::refuse(WriteStatus::CannotCreate, path, error);
    if (const int error = writeRefusal(folder, *folderStat); error != 0) {
        if (!(options.rewriteInPlace && existing && folderRefusesNewFiles(error)))
            return Access::refuse(WriteStatus::CannotCreate, path, error);
        const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return Access::refuse(WriteStatus::CannotCreate, path, errno);
        return Access::opened(Kind::InPlace, fd, path, target);
    }

    // Only this program's own pattern here: an older-style name could be any user's file.
    const std::string targetStem = temporaryStem(target.filename().string(), nameLimitOf(folder));
    removeUnheld(folder, [&](std::string_view name) {
        return name.size() == targetStem.size() + RandomLength && name.starts_with(targetStem) &&
               isRandomPart(name.substr(targetStem.size()));
    });
    std::string temporary;
    const int fd = lockedTemporary(temporary, target);
    if (fd < 0) {
        const int error = errno;
        if (options.rewriteInPlace && existing && folderRefusesNewFiles(error)) {
            const int inPlace = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (inPlace >= 0)
                return Access::opened(Kind::InPlace, inPlace, path, target);
        }
        return Access::refuse(WriteStatus::CannotCreate, path, error);
    }
    const mode_t mode = existing ? existing->st_mode & 07777 : newFileMode();
    if (::fchmod(fd, mode) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        ::close(fd);
        return Access::refuse(WriteStatus::CannotCreate, path, error);
    }
    return Access::opened(Kind::Replace, fd, path, target, temporary);
}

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
    PreparedWrite prepared = prepareWrite(path, options);
    if (!prepared.result.ok())
        return prepared.result;
    if (WriteResult stored = prepared.write.store(bytes); !stored.ok())
        return stored;
    return prepared.write.commit();
}

WriteResult checkWritable(const std::filesystem::path& path, const WriteOptions& options) {
    return prepareWrite(path, options).result;
}

std::string temporaryStem(std::string_view targetName, std::size_t maxNameBytes) {
    const std::size_t fixed = 1 + TemporaryMark.size() + RandomLength;
    const std::size_t room = maxNameBytes > fixed ? maxNameBytes - fixed : 1;
    std::size_t keep = std::min(targetName.size(), room);
    // Never half a UTF-8 character: step back over continuation bytes.
    while (keep > 0 && keep < targetName.size() &&
           (static_cast<unsigned char>(targetName[keep]) & 0xC0) == 0x80)
        --keep;
    return "." + std::string(targetName.substr(0, keep)) + std::string(TemporaryMark);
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
    return removeUnheld(folder,
                        [&](std::string_view name) { return isTemporaryName(name, isTarget); });
}

} // namespace platform
