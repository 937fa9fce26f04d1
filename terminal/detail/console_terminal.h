#pragma once
// Internal to terminal/: what the terminal's three parts share. The signal handlers
// (console_signals.cpp) keep process-wide state that the backend (console_terminal.cpp) reads,
// and the session (console_session.cpp) sets both up and takes them down.

#include "terminal/detail/console_device.h"

#include <csignal>
#include <memory>
#include <string>
#include <string_view>

namespace terminal::detail {

// ---- Signals (console_signals.cpp) -----------------------------------------------------------

// The quit signal that came (SIGINT, SIGTERM or SIGHUP), 0 while none has.
extern volatile std::sig_atomic_t quitSignalNumber;
// Set by a resize or a continue after a stop: the screen is painted whole again.
extern volatile std::sig_atomic_t resizePending;
// A self-pipe the handlers write a byte into, so that a wait for input wakes up.
extern int wakePipe[2];

// Opens the wake pipe (both ends non-blocking) and clears the signal state.
void openWakePipe();
void closeWakePipe();
// Takes the bytes the handlers wrote out of the pipe.
void drainWakePipe();

// Remembers the terminal's modes as the program found them; false when they cannot be read.
bool saveTerminalModes();
// Gives the terminal its saved modes back (nothing when none were saved).
void restoreTerminalModes();
// What a crash or stop handler writes to give the terminal back (reset), and what taking it
// again after a stop writes (enter): prepared before any signal can come.
void prepareSignalBytes(std::string_view reset, std::string_view enter);

// Catches the quit, resize, crash and job-control signals; restoreSignalHandlers puts back
// what was there before.
void installSignalHandlers();
void restoreSignalHandlers();
// Ctrl-Z: stops the program as SIGTSTP does and returns once it is continued (the repaint is
// then pending). False, with nothing done, when the shell has no job control.
bool suspendProgram();

// ---- Backend (console_terminal.cpp) ----------------------------------------------------------

// Any-motion mouse tracking with SGR coordinates, and the plain modes for terminals that
// know only those.
inline constexpr std::string_view MouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
inline constexpr std::string_view MouseOff =
    "\x1b[?1016l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// SGR reports in pixels (after MouseOn: it takes the place of 1006's cells).
inline constexpr std::string_view PixelReportsOn = "\x1b[?1016h";

// The terminfo string capability name of the current terminal, "" when it has none.
std::string capability(const char* name);
// The backend on the curses screen the session opened.
std::unique_ptr<Backend> makeTerminalBackend();

} // namespace terminal::detail
