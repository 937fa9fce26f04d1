#pragma once
// Tests of file permissions: root may write anywhere, so as root the check runs in a child that
// has given up root for the unprivileged "nobody".

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

// Runs check where permissions apply: as root, in a child that has dropped to "nobody";
// otherwise here. True when check held.
inline bool holdsWithoutRoot(const std::function<bool()>& check) {
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t Nobody = 65534;
        const bool dropped = ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
        bool held = false;
        try {
            held = dropped && check();
        } catch (...) { // the child must never go on with the parent's tests
        }
        ::_exit(held ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace test_support
