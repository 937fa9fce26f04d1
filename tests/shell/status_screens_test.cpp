/*
 * Draws the shell's banners, status lines and information window on a headless screen and reads
 * the cells back from video memory. The banner texts are first checked as plain strings, without a
 * screen; the other tests run in a fixture that starts the headless platform and the mouse, then
 * closes leftover windows before stopping it. What is drawn depends partly on shared state
 * (current location, prediction date, printer settings), which a test sets before it calls the
 * drawing code. Input is scripted ahead of the call that waits for it, and running out of script
 * ends the wait with an exception.
 */
#include "currents/currents.h"
#include "profile/profile.h"
#include "screen_text.h"
#include "shell/shell.h"
#include "textui/textui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using shell_test::cellAt;
using shell_test::rowBytes;

const std::string Year = "1994";

// Latitude and longitude hold degrees times 100 plus minutes, so 4327 is shown as 43 degrees 27
// minutes. The dot and blanks around the place name are deliberate: the banner must show the bare
// name.
locations::CurrentLocation portsmouth() {
    locations::CurrentLocation location;
    location.placeName = ".   Portsmouth  ";
    location.areaName = "Seacoast";
    location.latitude = 4327;
    location.longitude = 7113;
    location.timeZone = 5;
    return location;
}

class StatusScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::startHeadless();
        textui::installMouse(0x55);
    }
    void TearDown() override {
        // A test may leave a window open, as showInformation does when its input runs out. Windows
        // are closed from the top down while the headless screen still exists; a negative
        // topWindow() means none is left.
        while (textui::topWindow() >= 0)
            textui::closeWindow(textui::topWindow());
        platform::stopHeadless();
    }
};

TEST(StatusBanners, Texts) {
    // Months count from 0 and days from 1: (1994, 2, 3) is March 3, and (1994, 11, 31) below is
    // December 31.
    const date::PredictionDate date = date::civilDate(1994, 2, 3);
    EXPECT_EQ(shell::predictionBannerText(portsmouth(), date),
              " \x10 Predictions for Portsmouth on March 3, " + Year + " \x11 ");
    locations::CurrentLocation plain = portsmouth();
    plain.placeName = "Concord";
    EXPECT_EQ(shell::predictionBannerText(plain, date::civilDate(1994, 11, 31)),
              " \x10 Predictions for Concord on December 31, " + Year + " \x11 ");
    // The literals are split after \xF8, the degree sign of code page 437, because a hex escape
    // would otherwise take in the digits that follow it.
    EXPECT_EQ(shell::locatedBannerText(portsmouth()), " Located 43\xF8"
                                                      "27' N, 71\xF8"
                                                      "13' W; Time Zone 5 ");
    locations::CurrentLocation north = portsmouth();
    // Minutes below ten keep two digits: 4503 gives 03, not 3.
    north.latitude = 4503;
    north.longitude = 7105;
    EXPECT_EQ(shell::locatedBannerText(north), " Located 45\xF8"
                                               "03' N, 71\xF8"
                                               "05' W; Time Zone 5 ");
    EXPECT_EQ(shell::areaBannerText(portsmouth(), locations::builtInDatabase()),
              std::string(" Seacoast, ") + locations::builtInDatabase().stateName + " ");
    locations::CurrentLocation bridge = portsmouth();
    // With a current station set, the banner names that station in place of the area and state.
    bridge.currentStation = currents::findCurrentStation("PIR0705");
    EXPECT_EQ(shell::areaBannerText(bridge, locations::builtInDatabase()),
              " NOAA PIR0705: Memorial Bridge ");
}

