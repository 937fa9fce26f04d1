// The terminal session: takes the terminal over (locale, curses screen, raw modes, signal
// handlers, the terminal backend) and gives it back as it was found.

#include "terminal/picture.h"
#include "terminal/terminal.h"

#include "terminal/detail/console_device.h"
#include "terminal/detail/console_terminal.h"

#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace terminal {
namespace detail {
namespace {

bool sessionActive = false;
SCREEN* screen = nullptr;

// The bytes the signal handlers write, from this terminal's own capabilities.
void prepareResetBytes() {
    std::string reset(MouseOff);
    reset += "\x1b[0m";
    reset += capability("cnorm");
    reset += capability("rmkx");
    reset += capability("rmcup");

    std::string enter = capability("smcup");
    enter += capability("smkx");
    if (!capability("kmous").empty()) // as the backend decides
        enter += MouseOn;
    prepareSignalBytes(reset, enter);
}

} // namespace
} // namespace detail

bool haveTerminal() {
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

TerminalSession::TerminalSession() {
    using namespace detail;
    if (sessionActive)
        throw std::logic_error("only one terminal session at a time");
    if (!haveTerminal())
        throw std::runtime_error("standard input and output must be a terminal");
    // Only the character set: numbers on the chart and in printouts keep their points.
    std::setlocale(LC_CTYPE, "");
    // Without a locale (C, POSIX) curses can write only ASCII and would leave every frame,
    // arrow and block blank; the pictures are UTF-8 anyway, so the cells go out in UTF-8 too.
    if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    // Without a terminal type there is nothing to ask curses about; a refused newterm would
    // also keep the screen it had begun to prepare, with no way to free it.
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0')
        throw std::runtime_error("the terminal type is not known: TERM is not set");
    saveTerminalModes();
    openWakePipe();
    // newterm, unlike initscr, reports an unusable terminal instead of ending the process.
    screen = newterm(nullptr, stdout, stdin);
    // A terminal that cannot move its cursor (TERM=dumb) would get the screen as lines of text.
    const bool usable = screen != nullptr && !capability("cup").empty();
    if (!usable) {
        if (screen != nullptr) {
            endwin();
            delscreen(screen);
            screen = nullptr;
        }
        closeWakePipe();
        throw std::runtime_error(std::string("cannot use the terminal type \"") + term + "\"");
    }
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE); // sends smkx, so that the keys send their terminfo strings
    typeahead(-1);        // input is read here, never by curses
    prepareResetBytes();
    installSignalHandlers();
    installBackend(makeTerminalBackend());
    sessionActive = true;
    // A first, complete paint (and the size check with its message when the terminal is small).
    erase();
    refresh();
}

TerminalSession::~TerminalSession() {
    using namespace detail;
    installBackend(makeHeadlessBackend(true)); // turns mouse reporting off
    curs_set(1);
    endwin();
    // A terminal without an alternate screen (the Linux console, VT220) would keep the
    // program's last screen under the shell's prompt: it is cleared, as near as it gets to
    // what was there before.
    if (const std::string clearScreen = capability("clear");
        capability("rmcup").empty() && !clearScreen.empty()) {
        putp(clearScreen.c_str());
        std::fflush(stdout);
    }
    delscreen(screen);
    screen = nullptr;
    restoreTerminalModes();
    restoreSignalHandlers();
    closeWakePipe();
    sessionActive = false;
    // Said once the screen is the shell's again, where it can be read.
    if (const char* pixels = std::getenv("TIDEWICK_PIXELS"); pixels != nullptr)
        if (const std::optional<std::string> problem = pixelsSettingProblem(pixels))
            std::fprintf(stderr, "%s\n", problem->c_str());
}

int TerminalSession::quitSignal() const {
    return detail::quitSignalNumber;
}

} // namespace terminal
