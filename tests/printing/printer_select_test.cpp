// Choosing the printer and port on the headless screen, the banner and the readiness messages.

#include "date/date.h"
#include "graphics/graphics.h"
#include "platform/printer_port.h"
#include "printing/printing.h"
#include "terminal/headless.h"
#include "tests/support/absent_parallel_port.h"
#include "textui/textui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Right = 77, Left = 75, Down = 80;

std::uint8_t attrAt(int row, int col) {
    return platform::videoMemory()[static_cast<std::size_t>(row * 80 + col)].attr;
}

std::string rowBytes(int row, int left, int right) {
    std::string text;
    for (int col = left; col <= right; ++col)
        text +=
            static_cast<char>(platform::videoMemory()[static_cast<std::size_t>(row * 80 + col)].ch);
    return text;
}

class PrinterSelection : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::startHeadless(true);
        textui::currentTextAttr() = 0x07;
        textui::currentFrameAttr() = 0x07;
        textui::setPickColours(0x1F, 0x71, 0x31);
        printing::printerSettings() = {};
        date::predictionDate() = date::civilDate(1994, 2, 3); // 3 March
    }
    void TearDown() override {
        for (int list = 0; list < textui::MaxPickLists; ++list)
            textui::closePickList(list);
        while (textui::topWindow() != -1)
            textui::closeWindow(textui::topWindow());
        platform::stopHeadless();
        printing::printerSettings() = {};
    }
    static void key(int code) {
        platform::scriptKeys(std::vector{
            platform::KeyPress{code, false}
        });
    }
    static void arrow(int scan) { platform::scriptExtended(scan); }
    // Runs the dialogue until the script runs out; true when it was still waiting for a key.
    static bool runUntilInputEnds() {
        try {
            printing::selectPrinter(date::monthOf(date::predictionDate()) - 1,
                                    date::dayOf(date::predictionDate()));
        } catch (const platform::HeadlessInputExhausted&) {
            return true;
        }
        return false;
    }
    static int openLists() {
        int n = 0;
        for (int list = 0; list < textui::MaxPickLists; ++list)
            n += textui::findPickList(list) != nullptr;
        return n;
    }
};

TEST_F(PrinterSelection, FirstPageLayoutAndArrows) {
    EXPECT_TRUE(runUntilInputEnds());
    EXPECT_EQ(rowBytes(1, 1, 29), " A. AMT Office Printer       ");
    EXPECT_EQ(rowBytes(22, 1, 29), " V. C. Itoh Prowriter II     ");
    EXPECT_NE(rowBytes(0, 0, 30).find("\xB4 'Enter' Keeps 'ESC' Exits \xC3"), std::string::npos);
    // The arrows stand in the blanks around "More".
    EXPECT_EQ(rowBytes(23, 11, 20), "\x1B More \x1A \xC4");
    EXPECT_EQ(rowBytes(23, 11, 11), "\x1B");
    EXPECT_EQ(attrAt(23, 11), 0x6F) << "no page on the left";
    EXPECT_EQ(rowBytes(23, 18, 18), "\x1A");
    EXPECT_EQ(attrAt(23, 18), 0xEE);
}

TEST_F(PrinterSelection, ChoosingTheLaserJetOnCom1) {
    arrow(Right);
    arrow(Right);
    key('m'); // item 12 of page 2
    key('E'); // COM1
    EXPECT_FALSE(runUntilInputEnds());
    EXPECT_EQ(printing::printerSettings().printerIndex, 56);
    EXPECT_EQ(printing::printerSettings().portName, "COM1");
    EXPECT_EQ(textui::openWindowCount(), 0);
    EXPECT_EQ(printing::printerBannerText(),
              " \x10 Printer output styled for HP LaserJet \xAF COM1 \x11 ");
}

TEST_F(PrinterSelection, PortListOfTheDayAndEscBackToTheSameName) {
    arrow(Down);
    arrow(Down);
    arrow(Down);
    key(13); // Alps ALQ300
    EXPECT_TRUE(runUntilInputEnds());
    // The port list, on top.
    EXPECT_NE(rowBytes(4, 23, 50).find("\xB4"
                                       "Connect to\xC3"),
              std::string::npos);
    EXPECT_EQ(rowBytes(5, 24, 31), " A. LPT1");
    EXPECT_EQ(rowBytes(14, 24, 36), " J. F0303.DAT");
    EXPECT_NE(rowBytes(15, 23, 50)
                  .find("\xB4"
                        "ESC Aborts\xC3"),
              std::string::npos);
    EXPECT_EQ(openLists(), 2);
    TearDown();
    SetUp();

    arrow(Down);
    arrow(Down);
    arrow(Down);
    key(13);
    key(27); // leaves the port list
    EXPECT_TRUE(runUntilInputEnds());
    EXPECT_EQ(openLists(), 1);
    EXPECT_EQ(attrAt(4, 5), 0x31) << "the same name highlighted";
    EXPECT_EQ(printing::printerSettings().printerIndex, 46);
    EXPECT_EQ(printing::printerSettings().portName, "LPT1");
}

