// Program entry: checks for a terminal, takes it over for the run and gives it back.

#include "platform/console.h"
#include "shell/shell.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

int main() {
    if (!platform::haveTerminal()) {
        std::fputs("tidewick: standard input and output must be a terminal\n", stderr);
        return 2;
    }
    int status = 0;
    int signal = 0;
    {
        std::optional<platform::TerminalSession> session;
        try {
            session.emplace();
        } catch (const std::runtime_error& error) {
            std::fprintf(stderr, "tidewick: %s\n", error.what());
            return 2;
        }
        try {
            status = shell::runProgram();
        } catch (const platform::Quit&) {
            status = 1; // the program kept asking for keys after a quit signal
        }
        signal = session->quitSignal();
    }
    // After SIGINT, SIGTERM or SIGHUP the run ended the normal way; the status still says why.
    return signal != 0 ? 128 + signal : status;
}
