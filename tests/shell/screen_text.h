#pragma once
// Reading back what the shell drew on the headless screen.

#include "terminal/headless.h"
#include "textui/textui.h"

#include <cstddef>
#include <string>

namespace shell_test {

inline textui::Cell cellAt(int row, int col) {
    return terminal::videoMemory()[static_cast<std::size_t>(row * textui::ScreenColumns + col)];
}

// The characters of a row segment as bytes (code page 437).
inline std::string rowBytes(int row, int left, int right) {
    std::string text;
    for (int col = left; col <= right; ++col)
        text += static_cast<char>(cellAt(row, col).ch);
    return text;
}

} // namespace shell_test
