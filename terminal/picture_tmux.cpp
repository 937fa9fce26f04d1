// Asking the tmux server the program runs under whether pictures may pass through it to the
// terminal outside, what that terminal is, and where the program's pane sits on it.

#include "terminal/picture.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace terminal {

namespace {

// How long tmux may take to answer before the pictures go without it.
constexpr int TmuxAnswerMs = 1000;

constexpr const char* TmuxFormat = "#{allow-passthrough}\t#{client_termname}\t#{client_termtype}"
                                   "\t#{client_termfeatures}\t#{pane_top}\t#{pane_left}"
                                   "\t#{status}\t#{status-position}";

std::vector<std::string> fields(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        out.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return out;
        start = end + 1;
    }
}

int number(const std::string& text) {
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoi(text);
}

// What `tmux display-message -p` prints for the format, "" when tmux is not there or says
// nothing in time. No shell is involved: the pane comes from TMUX_PANE as one argument.
std::string askTmux(const char* format) {
    int out[2];
    if (::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<std::string> args = {"tmux", "display-message", "-p"};
    if (const char* pane = std::getenv("TMUX_PANE"); pane != nullptr && *pane != '\0') {
        args.emplace_back("-t");
        args.emplace_back(pane);
    }
    args.emplace_back(format);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, "tmux", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string reply;
    if (spawned == 0) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(TmuxAnswerMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd fd{out[0], POLLIN, 0};
            if (left <= 0 || ::poll(&fd, 1, static_cast<int>(left)) <= 0) {
                ::kill(child, SIGKILL);
                reply.clear();
                break;
            }
            char buffer[512];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            reply.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            reply.clear();
    }
    ::close(out[0]);
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r'))
        reply.pop_back();
    return reply;
}

} // namespace

void readTmuxReply(PictureEnvironment& env, std::string_view reply) {
    const std::vector<std::string> parts = fields(reply, '\t');
    if (parts.size() != 8)
        return;
    env.tmux_passthrough = parts[0] == "on" || parts[0] == "all" || parts[0] == "1";
    env.outer_term = parts[1];
    env.outer_type = parts[2];
    env.outer_features = parts[3];
    env.pane_top = number(parts[4]);
    env.pane_left = number(parts[5]);
    // A status line above the window moves the pane down on the outer terminal.
    if (parts[7] == "top")
        env.pane_top += parts[6] == "on" ? 1 : number(parts[6]);
}

void askTmuxAboutPictures(PictureEnvironment& env) {
    if (env.tmux)
        readTmuxReply(env, askTmux(TmuxFormat));
}

} // namespace terminal
