#pragma once
// Interrupting a file write at a known moment: a child process may write only so many bytes to
// any file (RLIMIT_FSIZE). Past the limit the kernel either kills it inside write() (SIGXFSZ,
// as a kill -9 in the middle of writing would) or, with the signal ignored, refuses the write
// with EFBIG, as a full disk would.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

enum class Interruption { Killed, Refused };

struct ChildEnd {
    bool killedInWrite = false;   // died of SIGXFSZ
    bool reportedFailure = false; // returned, with write() saying false
};

// Runs write in a child limited to limit bytes per file.
inline ChildEnd writeWithFileLimit(std::size_t limit, Interruption how,
                                   const std::function<bool()>& write) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, how == Interruption::Killed ? SIG_DFL : SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::_exit(write() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return {};
    return {WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ,
            WIFEXITED(status) && WEXITSTATUS(status) == 1};
}

// The names in folder, sorted.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace test_support
