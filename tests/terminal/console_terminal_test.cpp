// The terminal backend on a pseudo-terminal: a child process runs a terminal session on the
// pty and the test reads everything it writes.

#include "graphics/graphics.h"
#include "terminal/picture.h"
#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <locale.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ChildRun {
    std::string output;
    int status = -1;
    bool timedOut = false;
};

// Runs body in a child whose standard input and output are a new pty (80 x 25 unless size
// says otherwise), and collects what it writes until it ends (or is killed after 20 seconds).
// answer, when given, sees the output so far after each read and may write to the child's
// terminal (as the terminal answers queries and reports the mouse).
template <typename Body>
ChildRun runOnPty(Body body, winsize size = {25, 80, 0, 0},
                  const std::function<void(const std::string&, int)>& answer = {}) {
    ChildRun run;
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0)
        return run;
    if (child == 0) {
        int code = 0;
        try {
            code = body();
        } catch (...) {
            code = 99;
        }
        std::_Exit(code);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline) {
            run.timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        pollfd fd{master, POLLIN, 0};
        if (::poll(&fd, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) // EIO once the child has closed its side
            break;
        run.output.append(buffer, static_cast<std::size_t>(n));
        if (answer)
            answer(run.output, master);
    }
    ::waitpid(child, &run.status, 0);
    ::close(master);
    return run;
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find(to, start);
    return text.substr(start + from.size(),
                       end == std::string::npos ? std::string::npos : end - start - from.size());
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// VGA graphics through the linked driver, as the chart opens them; false when they fail.
bool openVgaGraphics() {
    namespace bgi = graphics::bgi;
    graphics::setAdapterOverride(graphics::Adapter::Vga);
    bgi::registerfarbgidriver(bgi::LinkedDriver::EgaVga);
    int driver = bgi::DETECT;
    int mode = 0;
    bgi::initgraph(&driver, &mode, "");
    return bgi::graphresult() == bgi::grOk;
}

// The text screen with a visible cursor, then a picture, a resize while it is shown, and the
// picture's end.
int pictureSession() {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("TIDEWICK_PIXELS", "symbols", 1);
    terminal::TerminalSession session;
    const std::string text = "MENU-TEXT";
    for (std::size_t i = 0; i < text.size(); ++i)
        terminal::videoMemory()[3 * terminal::ScreenColumns + 10 + i] = {
            static_cast<std::uint8_t>(text[i]), 0x07};
    terminal::setCursorPosition(10, 10);
    terminal::setCursorScanLines(6, 7);
    terminal::flushScreen();

    namespace bgi = graphics::bgi;
    if (!openVgaGraphics())
        return 2;
    terminal::writeTerminal("<<PICTURE>>");
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::YELLOW);
    bgi::bar(100, 100, 500, 300);
    terminal::presentFramebuffer();
    terminal::flushScreen(); // as the chart's key wait does

    terminal::writeTerminal("<<RESIZE>>");
    winsize larger{};
    larger.ws_row = 30;
    larger.ws_col = 100;
    ::ioctl(STDOUT_FILENO, TIOCSWINSZ, &larger); // the terminal sends SIGWINCH
    terminal::keyWaiting();                      // where the chart notices it
    terminal::flushScreen();

    terminal::writeTerminal("<<CLOSING>>");
    bgi::closegraph();
    terminal::writeTerminal("<<END>>");
    return 0;
}

