#pragma once
// Writing a user's file whole or not at all: the profile, a PNG picture, a printer file.
//
// A regular file (or a name that does not exist yet) is written to a temporary file in the
// target's own folder, synced, and renamed over the target, so that a failure or a kill at any
// moment leaves either the old file or the new one, never a mix, and never an empty file. The
// new file keeps the old one's mode; a new name gets 0666 less the umask, as creat() would give
// it. A symbolic link is written through: the file at the end of the link is replaced and the
// link stays. A device or a FIFO is written directly (there is nothing to replace).
//
// The temporary is named ".NAME.tidewick-XXXXXX" beside NAME (NAME shortened when the whole
// would be too long for the folder) and is locked (flock) while it is written; a killed run
// can leave one behind, unlocked, which the next write for that name (and the program's start,
// through removeStaleTemporaries) clears.

#include "platform/result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// ---- Types -----------------------------------------------------------------------------------

enum class WriteStatus { Ok, CannotCreate, WriteFailed };

// The message reads "cannot create PATH: reason" or "cannot write PATH: reason".
using WriteResult = Result<WriteStatus>;

struct WriteOptions {
    // Where the folder takes no new file but the file itself may be written, rewrite it in
    // place (truncate, write, sync) instead of failing. Not atomic: only for a file that would
    // otherwise be lost altogether, such as the profile in a read-only folder.
    bool rewriteInPlace = false;
};

// A write that has passed every check and holds what it needs (a locked temporary beside the
// target, or the open FIFO or device), but has replaced nothing yet. Several can be prepared
// and then committed together, so that one refused output leaves none of the others behind.
// Dropped without commit, it removes its temporary and leaves the target as it was.
class PendingWrite {
  public:
    // How the content gets there: a temporary renamed over the target, the target rewritten
    // in place, or the bytes sent to a FIFO or device.
    enum class Kind { Replace, InPlace, Direct };

    PendingWrite() = default;
    PendingWrite(PendingWrite&& other) noexcept;
    PendingWrite& operator=(PendingWrite&& other) noexcept;
    PendingWrite(const PendingWrite&) = delete;
    PendingWrite& operator=(const PendingWrite&) = delete;
    ~PendingWrite();

    bool isOpen() const { return fd_ >= 0; }
    Kind kind() const { return kind_; }
    // Whether the write goes to the file that fd is open on (a pipe or device that is also
    // standard output, named by /dev/stdout).
    bool reaches(int fd) const;
    // Writes the whole new content: into the temporary (synced), or held for a FIFO or device.
    WriteResult store(std::string_view bytes);
    // Puts the stored content in place: renames the temporary over the target, or sends it.
    WriteResult commit();
    // Removes the temporary; the target stays as it was.
    void abandon();

  private:
    friend struct PendingWriteAccess;
    Kind kind_ = Kind::Replace;
    int fd_ = -1;
    std::filesystem::path path_;      // as the caller named it (for messages)
    std::filesystem::path target_;    // the file replaced: path_ or the end of its links
    std::filesystem::path temporary_; // Replace only
    std::string held_;                // Direct only: sent at commit
};

struct PreparedWrite {
    WriteResult result; // refused: nothing was changed
    PendingWrite write; // open when result is ok
};

// ---- Operations ------------------------------------------------------------------------------

// Writes all of bytes to fd, through partial and interrupted writes. Returns how many were
// written: all of them, or fewer when the descriptor refused (errno then says why).
// Async-signal-safe.
std::size_t writeAll(int fd, std::string_view bytes);

// The one check of an output file, shared by every writer, made before anything is written:
// refuses a name too long, a folder that does not exist or is read-only, a read-only file, a
// folder, a block device, a device or FIFO that cannot be opened, and a FIFO nobody reads
// (waited for at most a second, never for ever). Also clears the temporaries that killed runs
// left for this target. On success the write is prepared as PendingWrite describes.
PreparedWrite prepareWrite(const std::filesystem::path& path, const WriteOptions& options = {});

// Writes bytes as the whole content of the file at path, as described above.
WriteResult writeFile(const std::filesystem::path& path, std::string_view bytes,
                      const WriteOptions& options = {});

// Whether writeFile(path, ..., options) can succeed as things are now; nothing is changed.
WriteResult checkWritable(const std::filesystem::path& path, const WriteOptions& options = {});

// The file a write to path replaces: path itself, or the end of its chain of symbolic links.
std::filesystem::path writeTarget(const std::filesystem::path& path);

// The name of a temporary for target, without its random part: ".NAME.tidewick-", with NAME
// shortened (at a character boundary) where the whole would not fit in a folder's entry.
std::string temporaryStem(std::string_view targetName, std::size_t maxNameBytes = 255);

// Whether name is a temporary writeFile makes (or an older version of the program made) for a
// file whose name isTarget accepts; a shortened temporary is offered to isTarget as its stem.
bool isTemporaryName(std::string_view name, const std::function<bool(std::string_view)>& isTarget);

// Removes from folder the temporaries left for files whose names isTarget accepts; only
// regular files of the temporaries' own pattern that no running writer holds locked are
// touched. Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& folder,
                           const std::function<bool(std::string_view)>& isTarget);

} // namespace platform
