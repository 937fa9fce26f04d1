// Program entry: checks for a terminal, takes it over for the run and gives it back.

#include "platform/console.h"

#include <cstdio>
#include <string>

namespace {

// A console check until the program's own screens exist: a frame, the last key, Esc leaves.
void runConsoleCheck() {
    auto video = platform::videoMemory();
    auto put = [&video](int row, int col, const std::string& text, std::uint8_t attr) {
        for (char c : text)
            video[static_cast<std::size_t>(row * platform::ScreenColumns + col++)] = {
                static_cast<std::uint8_t>(c), attr};
    };
    for (auto& cell : video)
        cell = {' ', 0x1E};
    put(0, 0, "\xC9" + std::string(78, '\xCD') + "\xBB", 0x1E);
    for (int row = 1; row < 24; ++row) {
        put(row, 0, "\xBA", 0x1E);
        put(row, 79, "\xBA", 0x1E);
    }
    put(24, 0, "\xC8" + std::string(78, '\xCD') + "\xBC", 0x1E);
    put(2, 30, "Tidewick console check", 0x1F);
    put(4, 30, "Press Esc to leave", 0x1E);
    platform::setCursorScanLines(0x20, 0);
    for (;;) {
        const platform::KeyPress key = platform::readKeyPress();
        if (key.code == 27 && !key.extended)
            return;
        put(6, 30,
            "Last key: " + std::to_string(key.code) + (key.extended ? " extended" : "") +
                "          ",
            0x1E);
    }
}

} // namespace

int main() {
    if (!platform::haveTerminal()) {
        std::fputs("tidewick: standard input and output must be a terminal\n", stderr);
        return 2;
    }
    int signal = 0;
    {
        platform::TerminalSession session;
        try {
            runConsoleCheck();
        } catch (const platform::Quit&) {
        }
        signal = session.quitSignal();
    }
    return signal != 0 ? 128 + signal : 0;
}
