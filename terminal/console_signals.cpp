// The terminal's signal handling: quit signals end the program the orderly way, a resize or a
// continue asks for a repaint, a stop gives the terminal back first, and a crash restores the
// terminal before the process dies. Handlers only set flags and wake the input wait.

#include "platform/file_writer.h"
#include "terminal/detail/console_terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace terminal::detail {

volatile std::sig_atomic_t quitSignalNumber = 0;
volatile std::sig_atomic_t resizePending = 0;
int wakePipe[2] = {-1, -1};

namespace {

// What a crash handler writes to give the terminal back: prepared before any signal comes.
char resetBytes[512];
std::size_t resetLength = 0;
struct termios savedTermios;
bool haveSavedTermios = false;
// Whether the stop signal is ours to handle (the shell has job control).
bool stopCaught = false;
// What taking the terminal again after a stop writes (alternate screen, keypad, mouse).
char enterBytes[512];
std::size_t enterLength = 0;

constexpr int QuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The quit signals, the resize signal and the crash signals (SIGSEGV to SIGILL).
constexpr int HandledSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGWINCH, SIGSEGV,
                                  SIGABRT, SIGBUS,  SIGFPE, SIGILL};
struct sigaction previousActions[std::size(HandledSignals)];
// The stop signal (from kill, or raised for the Ctrl-Z key, which raw mode delivers as a plain
// byte) and the continue signal, whichever way the stop came.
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

// The size changed (SIGWINCH).
extern "C" void onRepaintSignal(int) {
    const int saved_errno = errno;
    resizePending = 1;
    wake();
    errno = saved_errno;
}

// The program continues after a stop of any kind (SIGCONT): what was typed meanwhile was meant
// for whatever had the terminal then (the shell, or nobody), never for the menu. One that could
// not be caught (SIGSTOP) left the terminal as it was, but the shell may have written over the
// screen meanwhile: it is painted again.
extern "C" void onContinueSignal(int) {
    const int saved_errno = errno;
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    resizePending = 1;
    wake();
    errno = saved_errno;
}

extern "C" void onCrashSignal(int signal) {
    // Only async-signal-safe calls: writeAll (write), tcsetattr, signal, raise.
    platform::writeAll(STDOUT_FILENO, {resetBytes, resetLength});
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
    // Only async-signal-safe calls: writeAll (write), tcgetattr, tcsetattr, sigaction,
    // sigprocmask, raise. Taking the terminal again discards what was typed while stopped
    // (TCSAFLUSH).
    const int saved_errno = errno;
    struct termios programTermios;
    const bool haveProgramTermios = ::tcgetattr(STDIN_FILENO, &programTermios) == 0;
    platform::writeAll(STDOUT_FILENO, {resetBytes, resetLength});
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
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &programTermios);
    else
        ::tcflush(STDIN_FILENO, TCIFLUSH);
    platform::writeAll(STDOUT_FILENO, {enterBytes, enterLength});
    resizePending = 1;
    wake();
    errno = saved_errno;
}

} // namespace

void openWakePipe() {
    if (::pipe(wakePipe) == 0) {
        for (int fd : wakePipe)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    quitSignalNumber = 0;
    resizePending = 0;
}

void closeWakePipe() {
    for (int& fd : wakePipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void drainWakePipe() {
    char buffer[64];
    while (::read(wakePipe[0], buffer, sizeof buffer) > 0) {
    }
}

bool saveTerminalModes() {
    haveSavedTermios = ::tcgetattr(STDIN_FILENO, &savedTermios) == 0;
    return haveSavedTermios;
}

void restoreTerminalModes() {
    if (haveSavedTermios)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
}

void prepareSignalBytes(std::string_view reset, std::string_view enter) {
    resetLength = std::min(reset.size(), sizeof resetBytes);
    std::memcpy(resetBytes, reset.data(), resetLength);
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
    stopCaught = previousJobActions[0].sa_handler != SIG_IGN;
    if (stopCaught)
        catchStopSignal();
    catchSignal(SIGCONT, onContinueSignal);
}

bool suspendProgram() {
    if (!stopCaught)
        return false;
    ::raise(SIGTSTP); // the stop handler runs now and returns once the program is continued
    return true;
}

void restoreSignalHandlers() {
    for (std::size_t i = 0; i < std::size(HandledSignals); ++i)
        sigaction(HandledSignals[i], &previousActions[i], nullptr);
    for (std::size_t i = 0; i < std::size(JobSignals); ++i)
        sigaction(JobSignals[i], &previousJobActions[i], nullptr);
    stopCaught = false;
}

} // namespace terminal::detail