TEST_F(PrinterSelection, SixOverlappingPages) {
    for (int i = 0; i < 6; ++i) // the sixth press does nothing
        arrow(Right);
    EXPECT_TRUE(runUntilInputEnds());
    EXPECT_EQ(openLists(), 6);
    EXPECT_EQ(rowBytes(14, 46, 74), " N. Toshiba PageLaser 12     ");
    EXPECT_EQ(rowBytes(15, 56, 65), "\x1B More \x1A \xC4");
    EXPECT_EQ(attrAt(15, 45 + 11), 0xEE);
    EXPECT_EQ(attrAt(15, 45 + 18), 0x6F) << "no page on the right";
    // The page underneath shows through on the left.
    EXPECT_EQ(rowBytes(22, 37, 44), " V. Star"); // Star Micronix Radix 10 of page 4
    TearDown();
    SetUp();

    // Left goes back a page; Left on page 0 does nothing; Esc closes everything.
    arrow(Right);
    arrow(Right);
    arrow(Left);
    arrow(Left);
    arrow(Left);
    EXPECT_TRUE(runUntilInputEnds());
    EXPECT_EQ(openLists(), 1);
    TearDown();
    SetUp();
    arrow(Right);
    arrow(Right);
    key(27);
    EXPECT_FALSE(runUntilInputEnds());
    EXPECT_EQ(textui::openWindowCount(), 0);
    EXPECT_EQ(printing::printerSettings().printerIndex, 46);
}

