// The terminal backend on ncursesw: the cells go out through curses (only the changed ones,
// once per batch), the input bytes are read from standard input and decoded here, so that
// keys, mouse reports and replies to queries share one path.

#include "platform/console.h"

#include "platform/cp437.h"
#include "platform/detail/console_device.h"
#include "platform/detail/console_input.h"
#include "platform/detail/console_look.h"
#include "platform/file_writer.h"

#include <curses.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace detail {
namespace {

// How long an unfinished escape sequence may wait for its rest before the bytes are taken
// as they are (a lone ESC is then the Esc key).
constexpr int EscapeDelayMs = 30;

// Any-motion mouse tracking with SGR coordinates, and the plain modes for terminals that
// know only those.
constexpr std::string_view MouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view MouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// ---- Process-wide terminal state for the signal handlers -------------------------------------

volatile std::sig_atomic_t quitSignalNumber = 0;
volatile std::sig_atomic_t resizePending = 0;
int wakePipe[2] = {-1, -1};

// What a crash handler writes to give the terminal back: prepared before any signal comes.
char resetBytes[512];
std::size_t resetLength = 0;
struct termios savedTermios;
bool haveSavedTermios = false;
// What taking the terminal again after a stop writes (alternate screen, keypad, mouse).
char enterBytes[512];
std::size_t enterLength = 0;

constexpr int QuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The quit signals, the resize signal and the crash signals (SIGSEGV to SIGILL).
constexpr int HandledSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGWINCH, SIGSEGV,
                                  SIGABRT, SIGBUS,  SIGFPE, SIGILL};
struct sigaction previousActions[std::size(HandledSignals)];
// The stop signal from the shell (Ctrl-Z is a plain key in raw mode, kill -TSTP is not) and
// the continue signal, whichever way the stop came.
constexpr int JobSignals[] = {SIGTSTP, SIGCONT};
struct sigaction previousJobActions[std::size(JobSignals)];

void wake() {
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto ignored = ::write(wakePipe[1], &byte, 1);
    }
}

extern "C" void onQuitSignal(int signal) {
    const int saved_errno = errno;
    quitSignalNumber = signal;
    wake();
    errno = saved_errno;
}

// The size changed (SIGWINCH), or the program continues after a stop (SIGCONT): one that
// could not be caught (SIGSTOP) leaves the terminal as it is, but the shell may have written
// over the screen meanwhile.
extern "C" void onRepaintSignal(int) {
    const int saved_errno = errno;
    resizePending = 1;
    wake();
    errno = saved_errno;
}

extern "C" void onCrashSignal(int signal) {
    // Only async-signal-safe calls: write, tcsetattr, signal, raise.
    [[maybe_unused]] const auto ignored = ::write(STDOUT_FILENO, resetBytes, resetLength);
    if (haveSavedTermios)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

extern "C" void onStopSignal(int signal);

void catchSignal(int signal, void (*handler)(int)) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;
    sigaction(signal, &action, nullptr);
}

void catchStopSignal() {
    catchSignal(SIGTSTP, onStopSignal);
}

// Gives the terminal back as it was, stops with the default action and, once continued,
// takes the terminal again; the main flow repaints the screen as after a resize (the size
// may have changed meanwhile too).
extern "C" void onStopSignal(int signal) {
    // Only async-signal-safe calls: write, tcgetattr, tcsetattr, sigaction, sigprocmask, raise.
    const int saved_errno = errno;
    struct termios programTermios;
    const bool haveProgramTermios = ::tcgetattr(STDIN_FILENO, &programTermios) == 0;
    [[maybe_unused]] const auto ignored = ::write(STDOUT_FILENO, resetBytes, resetLength);
    if (haveSavedTermios)
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &savedTermios);
    struct sigaction stop {};
    sigemptyset(&stop.sa_mask);
    stop.sa_handler = SIG_DFL;
    sigaction(signal, &stop, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal); // stops here until continued
    sigprocmask(SIG_BLOCK, &only, nullptr);
    catchStopSignal();
    if (haveProgramTermios)
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &programTermios);
    [[maybe_unused]] const auto again = ::write(STDOUT_FILENO, enterBytes, enterLength);
    resizePending = 1;
    wake();
    errno = saved_errno;
}

