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
// The temporary is named ".NAME.tidewick-XXXXXX" beside NAME; a killed run can leave one
// behind, which removeStaleTemporaries clears at the next start.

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
    // A FIFO that nobody reads fails at once instead of waiting for a reader.
    bool waitForReader = true;
};

// ---- Operations ------------------------------------------------------------------------------

// Writes all of bytes to fd, through partial and interrupted writes. Returns how many were
// written: all of them, or fewer when the descriptor refused (errno then says why).
// Async-signal-safe.
std::size_t writeAll(int fd, std::string_view bytes);

// Writes bytes as the whole content of the file at path, as described above.
WriteResult writeFile(const std::filesystem::path& path, std::string_view bytes,
                      const WriteOptions& options = {});

// Whether writeFile(path, ..., options) can succeed as things are now; nothing is changed.
WriteResult checkWritable(const std::filesystem::path& path, const WriteOptions& options = {});

// The file a write to path replaces: path itself, or the end of its chain of symbolic links.
std::filesystem::path writeTarget(const std::filesystem::path& path);

// Whether name is a temporary writeFile makes (or an older version of the program made) for a
// file whose name isTarget accepts.
bool isTemporaryName(std::string_view name, const std::function<bool(std::string_view)>& isTarget);

// Removes from folder the temporaries left for files whose names isTarget accepts; only
// regular files of the temporaries' own pattern are touched. Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& folder,
                           const std::function<bool(std::string_view)>& isTarget);

} // namespace platform
