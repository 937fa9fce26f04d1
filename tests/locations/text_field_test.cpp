#include "headless_ui.h"

#include <array>
#include <string>

namespace {

using namespace testing_ui;
namespace scan = platform::scan;

class TextField : public HeadlessUi {
  protected:
    void SetUp() override {
        HeadlessUi::SetUp();
        window = textui::openWindow(11, 10, 13, 70, textui::frame::DoubleAcross);
    }
    void TearDown() override {
        textui::closeWindow(window);
        HeadlessUi::TearDown();
    }

    // Edits a 20-cell field at inside (0, 32) from initial with the scripted keys.
    std::string edit(std::string_view initial, int* result = nullptr) {
        std::array<char, 21> text{};
        const int r = locations::editTextField(window, 0, 32, 20, text.data(), initial);
        if (result)
            *result = r;
        return text.data();
    }
    // The field's cells on screen.
    std::string shown() const {
        const auto& w = *textui::findWindow(window);
        std::string cells;
        for (int i = 0; i < 20; ++i)
            cells += static_cast<char>(cellAt(w.top + 1, w.left + 1 + 32 + i).ch);
        return cells;
    }

    int window = -1;
};

TEST_F(TextField, TypingReplacesTheInitialTextOnlyAsFirstKey) {
    int result = -1;
    platform::scriptText("\r");
    EXPECT_EQ(edit("....................", &result), "....................");
    EXPECT_EQ(result, 0);

    platform::scriptText("Camp\r");
    EXPECT_EQ(edit("...................."), "Camp");
    EXPECT_EQ(shown(), "Camp................");

    // An arrow first keeps the text; characters then overwrite from there.
    platform::scriptExtended(scan::Right);
    platform::scriptText("Z\r");
    EXPECT_EQ(edit("Camp"), "CZmp");
}

TEST_F(TextField, EditingKeys) {
    // Camp, Left twice, Del: Cap. Alt-D brings the initial text back.
    platform::scriptText("Camp");
    platform::scriptExtended(scan::Left);
    platform::scriptExtended(scan::Left);
    platform::scriptExtended(scan::Del);
    platform::scriptText("\r");
    EXPECT_EQ(edit("...................."), "Cap");
    EXPECT_EQ(shown(), "Cap.................");

    platform::scriptText("Camp");
    platform::scriptExtended(scan::AltD);
    platform::scriptText("\r");
    EXPECT_EQ(edit("Old name"), "Old name");
    EXPECT_EQ(shown(), "Old name............");

    platform::scriptExtended(scan::AltX);
    platform::scriptText("New\r");
    EXPECT_EQ(edit("Old name"), "New");

    // Backspace only at the end of the text.
    const int bells = platform::bellCount();
    platform::scriptText("Cabin");
    platform::scriptExtended(scan::Left);
    platform::scriptText("\b");
    platform::scriptExtended(scan::Right);
    platform::scriptText("\b\r");
    EXPECT_EQ(edit("x"), "Cabi");
    EXPECT_EQ(platform::bellCount(), bells + 1);
}

TEST_F(TextField, FullFieldAndInsertMode) {
    const std::string full = "ABCDEFGHIJKLMNOPQRST";
    // Insert at position 0 of a full field: the 20th character is lost.
    platform::scriptExtended(scan::Ins);
    platform::scriptText("x\r");
    EXPECT_EQ(edit(full), "xABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(shown(), "xABCDEFGHIJKLMNOPQRS");

    // At the end of a full field a character only sounds the refusal tone.
    const int bells = platform::bellCount();
    for (int i = 0; i < 20; ++i)
        platform::scriptExtended(scan::Right);
    platform::scriptText("x\r");
    EXPECT_EQ(edit(full), full);
    EXPECT_EQ(platform::bellCount(), bells + 1);

    platform::scriptText("123456789012345678901\r");
    EXPECT_EQ(edit(""), "12345678901234567890");
    EXPECT_EQ(platform::bellCount(), bells + 2);
}

TEST_F(TextField, BackspaceFirstAndTheWaysOut) {
    const int bells = platform::bellCount();
    int result = -1;
    platform::scriptText("\b\r");
    EXPECT_EQ(edit("....................", &result), "");
    EXPECT_EQ(platform::bellCount(), bells + 1);
    EXPECT_EQ(shown(), "....................");

    platform::scriptText("Cam\x1b");
    EXPECT_EQ(edit("x", &result), "Cam"); // the destination gets the text on Esc too
    EXPECT_EQ(result, 27);

    platform::scriptText("Ca");
    platform::scriptExtended(scan::Down);
    EXPECT_EQ(edit("x", &result), "Ca");
    EXPECT_EQ(result, scan::Down);

    platform::scriptText("\x01");       // a control key is refused
    platform::scriptExtended(scan::F1); // an extended key that is not an exit is ignored
    platform::scriptText("\r");
    EXPECT_EQ(edit("Keep", &result), "Keep");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(platform::bellCount(), bells + 2);
}

TEST_F(TextField, MessageBoxReturnsTheKey) {
    platform::scriptText("n");
    const std::string message = "Care to add another? Y/n:";
    const textui::KeyPress key = locations::showMessageBox(message);
    EXPECT_EQ(key.code, 'n');
    EXPECT_FALSE(key.extended);

    platform::scriptText("");
    ASSERT_TRUE(waitsForInput([&] { locations::showMessageBox(message); }));
    // Rows 11-13 from column (76 - L) / 2, the message at the start of the inside.
    const int left = (76 - static_cast<int>(message.size())) / 2;
    std::string shownText;
    for (std::size_t i = 0; i < message.size(); ++i)
        shownText += static_cast<char>(cellAt(12, left + 1 + static_cast<int>(i)).ch);
    EXPECT_EQ(shownText, message);
    textui::closeShadowWindow(textui::topWindow());
}

} // namespace