// A click on a page underneath, where it shows left of the pages on top, goes back to it and
// takes the printer as its letter would; the port list follows. Off every page it is Esc.
TEST_F(PrinterSelection, AClickOnAPageUnderneathTakesItsPrinter) {
    using platform::PointerAction;
    textui::installMouse(0x55);
    struct Case {
        const char* name;
        int row; // page 0 shows at columns 1-8, page 1 at 10-17 under page 2
        int col;
        int port; // the port's letter
        int printer;
        const char* portName;
    };
    const Case cases[] = {
        {"page 0's C", 3,  4, 'e',  2, "COM1"},
        {"page 1's B", 2, 12, 'a', 23, "LPT1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printing::printerSettings() = {};
        arrow(Right);
        arrow(Right);
        platform::scriptPointer(PointerAction::LeftClick, c.row, c.col);
        key(c.port);
        EXPECT_FALSE(runUntilInputEnds());
        EXPECT_EQ(printing::printerSettings().printerIndex, c.printer);
        EXPECT_EQ(printing::printerSettings().portName, c.portName);
        EXPECT_EQ(textui::openWindowCount(), 0);
    }
    printing::printerSettings() = {};
    const int before = printing::printerSettings().printerIndex;
    arrow(Right);
    platform::scriptPointer(PointerAction::LeftClick, 24, 79);
    EXPECT_FALSE(runUntilInputEnds());
    EXPECT_EQ(printing::printerSettings().printerIndex, before);
    EXPECT_EQ(textui::openWindowCount(), 0);
}

TEST(PrinterBanner, DefaultSettingsOnRow19) {
    printing::printerSettings() = {};
    std::string shown;
    int row = 0;
    printing::showPrinterLine([&](std::string_view text, int r) {
        shown = std::string(text);
        row = r;
    });
    EXPECT_EQ(shown, " \x10 Printer output styled for Epson MX-80 \xAF LPT1 \x11 ");
    EXPECT_EQ(row, 19);
}

TEST(FilePortName, MonthAndStartDay) {
    EXPECT_EQ(printing::filePortName(0, 15), "F0115.DAT");
    EXPECT_EQ(printing::filePortName(2, 3), "F0303.DAT");
    EXPECT_EQ(printing::filePortName(11, 31), "F1231.DAT");
}

TEST(PrinterStatus, FiveOutcomesOfTheStatusByte) {
    struct Case {
        std::uint8_t status;
        std::string_view message; // empty: ready
    };
    constexpr Case cases[] = {
        {0x90,                          ""}, // selected, not busy
        {0x96,                          ""}, // bits 1 and 2 do not count
        {0xD0,    printing::OffLineMessage}, // acknowledge as well
        {0x00,    printing::OffLineMessage}, // nothing at all
        {0x30,    printing::OffLineMessage}, // paper bit without time-out or error
        {0x89,    printing::OffLineMessage}, // not busy with an error
        {0x08,  printing::NotOnLineMessage}, // error, not selected
        {0x11,  printing::NotOnLineMessage}, // time-out, selected
        {0x28, printing::OutOfPaperMessage}, // error with the paper bit
        {0x31, printing::OutOfPaperMessage}, // time-out with the paper bit
        {0x48,    printing::IoErrorMessage}, // error with acknowledge
        {0x59,    printing::IoErrorMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        const printing::ReadinessResult readiness = printing::statusMessage(c.status);
        if (c.message.empty())
            EXPECT_TRUE(readiness.ok());
        else
            EXPECT_EQ(readiness.message, c.message);
    }
}

TEST(PrinterStatus, SerialAndFilePortsAreNotChecked) {
    for (std::string port : {"COM1", "COM2", "COM4", "F0303.DAT", "LPT4"}) {
        SCOPED_TRACE(port);
        printing::printerSettings().portName = port;
        EXPECT_TRUE(printing::checkPrinterStatus().ok());
    }
    printing::printerSettings() = {};
}

} // namespace

namespace {

class ChartPrinting : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::startHeadless(true);
        old_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("tidewick-chart-print-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        if (platform::graphicsOpen())
            platform::bgi::closegraph();
        platform::setAdapterOverride(std::nullopt);
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
        platform::stopHeadless();
        printing::printerSettings() = {};
    }
    // A graphics screen to print, as the chart leaves it open.
    static void openScreen() {
        using namespace platform::bgi;
        platform::setAdapterOverride(platform::Adapter::Vga);
        ASSERT_GE(registerfarbgidriver(LinkedDriver::EgaVga), 0);
        int driver = DETECT;
        int mode = 0;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
    }
    std::vector<std::string> shown;
    std::function<void(std::string_view)> status = [this](std::string_view t) {
        shown.emplace_back(t);
    };
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

TEST_F(ChartPrinting, ReadyPortPrintsAtOnce) {
    printing::printerSettings().portName = "COM3"; // not checked
    EXPECT_TRUE(printing::printChart(status, "done", 5, 21));
    // No readiness message: what became of the job, then the completion text.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].starts_with("Printed to COM3") || shown[0].starts_with("Not printed: "))
        << shown[0];
    EXPECT_EQ(shown[1], "done");
}

// A file port chosen on 21 June prints the chart of 4 July to F0704.DAT; the settings keep the
// name chosen. A key typed during the report ends it and stays for the chart.
TEST_F(ChartPrinting, FilePortTakesTheChartsDateAndSaysWhereItWrote) {
    openScreen();
    printing::printerSettings().portName = "F0621.DAT";
    platform::scriptText("x");
    EXPECT_TRUE(printing::printChart(status, "done", 6, 4));
    EXPECT_TRUE(std::filesystem::is_regular_file("F0704.DAT"));
    EXPECT_FALSE(std::filesystem::exists("F0621.DAT"));
    EXPECT_EQ(printing::printerSettings().portName, "F0621.DAT");
    EXPECT_EQ(shown, (std::vector<std::string>{"Printed to F0704.DAT", "done"}));
    EXPECT_EQ(platform::readKeyPress().code, 'x');
}

TEST_F(ChartPrinting, AFailedFileJobSaysWhyAndTheChartStays) {
    openScreen();
    std::filesystem::create_directory("F1225.DAT");
    printing::printerSettings().portName = "F1225.DAT";
    EXPECT_TRUE(printing::printChart(status, "done", 11, 25));
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Not printed: cannot create F1225.DAT: Is a directory", "done"}));
}

TEST_F(ChartPrinting, PrinterOffBlinksThenPRetriesAndOtherKeysLeave) {
    const int port = test_support::absentParallelPort();
    ASSERT_NE(port, 0) << "every parallel port (LPT1-LPT3) has a printer here: none is off";
    printing::printerSettings().portName = "LPT" + std::to_string(port);
    platform::scriptText("pq");
    EXPECT_FALSE(printing::printChart(status, "done", 5, 21));
    std::vector<std::string> once;
    for (int i = 0; i < 5; ++i) {
        once.emplace_back(" ");
        once.emplace_back(printing::OffLineMessage);
    }
    once.emplace_back("Please correct and try again.");
    once.emplace_back("done");
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(shown, twice);

    shown.clear();
    platform::scriptExtended(Down);
    EXPECT_FALSE(printing::printChart(status, "done", 5, 21));
    EXPECT_EQ(shown, once);

    // A click answers as a key other than P does; a movement is no answer.
    textui::installMouse(0x55);
    shown.clear();
    platform::scriptPointer(platform::PointerAction::Move, 3, 4);
    platform::scriptPointer(platform::PointerAction::WheelDown, 3, 4);
    platform::scriptPointer(platform::PointerAction::LeftClick, 3, 4);
    EXPECT_FALSE(printing::printChart(status, "done", 5, 21));
    EXPECT_EQ(shown, once);
    EXPECT_EQ(platform::scriptedItemsLeft(), 0);
}

} // namespace