TEST_F(StatusScreens, BannerIsCentredInItsFrame) {
    const std::string text = " A banner "; // L = 10: text at 35, frame 34 to 45
    shell::showBanner(text, 5);
    EXPECT_EQ(rowBytes(5, 35, 44), text);
    EXPECT_EQ(cellAt(5, 35).attr, shell::BannerTextAttr);
    EXPECT_EQ(rowBytes(4, 34, 45), "\xD5" + std::string(10, '\xCD') + "\xB8");
    EXPECT_EQ(rowBytes(5, 34, 34), "\xB3");
    EXPECT_EQ(rowBytes(5, 45, 45), "\xB3");
    EXPECT_EQ(rowBytes(6, 34, 45), "\xD4" + std::string(10, '\xCD') + "\xBE");
    EXPECT_EQ(cellAt(4, 34).attr, shell::BannerAttr);
    // Drawing leaves the frame's attribute current, not the one used for the text.
    EXPECT_EQ(textui::currentTextAttr(), shell::BannerAttr);
    // An odd length: L = 11 puts the text at 34 and the frame from 33 to 45.
    shell::showBanner(" B  banner ", 5);
    // With 11 characters, 69 columns are spare; half of that rounds down to 34, so the right side
    // gets the extra column.
    EXPECT_EQ(rowBytes(5, 33, 45), "\xB3 B  banner \xB3");
}

TEST_F(StatusScreens, ShorterBannerLeavesNoRemains) {
    auto video = platform::videoMemory();
    // A filler that no banner draws shows which cells were left untouched.
    for (auto& cell : video)
        cell = {'#', 0x07};
    // These 45 characters are framed from column 16 to 62, while the 7 of the next banner are
    // framed from 35 to 43. Columns 1 to 30 can therefore be blank only if the second call wipes
    // the rows beyond its own frame.
    shell::showBanner(" a much longer banner text than the next one ", 2);
    shell::showBanner(" short ", 2);
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cellAt(row, 0).ch, '#') << "column 0 (the main frame) is kept";
        EXPECT_EQ(cellAt(row, 79).ch, '#');
        EXPECT_EQ(rowBytes(row, 1, 30), std::string(30, ' '));
        EXPECT_EQ(cellAt(row, 1).attr, shell::BannerAttr);
    }
    EXPECT_EQ(rowBytes(2, 36, 42), " short ");
}

TEST_F(StatusScreens, OverlongBannerIsCutToKeepItsFrameOnTheScreen) {
    auto video = platform::videoMemory();
    for (auto& cell : video)
        cell = {'#', 0x07};
    std::string text;
    // Cycling letters make a cut at the wrong end, or a shifted text, visible in the comparison.
    for (int i = 0; i < 80; ++i)
        text += static_cast<char>('A' + i % 26);
    shell::showBanner(text, 2);
    // Columns 2 to 77 hold 76 characters, so the limit has to be 76: with the frame at 1 and 78,
    // columns 0 and 79 stay free.
    EXPECT_EQ(rowBytes(2, 2, 77), text.substr(0, shell::BannerMaxLength));
    EXPECT_EQ(rowBytes(2, 1, 1), "\xB3");
    EXPECT_EQ(rowBytes(2, 78, 78), "\xB3");
    EXPECT_EQ(rowBytes(1, 1, 1), "\xD5");
    EXPECT_EQ(rowBytes(3, 78, 78), "\xBE");
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cellAt(row, 0).ch, '#');
        EXPECT_EQ(cellAt(row, 79).ch, '#');
    }
}

TEST_F(StatusScreens, StatusLinesAndCorners) {
    // showStatusLines takes no arguments; place and date reach it through these shared objects, so
    // both are set first.
    locations::currentLocation() = portsmouth();
    date::predictionDate() = date::civilDate(1994, 2, 3);
    shell::showStatusLines();
    const std::string prediction =
        " \x10 Predictions for Portsmouth on March 3, " + Year + " \x11 ";
    // The text has 49 characters, so it starts at (80 - 49) / 2 = 15 and ends at column 63.
    const int left = (80 - static_cast<int>(prediction.size())) / 2;
    EXPECT_EQ(rowBytes(2, left, left + static_cast<int>(prediction.size()) - 1), prediction);
    EXPECT_NE(rowBytes(5, 0, 79).find(" Seacoast, "), std::string::npos);
    EXPECT_NE(rowBytes(22, 0, 79).find("Time Zone 5"), std::string::npos);
    EXPECT_EQ(rowBytes(22, 2, 9), "Version:");
    EXPECT_EQ(cellAt(22, 2).attr, shell::CornerLabelAttr);
    const std::string state = locations::builtInDatabase().stateName;
    // The name starts at column 2, so its last column is 2 + size - 1.
    EXPECT_EQ(rowBytes(23, 2, 1 + static_cast<int>(state.size())), state);
    EXPECT_EQ(cellAt(23, 2).attr, shell::CornerValueAttr);
    EXPECT_EQ(rowBytes(22, 70, 77), "Release:");
    EXPECT_EQ(rowBytes(23, 72, 74), "'H'");
    EXPECT_EQ(cellAt(23, 72).attr, shell::CornerValueAttr);
}