TEST(ConsoleTerminal, PictureKeepsTheTerminalUntilItEnds) {
    const ChildRun run = runOnPty(pictureSession);
    ASSERT_FALSE(run.timedOut) << run.output;
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_NE(run.output.find("MENU-TEXT"), std::string::npos);

    const std::string shown = between(run.output, "<<PICTURE>>", "<<RESIZE>>");
    EXPECT_EQ(count(shown, "\x1b[2J"), 1); // the first frame starts on a cleared screen
    EXPECT_NE(shown.find("\x1b[?25l"), std::string::npos);
    EXPECT_EQ(shown.find("MENU-TEXT"), std::string::npos);

    // A resize draws the picture again at the new size, not the text cells over it.
    const std::string resized = between(run.output, "<<RESIZE>>", "<<CLOSING>>");
    EXPECT_EQ(resized.find("MENU-TEXT"), std::string::npos);
    EXPECT_EQ(count(resized, "\x1b[2J"), 1);
    EXPECT_NE(resized.find("\x1b[30;1H"), std::string::npos); // the picture's new last row

    // The end of the picture repaints the text screen and shows its cursor again.
    const std::string closing = between(run.output, "<<CLOSING>>", "<<END>>");
    EXPECT_NE(closing.find("MENU-TEXT"), std::string::npos);
    EXPECT_NE(closing.find("\x1b[?25h"), std::string::npos);
}

// A tmux server that allows passthrough in the pane and declares the outer terminal able to
// show sixel images, as `tmux display-message -p` answers the program (a stand-in on PATH).
std::string fakeTmuxFolder() {
    char folder[] = "/tmp/tidewick-fake-tmux.XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return {};
    const std::string script = std::string(folder) + "/tmux";
    if (FILE* file = std::fopen(script.c_str(), "w")) {
        std::fputs("#!/bin/sh\n"
                   "printf 'on\\txterm-256color\\tXTerm(380)\\t256,RGB,sixel\\t2\\t0\\toff\\t"
                   "bottom\\n'\n",
                   file);
        std::fclose(file);
    }
    ::chmod(script.c_str(), 0755);
    return folder;
}

// A picture drawn inside that tmux; an unknown TIDEWICK_PIXELS is reported at the end.
int tmuxPictureSession(const std::string& folder) {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("TMUX", "/tmp/tmux-0/default,1234,0", 1);
    ::setenv("TMUX_PANE", "%1", 1);
    ::setenv("PATH", (folder + ":/usr/bin:/bin").c_str(), 1);
    ::setenv("TIDEWICK_PIXELS", "ascii", 1);
    terminal::TerminalSession session;
    namespace bgi = graphics::bgi;
    if (!openVgaGraphics())
        return 2;
    terminal::writeTerminal("<<PICTURE>>");
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::YELLOW);
    bgi::bar(100, 100, 500, 300);
    terminal::presentFramebuffer();
    terminal::writeTerminal("<<STEP>>");
    bgi::setcolor(bgi::WHITE);
    bgi::line(320, 80, 320, 440);
    terminal::presentFramebuffer();
    terminal::writeTerminal("<<CLOSING>>");
    bgi::closegraph();
    return 0;
}

TEST(ConsoleTerminal, PicturesPassThroughTmuxWhenItAllows) {
    const std::string folder = fakeTmuxFolder();
    ASSERT_FALSE(folder.empty());
    const ChildRun run = runOnPty([&] { return tmuxPictureSession(folder); });
    std::remove((folder + "/tmux").c_str());
    ::rmdir(folder.c_str());
    ASSERT_FALSE(run.timedOut) << run.output;
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;

    // The sixel image goes to the outer terminal inside the passthrough sequence, placed at the
    // pane's top-left cell there (row 3), and no sixel reaches tmux itself.
    const std::string shown = between(run.output, "<<PICTURE>>", "<<STEP>>");
    EXPECT_NE(shown.find("\x1bPtmux;\x1b\x1b"
                         "7\x1b\x1b[3;1H\x1b\x1bP"),
              std::string::npos);
    for (std::size_t at = shown.find("\x1bP"); at != std::string::npos;
         at = shown.find("\x1bP", at + 1))
        EXPECT_TRUE(shown.compare(at, 7, "\x1bPtmux;") == 0 || (at > 0 && shown[at - 1] == '\x1b'))
            << "a bare sequence at " << at;
    EXPECT_EQ(shown.find("\x1b[c"), std::string::npos); // tmux, not the terminal, was asked
    EXPECT_EQ(run.output.find("\x1b[?2;1;0S"), std::string::npos);

    // The cursor's step goes as a strip too, through the same wrapping.
    const std::string step = between(run.output, "<<STEP>>", "<<CLOSING>>");
    EXPECT_NE(step.find("\x1bPtmux;\x1b\x1b"
                        "7\x1b\x1b[3;40H\x1b\x1bP"),
              std::string::npos);
    EXPECT_EQ(step.find("\x1b[2J"), std::string::npos);

    // The unknown picture mode is said once, after the terminal is given back.
    const std::string problem = "TIDEWICK_PIXELS=\"ascii\" names no picture mode";
    EXPECT_EQ(count(run.output, problem), 1);
    EXPECT_GT(run.output.find(problem), run.output.find("<<CLOSING>>"));
}

