// The terminal backend on ncursesw: the cells go out through curses (only the changed ones,
// once per batch), the input bytes are read from standard input and decoded here, so that
// keys, mouse reports and replies to queries share one path.

#include "terminal/terminal.h"

#include "graphics/cp437.h"
#include "platform/file_writer.h"
#include "terminal/detail/console_device.h"
#include "terminal/detail/console_input.h"
#include "terminal/detail/console_look.h"
#include "terminal/detail/console_terminal.h"
#include "terminal/detail/console_view.h"

#include <curses.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace terminal::detail {
namespace {

// How long an unfinished escape sequence may wait for its rest before the bytes are taken
// as they are (a lone ESC is then the Esc key).
constexpr int EscapeDelayMs = 30;
// Ctrl-Z, which raw mode passes on as a byte instead of stopping the program.
constexpr char SuspendByte = '\x1a';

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
        if (mouse_) {
            platform::writeAll(STDOUT_FILENO, MouseOn);
            askForPixelReports();
        }
    }

    ~TerminalBackend() override {
        if (mouse_)
            platform::writeAll(STDOUT_FILENO, MouseOff);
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
        const bool hidden = (dev.cursorStart & 0x20) != 0 || dev.cursorRow < 0 ||
                            dev.cursorRow >= ScreenRows || dev.cursorCol < 0 ||
                            dev.cursorCol >= ScreenColumns;
        const ScreenView view = screenViewFor(LINES, COLS, dev.video, hidden ? -1 : dev.cursorRow);
        if (!(view == view_)) {
            view_ = view;
            erase();
            shownValid_ = false;
            marginValid_ = false;
        }
        const bool margin = paintMargin(dev);
        const bool changed = paintCells(dev);
        // The cursor shows only on a row of the view.
        const bool invisible =
            hidden || dev.cursorRow < view.firstRow || dev.cursorRow >= view.firstRow + view.rows;
        const int visibility = invisible ? 0 : (dev.cursorEnd - dev.cursorStart >= 3 ? 2 : 1);
        if (!invisible)
            move(view.top + dev.cursorRow - view.firstRow, view.left + dev.cursorCol);
        showCursor(visibility);
        if (margin || changed || !invisible || visibility == 0)
            refresh();
    }

    void invalidate() override {
        shownValid_ = false;
        marginValid_ = false;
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
            const bool pending = dev.quitRequested || !dev.keys.empty() ||
                                 dev.mouse.recorded.conditionMask != 0 || dev.mouse.wheelSteps != 0;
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

    void write(const std::string& bytes) override { platform::writeAll(STDOUT_FILENO, bytes); }

    std::string query(const std::string& request, char terminator, int timeoutMs) override {
        platform::writeAll(STDOUT_FILENO, request);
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
    bool tooSmall() const { return LINES < MinimumTerminalRows || COLS < ScreenColumns; }

    // Draws the cells of the view that differ from what the terminal shows; true when any did.
    bool paintCells(const Device& dev) {
        bool changed = false;
        for (int row = view_.firstRow; row < view_.firstRow + view_.rows; ++row)
            for (int col = 0; col < ScreenColumns; ++col) {
                const auto i = static_cast<std::size_t>(row * ScreenColumns + col);
                if (shownValid_ && shown_[i] == dev.video[i])
                    continue;
                drawCell(view_.top + row - view_.firstRow, view_.left + col, dev.video[i]);
                shown_[i] = dev.video[i];
                changed = true;
            }
        shownValid_ = true;
        return changed;
    }

    // Fills what the screen leaves of a larger terminal with blanks in the background colour of
    // the screen's frame (its top-left corner); true when anything was drawn.
    bool paintMargin(const Device& dev) {
        const std::uint8_t attr = static_cast<std::uint8_t>((dev.video[0].attr & 0x70) | 0x07);
        if (marginValid_ && attr == marginAttr_)
            return false;
        marginValid_ = true;
        marginAttr_ = attr;
        bool drawn = false;
        for (int row = 0; row < LINES; ++row)
            for (int col = 0; col < COLS; ++col) {
                const bool inside = row >= view_.top && row < view_.top + view_.rows &&
                                    col >= view_.left && col < view_.left + ScreenColumns;
                if (!inside) {
                    drawCell(row, col, {' ', attr});
                    drawn = true;
                }
            }
        return drawn;
    }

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
        if (pixelReports_) {
            // The cells may have changed size (a new font); taking the terminal again after a
            // stop sent the cell reports' mode.
            measureCells();
            platform::writeAll(STDOUT_FILENO, PixelReportsOn);
        }
    }

    // The pixels of one terminal cell, from the window's size; false when it does not say.
    bool measureCells() {
        winsize size{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 ||
            size.ws_row == 0 || size.ws_xpixel < size.ws_col || size.ws_ypixel < size.ws_row)
            return false;
        cellWidth_ = size.ws_xpixel / size.ws_col;
        cellHeight_ = size.ws_ypixel / size.ws_row;
        return true;
    }

    // Pointer positions in pixels put the chart's cursor on the pixel column under the pointer
    // rather than the middle of its cell (8 chart columns at 80 columns). Only where the
    // terminal has the mode and says how large its cells are, so every report can be turned
    // back into cells.
    void askForPixelReports() {
        if (!measureCells())
            return;
        if (!pixelReportsRecognised(query(std::string(PixelReportsQuery), 'c', 200)))
            return;
        platform::writeAll(STDOUT_FILENO, PixelReportsOn);
        pixelReports_ = true;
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
            std::to_string(ScreenColumns) + " x " + std::to_string(MinimumTerminalRows),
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
    // cannot be enlarged must not hold the user.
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
            else if (input_.find(SuspendByte) != std::string::npos)
                suspendProgram();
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
        platform::writeAll(STDOUT_FILENO, bytes);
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
        wchar_t text[2] = {
            static_cast<wchar_t>(look.invisible ? U' ' : graphics::Cp437ToUnicode[cell.ch]), L'\0'};
        cchar_t wide{};
        setcchar(&wide, text, attributes, pair, nullptr);
        mvadd_wch(row, col, &wide);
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
            if (isSuspendKey(event) && suspendProgram()) {
                // What followed Ctrl-Z was typed as the program stopped: it is not menu input.
                input_.clear();
                return;
            }
            if (event.kind == InputEvent::Kind::Key)
                dev.keys.push_back(event.key);
            else if (event.kind == InputEvent::Kind::Mouse)
                driveMouse(dev.mouse,
                           onScreen(pixelReports_ ? inCells(event.mouse, cellWidth_, cellHeight_)
                                                  : event.mouse));
            input_.erase(0, std::max<std::size_t>(event.consumed, 1));
            inputSince_ = Clock::now();
        }
    }

    // A report in terminal cells moved to the screen's cells.
    MouseReport onScreen(MouseReport report) const {
        report.row += view_.firstRow - view_.top;
        report.col -= view_.left;
        return report;
    }

    static bool isSuspendKey(const InputEvent& event) {
        return event.kind == InputEvent::Kind::Key && !event.key.extended &&
               event.key.code == SuspendByte;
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
    bool pixelReports_ = false; // SGR reports come in pixels of cellWidth_ x cellHeight_
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    std::vector<KeySequence> sequences_;
    std::array<Cell, ScreenRows * ScreenColumns> shown_{};
    ScreenView view_;
    bool marginValid_ = false;
    std::uint8_t marginAttr_ = 0x07;
    bool shownValid_ = false;
    int cursorVisibility_ = -1;
    std::string input_;
    Clock::time_point inputSince_ = Clock::now();
};

} // namespace

std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1))
        return {};
    return value;
}

std::unique_ptr<Backend> makeTerminalBackend() {
    return std::make_unique<TerminalBackend>();
}

} // namespace terminal::detail