TEST_F(StatusScreens, PrinterBannerOnRow19) {
    // Settings are shared by the whole process; resetting them makes the expected text that of the
    // defaults, whatever ran before.
    printing::printerSettings() = {};
    shell::programParts(profile::ProfileFileName, tides::HeightUnit::Feet).showPrinterLine();
    const std::string text = " \x10 Printer output styled for Epson MX-80 \xAF LPT1 \x11 ";
    const int left = (80 - static_cast<int>(text.size())) / 2;
    EXPECT_EQ(rowBytes(19, left, left + static_cast<int>(text.size()) - 1), text);
    EXPECT_EQ(cellAt(19, left).attr, shell::BannerTextAttr);
    EXPECT_EQ(cellAt(18, left - 1).ch, 0xD5); // the banner's frame from row 18 to row 20
    EXPECT_EQ(cellAt(20, left - 1).ch, 0xD4);
}

TEST_F(StatusScreens, InformationShowsItsTextAndClosesOnKeyOrClick) {
    auto video = platform::videoMemory();
    for (auto& cell : video)
        cell = {'.', 0x1E};
    // The cells are copied because video looks at the live screen, which the window is about to
    // overwrite.
    const std::vector<platform::Cell> before(video.begin(), video.end());
    // With nothing scripted, the wait for a key or click throws after drawing. The window stays
    // open, so its cells can be inspected before it is closed below.
    EXPECT_THROW(shell::showInformation(), platform::HeadlessInputExhausted);
    // One line a row from row 2, column 2, each padded with the window's blanks to column 77.
    for (std::size_t i = 0; i < shell::InformationLines.size(); ++i) {
        SCOPED_TRACE(i);
        std::string line(shell::InformationLines[i]);
        // Columns 2 to 77 are 76 cells wide.
        line.resize(76, ' ');
        EXPECT_EQ(rowBytes(2 + static_cast<int>(i), 2, 77), line);
    }
    const int after = 2 + static_cast<int>(shell::InformationLines.size());
    EXPECT_EQ(rowBytes(after, 2, 77), std::string(76, ' '));
    // A single frame from (1, 1) to (23, 78) and no shadow beyond it.
    EXPECT_EQ(cellAt(1, 1).ch, 0xDA);
    EXPECT_EQ(cellAt(23, 78).ch, 0xD9);
    // The filler's attribute survives just below and to the right of the frame, where a shadow
    // would have changed it.
    EXPECT_EQ(cellAt(24, 10).attr, 0x1E);
    EXPECT_EQ(cellAt(12, 79).attr, 0x1E);
    EXPECT_EQ(cellAt(2, 2).attr, shell::InformationAttr);
    EXPECT_NE(rowBytes(23, 1, 78).find(std::string(shell::InformationPrompt)), std::string::npos);
    textui::closeWindow(textui::topWindow());

    struct Way {
        const char* name;
        void (*script)();
    };
    const Way ways[] = {
        {        "key",[] { platform::scriptText(" "); }},
        { "left click",
         [] {
         platform::scriptMouse({platform::mouse::LeftReleased, 0, 8, 8});
         }                        },
        {"right click",
         [] {
         platform::scriptMouse({platform::mouse::RightReleased, 0, 8, 8});
         }                        },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The input has to be queued before the call, since showInformation does not return until
        // something closes it.
        way.script();
        shell::showInformation();
        EXPECT_EQ(textui::openWindowCount(), 0);
        // Closing must restore characters and attributes alike, so the whole screen is compared
        // with the copy.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), video.begin()));
    }
    // A move alone does not close it.
    platform::scriptMouse({platform::mouse::Moved, 0, 80, 80}, {200, 0});
    EXPECT_THROW(shell::showInformation(), platform::HeadlessInputExhausted);
}

} // namespace