// The user's locale gives the terminal its character set and nothing else: in a locale with
// a decimal comma the chart's scale and its printout would read "87,5".
int localeSession() {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    terminal::TerminalSession session;
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    const std::string characters = std::setlocale(LC_CTYPE, nullptr);
    return numeric == "C" && characters != "C" ? 0 : 3;
}

TEST(ConsoleTerminal, LocaleSetsOnlyTheCharacterSet) {
    const locale_t utf8 = ::newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
    ASSERT_NE(utf8, locale_t{}) << "no C.UTF-8 locale";
    ::freelocale(utf8);
    const ChildRun run = runOnPty(localeSession);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
}

// A session whose terminal reports the pointer: once ready it waits for a report and writes
// where the pointer is ("<<POINTER col row pixelX>>", screen cells).
int pointerSession() {
    ::setenv("TERM", "xterm-256color", 1);
    terminal::TerminalSession session;
    terminal::resetMouse();
    terminal::setMouseEventMask(0x55);
    terminal::writeTerminal("<<READY>>");
    for (int tries = 0; tries < 100 && !terminal::pointerPosition().known; ++tries)
        terminal::waitForInput(100);
    const terminal::PointerPosition at = terminal::pointerPosition();
    terminal::writeTerminal("<<POINTER " + std::to_string(at.col) + " " + std::to_string(at.row) +
                            " " + std::to_string(at.pixelX) + ">>");
    return at.known ? 0 : 3;
}

void writeTo(int master, std::string_view bytes) {
    [[maybe_unused]] const auto written = ::write(master, bytes.data(), bytes.size());
}

// A terminal that has SGR pixel reports and says how large its cells are (800 x 400 pixels for
// 80 x 25 cells: 10 x 16) is asked for them: its reports then hold pixels, turned back into
// cells with the pixel kept. One without the mode keeps cell reports.
TEST(ConsoleTerminal, PixelReportsWhereTheTerminalHasThem) {
    const std::string query = "\x1b[?1016$p\x1b[c";
    struct Case {
        const char* name;
        const char* reply;
        const char* report;
        bool pixels;
        const char* pointer;
    };
    const Case cases[] = {
        {"pixels", "\x1b[?1016;2$y\x1b[?62;4c", "\x1b[<35;335;100M",  true, "<<POINTER 33 6 334>>"},
        { "cells",               "\x1b[?62;4c",    "\x1b[<35;34;7M", false,  "<<POINTER 33 6 -1>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool answered = false, reported = false;
        const ChildRun run =
            runOnPty(pointerSession, {25, 80, 800, 400}, [&](const std::string& out, int master) {
                if (!answered && out.find(query) != std::string::npos) {
                    writeTo(master, c.reply);
                    answered = true;
                }
                if (!reported && out.find("<<READY>>") != std::string::npos) {
                    writeTo(master, c.report);
                    reported = true;
                }
            });
        ASSERT_FALSE(run.timedOut) << run.output;
        EXPECT_TRUE(answered) << "the terminal was not asked";
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
        EXPECT_EQ(run.output.find("\x1b[?1016h") != std::string::npos, c.pixels);
        EXPECT_NE(run.output.find(c.pointer), std::string::npos) << run.output;
        // Given back as found: pixel reports off with the rest.
        EXPECT_NE(run.output.rfind("\x1b[?1016l"), std::string::npos);
    }
}

} // namespace
