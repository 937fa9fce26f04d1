// Program entry: reads the command line, checks for a terminal, takes it over for the run and
// gives it back.

#include "shell/shell.h"
#include "terminal/terminal.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Help, version and refusals need no terminal: they are answered before it is looked at.
std::optional<int> answerWithoutTerminal(const shell::CommandLine& line) {
    switch (line.action) {
    case shell::CommandAction::Help:
        std::fputs(shell::commandUsage().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case shell::CommandAction::Version:
        std::printf("tidewick %s\n", std::string(shell::programVersion()).c_str());
        return std::fflush(stdout) == 0 ? 0 : 1;
    case shell::CommandAction::Refuse:
        std::fprintf(stderr, "tidewick: %s\n%s", shell::printableText(line.error).c_str(),
                     shell::commandUsage().c_str());
        return 2;
    case shell::CommandAction::Run:
        break;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const shell::CommandLine line = shell::parseCommandLine(args, std::getenv("TIDEWICK_PROFILE"),
                                                            std::getenv("TIDEWICK_UNITS"));
    if (const std::optional<int> status = answerWithoutTerminal(line))
        return *status;
    if (!terminal::haveTerminal()) {
        std::fputs("tidewick: standard input and output must be a terminal\n", stderr);
        return 2;
    }
    // A profile of one's own lives in the configuration folder, made on the first run; when it
    // cannot be made, the profile's check tells so as for any profile that cannot be written.
    if (line.profileInConfigFolder)
        shell::makeProfileFolder(line.profile);
    int status = 0;
    int signal = 0;
    // The terminal belongs to the session until the run ends, so what the run has to tell is
    // printed after it has been given back.
    std::string failure_text;
    {
        std::optional<terminal::TerminalSession> session;
        try {
            session.emplace();
        } catch (const std::runtime_error& error) {
            std::fprintf(stderr, "tidewick: %s\n", error.what());
            return 2;
        }
        try {
            shell::ProgramParts parts = shell::programParts(line.profile, line.units);
            parts.reportFailure = [&failure_text](std::string_view text) { failure_text += text; };
            status = shell::runProgram(parts);
        } catch (const terminal::Quit&) {
            status = 1; // the program kept asking for keys after a quit signal
        }
        signal = session->quitSignal();
    }
    std::fputs(failure_text.c_str(), stdout);
    std::fflush(stdout);
    // After SIGINT, SIGTERM or SIGHUP the run ended the normal way; the status still says why.
    return signal != 0 ? 128 + signal : status;
}
