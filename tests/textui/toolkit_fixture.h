#pragma once
// A fresh headless screen per test, with the toolkit's attributes back at their start values
// and no window left open afterwards.

#include "terminal/headless.h"
#include "textui/textui.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace toolkit_test {

inline textui::Cell cellAt(int row, int col) {
    return terminal::videoMemory()[static_cast<std::size_t>(row * textui::ScreenColumns + col)];
}

inline std::vector<textui::Cell> screenCells() {
    const auto video = terminal::videoMemory();
    return {video.begin(), video.end()};
}

inline std::pair<int, int> cursor() {
    int row = 0;
    int col = 0;
    textui::readCursor(row, col);
    return {row, col};
}

// The characters of a row segment as bytes (code page 437).
inline std::string rowBytes(int row, int left, int right) {
    std::string text;
    for (int col = left; col <= right; ++col)
        text += static_cast<char>(cellAt(row, col).ch);
    return text;
}

// Fills the screen with a pattern that differs in every cell nearby, so that a misplaced
// copy shows.
inline void fillBackground() {
    auto video = terminal::videoMemory();
    for (std::size_t i = 0; i < video.size(); ++i)
        video[i] = {static_cast<std::uint8_t>('a' + i % 26), static_cast<std::uint8_t>(i % 7 + 1)};
}

class Toolkit : public ::testing::Test {
  protected:
    void SetUp() override { startScreen(true); }
    void TearDown() override {
        EXPECT_EQ(textui::openWindowCount(), 0) << "a test left a window open";
        // Clean up after a failed test so that the next one starts with an empty stack.
        for (int list = 0; list < textui::MaxPickLists; ++list)
            textui::closePickList(list);
        while (textui::topWindow() != -1)
            textui::closeWindow(textui::topWindow());
        terminal::stopHeadless();
    }
    static void startScreen(bool colour) {
        terminal::startHeadless(colour);
        textui::currentTextAttr() = 0x07;
        textui::currentFrameAttr() = 0x07;
        textui::setPickColours(0x1F, 0x71, 0x31);
        textui::installMouse(0x55);
    }
};

} // namespace toolkit_test