std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1))
        return {};
    return value;
}

void prepareResetBytes() {
    std::string reset(MouseOff);
    reset += "\x1b[0m";
    reset += capability("cnorm");
    reset += capability("rmkx");
    reset += capability("rmcup");
    resetLength = std::min(reset.size(), sizeof resetBytes);
    std::memcpy(resetBytes, reset.data(), resetLength);

    std::string enter = capability("smcup");
    enter += capability("smkx");
    if (!capability("kmous").empty()) // as the backend decides
        enter += MouseOn;
    enterLength = std::min(enter.size(), sizeof enterBytes);
    std::memcpy(enterBytes, enter.data(), enterLength);
}

void installSignalHandlers() {
    for (std::size_t i = 0; i < std::size(HandledSignals); ++i) {
        const int signal = HandledSignals[i];
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        if (signal == SIGWINCH) {
            action.sa_handler = onRepaintSignal;
        } else if (std::find(std::begin(QuitSignals), std::end(QuitSignals), signal) !=
                   std::end(QuitSignals)) {
            action.sa_handler = onQuitSignal;
        } else {
            action.sa_handler = onCrashSignal;
            action.sa_flags = SA_RESETHAND | SA_NODEFER;
        }
        sigaction(signal, &action, &previousActions[i]);
    }
    for (std::size_t i = 0; i < std::size(JobSignals); ++i)
        sigaction(JobSignals[i], nullptr, &previousJobActions[i]);
    // A stop signal the shell ignores (no job control) stays ignored.
    if (previousJobActions[0].sa_handler != SIG_IGN)
        catchStopSignal();
    catchSignal(SIGCONT, onRepaintSignal);
}

void restoreSignalHandlers() {
    for (std::size_t i = 0; i < std::size(HandledSignals); ++i)
        sigaction(HandledSignals[i], &previousActions[i], nullptr);
    for (std::size_t i = 0; i < std::size(JobSignals); ++i)
        sigaction(JobSignals[i], &previousJobActions[i], nullptr);
}

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// Words (which may hold blanks of their own) put into lines of at most width columns, blank
// between them; a word longer than a line is cut.
std::vector<std::string> wrapWords(const std::vector<std::string>& words, int width) {
    const auto limit = static_cast<std::size_t>(std::max(width, 1));
    std::vector<std::string> lines;
    std::string line;
    for (std::string_view word : words) {
        if (!line.empty() && line.size() + 1 + word.size() > limit) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty())
            line += ' ';
        while (line.size() + word.size() > limit) {
            const std::size_t room = limit - line.size();
            lines.push_back(line + std::string(word.substr(0, room)));
            line.clear();
            word.remove_prefix(room);
        }
        line += word;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// ---- The backend -----------------------------------------------------------------------------

class TerminalBackend final : public Backend {
  public:
    TerminalBackend() {
        colour_ = has_colors();
        if (colour_) {
            start_color();
            colours_ = COLORS >= 16 && COLOR_PAIRS > 128 ? 16 : (COLOR_PAIRS >= 64 ? 8 : 0);
            const int foregrounds = colours_ == 16 ? 16 : 8;
            for (int fg = 0; colours_ > 0 && fg < foregrounds; ++fg)
                for (int bg = 0; bg < 8; ++bg) {
                    const int pair =
                        detail::colourPairOf({.foreground = fg, .background = bg}, colours_);
                    if (pair != 0) // pair 0 is the terminal's own colours
                        init_pair(static_cast<short>(pair), static_cast<short>(fg),
                                  static_cast<short>(bg));
                }
        }
        mouse_ = !capability("kmous").empty();
        for (const TerminfoKey& key : TerminfoKeys)
            if (std::string bytes = capability(std::string(key.capability).c_str()); !bytes.empty())
                sequences_.push_back({bytes, key.key});
        if (mouse_)
            writeAll(STDOUT_FILENO, MouseOn);
    }

    ~TerminalBackend() override {
        if (mouse_)
            writeAll(STDOUT_FILENO, MouseOff);
    }

    bool isHeadless() const override { return false; }
    int videoMode() const override { return colour_ ? 3 : 7; }
    bool mouseAvailable() const override { return mouse_; }

    void present(Device& dev) override {
        if (pictureOwnsTerminal()) {
            // The cells are not on the terminal while the picture is: they are painted whole
            // when it ends. A resize draws the picture again at the new size, whatever it is.
            if (resizePending != 0) {
                takeResize();
                repaintPicture();
            }
            return;
        }
        takeResize();
        while (tooSmall()) {
            showEnlargeMessage();
            if (!waitForLargerTerminal(dev))
                return;
        }
        bool changed = false;
        for (int row = 0; row < ScreenRows; ++row)
            for (int col = 0; col < ScreenColumns; ++col) {
                const auto i = static_cast<std::size_t>(row * ScreenColumns + col);
                if (shownValid_ && shown_[i] == dev.video[i])
                    continue;
                drawCell(row, col, dev.video[i]);
                shown_[i] = dev.video[i];
                changed = true;
            }
        shownValid_ = true;
        const bool hidden = (dev.cursorStart & 0x20) != 0 || dev.cursorRow < 0 ||
                            dev.cursorRow >= ScreenRows || dev.cursorCol < 0 ||
                            dev.cursorCol >= ScreenColumns;
        const int visibility = hidden ? 0 : (dev.cursorEnd - dev.cursorStart >= 3 ? 2 : 1);
        if (!hidden)
            move(dev.cursorRow, dev.cursorCol);
        showCursor(visibility);
        if (changed || !hidden || visibility == 0)
            refresh();
    }

    void invalidate() override {
        shownValid_ = false;
        cursorVisibility_ = -1;
        clearok(curscr, TRUE);
    }

    void gather(Device& dev, bool mayWait, int timeoutMs) override {
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        for (;;) {
            if (quitSignalNumber != 0)
                dev.quitRequested = true;
            if (resizePending != 0)
                present(dev);
            readAvailable(dev);
            decodePending(dev);
            const bool pending =
                dev.quitRequested || !dev.keys.empty() || dev.mouse.recorded.conditionMask != 0;
            if (!mayWait || pending)
                return;
            int wait = timeoutMs < 0 ? -1 : millisecondsUntil(deadline);
            if (timeoutMs >= 0 && wait == 0 && input_.empty())
                return;
            if (!input_.empty()) // an unfinished sequence: look again when its delay ends
                wait = wait < 0 ? EscapeDelayMs : std::min(wait, EscapeDelayMs);
            waitReadable(wait);
            if (timeoutMs >= 0 && millisecondsUntil(deadline) == 0 && input_.empty()) {
                readAvailable(dev);
                decodePending(dev);
                return;
            }
        }
    }

    void bell(int) override { beep(); }

    void sleepMilliseconds(int ms) override {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (quitSignalNumber == 0) {
            const int left = millisecondsUntil(deadline);
            if (left == 0)
                return;
            pollfd fd{wakePipe[0], POLLIN, 0};
            if (::poll(&fd, 1, left) > 0)
                drainWakePipe();
        }
    }

    TerminalGeometry geometry() override {
        TerminalGeometry g;
        winsize size{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
            g.columns = size.ws_col;
            g.rows = size.ws_row;
            g.pixelWidth = size.ws_xpixel;
            g.pixelHeight = size.ws_ypixel;
        }
        return g;
    }

    void write(const std::string& bytes) override { writeAll(STDOUT_FILENO, bytes); }

    std::string query(const std::string& request, char terminator, int timeoutMs) override {
        writeAll(STDOUT_FILENO, request);
        const char introducer = request.size() > 1 ? request[1] : '[';
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        for (;;) {
            readBytes();
            if (std::string reply = extractReply(introducer, terminator); !reply.empty())
                return reply;
            const int left = millisecondsUntil(deadline);
            if (left == 0 || quitSignalNumber != 0)
                return "";
            waitReadable(left);
        }
    }

  private:
    bool tooSmall() const { return LINES < ScreenRows || COLS < ScreenColumns; }

    void takeResize() {
        if (resizePending == 0)
            return;
        resizePending = 0;
        drainWakePipe();
        winsize size{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
            resizeterm(size.ws_row, size.ws_col);
        erase();
        invalidate();
    }

    void showEnlargeMessage() {
        // The sizes are not broken over two lines.
        const std::vector<std::string> message = {
            "Please",
            "enlarge",
            "the",
            "terminal",
            "to",
            "at",
            "least",
            std::to_string(ScreenColumns) + " x " + std::to_string(ScreenRows),
            "(now " + std::to_string(COLS) + " x " + std::to_string(LINES) + ")"};
        attrset(A_NORMAL);
        erase();
        std::vector<std::string> lines = wrapWords(message, std::max(COLS, 1));
        lines.push_back("");
        for (std::string& line : wrapWords({"Ctrl-C", "quits."}, std::max(COLS, 1)))
            lines.push_back(std::move(line));
        int row = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
        for (const std::string& part : lines) {
            const int col = std::max(0, (COLS - static_cast<int>(part.size())) / 2);
            mvaddnstr(row++, col, part.c_str(), static_cast<int>(part.size()));
        }
        curs_set(0);
        cursorVisibility_ = 0;
        refresh();
        invalidate();
    }

    // Waits for a resize while the terminal is too small; keys typed meanwhile are dropped.
    // False when a quit signal ends the wait. Ctrl-C counts as SIGINT here: a terminal that
    // cannot be enlarged (80 x 24 is a common default) must not hold the user.
    bool waitForLargerTerminal(Device& dev) {
        for (;;) {
            if (quitSignalNumber != 0) {
                dev.quitRequested = true;
                return false;
            }
            if (resizePending != 0) {
                takeResize();
                return true;
            }
            waitReadable(-1);
            readBytes();
            if (input_.find('\x03') != std::string::npos)
                quitSignalNumber = SIGINT;
            input_.clear();
        }
    }

    // Cursor visibility 0 (hidden), 1 (normal) or 2 (very visible). After an invalidation the
    // terminal's cursor may differ from what curses believes (a picture hides it behind
    // curses' back), and curses skips a change to what it believes: the sequence is then
    // sent here as well.
    void showCursor(int visibility) {
        if (visibility == cursorVisibility_)
            return;
        const bool unknown = cursorVisibility_ < 0;
        curs_set(visibility);
        cursorVisibility_ = visibility;
        if (!unknown)
            return;
        std::string bytes = capability(visibility == 0   ? "civis"
                                       : visibility == 2 ? "cvvis"
                                                         : "cnorm");
        if (bytes.empty() && visibility == 2)
            bytes = capability("cnorm");
        writeAll(STDOUT_FILENO, bytes);
    }

    void drawCell(int row, int col, Cell cell) {
        const CellLook look = cellLook(cell.attr, colours_);
        attr_t attributes = A_NORMAL;
        if (look.bold)
            attributes |= A_BOLD;
        if (look.blink)
            attributes |= A_BLINK;
        if (look.reverse)
            attributes |= A_REVERSE;
        if (look.underline)
            attributes |= A_UNDERLINE;
        const short pair = colours_ > 0 ? static_cast<short>(colourPairOf(look, colours_)) : 0;
        wchar_t text[2] = {static_cast<wchar_t>(look.invisible ? U' ' : Cp437ToUnicode[cell.ch]),
                           L'\0'};
        cchar_t wide{};
        setcchar(&wide, text, attributes, pair, nullptr);
        mvadd_wch(row, col, &wide);
    }

    void drainWakePipe() {
        char buffer[64];
        while (::read(wakePipe[0], buffer, sizeof buffer) > 0) {
        }
    }

    void waitReadable(int timeoutMs) {
        pollfd fds[2] = {
            {STDIN_FILENO, POLLIN, 0},
            { wakePipe[0], POLLIN, 0}
        };
        if (::poll(fds, 2, timeoutMs) > 0 && (fds[1].revents & POLLIN))
            drainWakePipe();
    }

    // Appends what standard input has without waiting; false at end of input.
    bool readBytes() {
        for (;;) {
            pollfd fd{STDIN_FILENO, POLLIN, 0};
            if (::poll(&fd, 1, 0) <= 0)
                return true;
            if ((fd.revents & POLLIN) == 0) // hung up
                return false;
            char buffer[512];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            if (input_.empty())
                inputSince_ = Clock::now();
            input_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    void readAvailable(Device& dev) {
        // A terminal that went away ends the program the orderly way, as a hang-up does.
        if (!readBytes())
            dev.quitRequested = true;
    }

    void decodePending(Device& dev) {
        while (!input_.empty()) {
            const bool delayOver =
                Clock::now() - inputSince_ >= std::chrono::milliseconds(EscapeDelayMs);
            const InputEvent event = decodeInput(input_, sequences_, !delayOver);
            if (event.kind == InputEvent::Kind::Incomplete)
                return;
            if (event.kind == InputEvent::Kind::Key)
                dev.keys.push_back(event.key);
            else if (event.kind == InputEvent::Kind::Mouse)
                driveMouse(dev.mouse, event.mouse);
            input_.erase(0, std::max<std::size_t>(event.consumed, 1));
            inputSince_ = Clock::now();
        }
    }

    // Takes the first reply with the given introducer that ends in terminator out of the
    // input, stepping over keys typed before it (they stay in the input).
    std::string extractReply(char introducer, char terminator) {
        std::size_t i = 0;
        while (i < input_.size()) {
            if (input_[i] == '\x1b' && i + 1 < input_.size() && input_[i + 1] == introducer) {
                const InputEvent event =
                    introducer == '['
                        ? decodeInput(std::string_view(input_).substr(i), sequences_, true)
                        : InputEvent{};
                const bool isKey =
                    event.kind == InputEvent::Kind::Key || event.kind == InputEvent::Kind::Mouse;
                if (!isKey) {
                    const auto end = input_.find(terminator, i + 2);
                    if (end == std::string::npos)
                        return "";
                    std::string reply = input_.substr(i, end - i + 1);
                    input_.erase(i, end - i + 1);
                    return reply;
                }
                i += event.consumed;
                continue;
            }
            ++i;
        }
        return "";
    }

    bool colour_ = false;
    int colours_ = 0;
    bool mouse_ = false;
    std::vector<KeySequence> sequences_;
    std::array<Cell, ScreenRows * ScreenColumns> shown_{};
    bool shownValid_ = false;
    int cursorVisibility_ = -1;
    std::string input_;
    Clock::time_point inputSince_ = Clock::now();
};

bool sessionActive = false;
SCREEN* screen = nullptr;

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
    haveSavedTermios = ::tcgetattr(STDIN_FILENO, &savedTermios) == 0;
    if (::pipe(wakePipe) == 0) {
        for (int fd : wakePipe)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    quitSignalNumber = 0;
    resizePending = 0;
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
        for (int& fd : wakePipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
        const char* term = std::getenv("TERM");
        if (term == nullptr || *term == '\0')
            throw std::runtime_error("the terminal type is not known: TERM is not set");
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
    installBackend(std::make_unique<TerminalBackend>());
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
    if (haveSavedTermios)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
    restoreSignalHandlers();
    for (int& fd : wakePipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    sessionActive = false;
}

int TerminalSession::quitSignal() const {
    return detail::quitSignalNumber;
}

} // namespace platform
