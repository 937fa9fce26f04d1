// Choosing the printer model and port, the printer banner and the parallel printer's readiness.

#include "platform/printer_port.h"
#include "printing/printing.h"
#include "terminal/terminal.h"
#include "textui/textui.h"

#include <algorithm>
#include <array>
#include <vector>

namespace printing {

namespace {

// 0xB4 and 0xC3 join the titles to the single-line frame.
constexpr std::string_view PrinterListTitle = "\xB4 'Enter' Keeps 'ESC' Exits \xC3";
constexpr std::string_view PortListTitle = "\xB4"
                                           "Connect to\xC3";
constexpr std::string_view PortListFooter = "\xB4"
                                            "ESC Aborts\xC3";
constexpr std::string_view MoreText = "   More   ";
constexpr int ListFrame = textui::frame::Single;

constexpr int PageNames = 22;
constexpr int PageCount = (PrinterCount + PageNames - 1) / PageNames;
constexpr int PageShift = 9; // each page overlaps the previous one, this many columns right
constexpr int PortListRow = 4, PortListColumn = 23;

enum class PageExit { Back, Ended };

std::vector<std::string_view> pageNames(int page) {
    std::vector<std::string_view> names;
    for (int i = page * PageNames; i < std::min(PrinterCount, (page + 1) * PageNames); ++i)
        names.push_back(PrinterCatalogue[static_cast<std::size_t>(i)].name);
    return names;
}

void putArrow(int row, int col, std::uint8_t glyph, bool on) {
    textui::setCursor(row, col);
    textui::putCell(glyph, on ? textui::NeighbourArrowAttr : textui::NoNeighbourArrowAttr);
}

// One page of the printer list, with the pages right of it opened on top by the Right arrow.
// A click on a page left of it (seen where the pages overlap) goes back there as the Left
// arrows go: clicked holds it until that page takes it as its letter.
PageExit runPrinterPage(int page, int leftPage, textui::PickPoint& clicked, int month, int day) {
    const std::vector<std::string_view> names = pageNames(page);
    const int col = page * PageShift;
    const int list = textui::openPickList(0, col, PrinterListTitle, names, ListFrame);
    if (list < 0)
        return PageExit::Ended;
    textui::setLeftNeighbour(list, leftPage);
    const textui::PickList* record = textui::findPickList(list);
    textui::windowTitleBottom(record->window, MoreText);
    const int bottomRow = static_cast<int>(names.size()) + 1;
    putArrow(bottomRow, col + 11, textui::LeftArrowGlyph, page > 0);
    putArrow(bottomRow, col + 18, textui::RightArrowGlyph, page < PageCount - 1);

    PageExit exit = PageExit::Ended;
    int cursor = 0;
    int clickedItem = -1; // handed back by the pages right of this one
    for (;;) {
        textui::confinePointer(0, col, names);
        const int choice = textui::runPickList(
            list, clickedItem >= 0 ? textui::AutomaticPick + clickedItem : ~cursor);
        clickedItem = -1;
        record = textui::findPickList(list);
        if (record->current >= 0)
            cursor = record->current;
        if (choice == textui::PickEscape)
            break;
        if (choice == textui::SidewaysPick) {
            clicked = textui::clickedPick();
            exit = PageExit::Back;
            break;
        }
        if (choice == textui::SidewaysRight) {
            if (page == PageCount - 1)
                continue;
            textui::unmarkPickItem(list, cursor);
            if (runPrinterPage(page + 1, list, clicked, month, day) == PageExit::Ended)
                break;
            if (clicked.list == list) {
                clickedItem = clicked.item;
                clicked = {};
            } else if (clicked.list >= 0) {
                exit = PageExit::Back;
                break;
            }
            continue;
        }
        if (choice == textui::SidewaysLeft) {
            if (page == 0)
                continue;
            exit = PageExit::Back;
            break;
        }
        if (choice >= 0 && selectPort(page * PageNames + choice, month, day))
            break;
    }
    textui::closePickList(list);
    return exit;
}

// Shows what became of a job for a moment: until a key or a click comes (it stays for the
// chart's key loop), at most PrintReportMs.
void showReport(const std::function<void(std::string_view)>& showStatus, std::string_view text) {
    constexpr int StepMs = 50;
    showStatus(text);
    for (int waited = 0;
         waited < PrintReportMs && !platform::keyWaiting() && !platform::clickWaiting();
         waited += StepMs)
        platform::waitMilliseconds(StepMs);
}

// After a printer that was not ready, the user's answer: true for 'P' (try again); any other
// key, or a click, leaves the chart. Movements and the wheel mean nothing here.
bool retryWanted() {
    for (;;) {
        if (platform::keyWaiting()) {
            const platform::KeyPress key = platform::readKeyPress();
            return !key.extended && (key.code == 'P' || key.code == 'p');
        }
        const platform::MouseEvent event = platform::takeMouseEvent();
        if (event.conditionMask != 0 && event.conditionMask != platform::mouse::Moved)
            return false;
        platform::readWheelSteps();
        platform::waitForInput(-1);
    }
}

} // namespace

// ---- Selection -------------------------------------------------------------------------------

void selectPrinter(int month, int day) {
    textui::PickPoint clicked;
    runPrinterPage(0, -1, clicked, month, day);
}

bool selectPort(int index, int month, int day) {
    const std::string file = filePortName(month, day);
    const std::array<std::string_view, 10> ports = {"LPT1", "LPT2", "LPT3", "-", "COM1",
                                                    "COM2", "COM3", "COM4", "-", file};
    const int list =
        textui::openPickList(PortListRow, PortListColumn, PortListTitle, ports, ListFrame);
    if (list < 0)
        return false;
    textui::windowTitleBottom(textui::findPickList(list)->window, PortListFooter);
    const int choice = textui::runPickList(list, 0);
    const bool chosen = choice >= 0 && choice < static_cast<int>(ports.size());
    if (chosen) {
        printerSettings().printerIndex = index;
        printerSettings().portName = std::string(ports[static_cast<std::size_t>(choice)]);
    }
    textui::closePickList(list);
    return chosen;
}

// ---- Banner ----------------------------------------------------------------------------------

std::string printerBannerText() {
    const PrinterSettings& settings = printerSettings();
    const int index = settings.printerIndex >= 0 && settings.printerIndex < PrinterCount
                          ? settings.printerIndex
                          : DefaultPrinterIndex;
    // 16 and 17 are the pointing triangles, 175 the double angle of code page 437.
    return std::string(" \x10 Printer output styled for ") + std::string(printerName(index)) +
           " \xAF " + settings.portName + " \x11 ";
}

void showPrinterLine(const BannerDrawer& showBanner) {
    showBanner(printerBannerText(), 19);
}

// ---- Readiness -------------------------------------------------------------------------------

ReadinessResult checkPrinterStatus() {
    const std::string& port = printerSettings().portName;
    // Files and serial ports have nothing to ask.
    if (port.size() != 4 || !port.starts_with("LPT") || port[3] < '1' || port[3] > '3')
        return {};
    const platform::ParallelStatus status = platform::parallelPortStatus(port[3] - '0');
    switch (status.check) {
    case platform::PortCheck::NotChecked:
        return {};
    case platform::PortCheck::Missing:
        return {Readiness::OffLine, std::string(OffLineMessage)};
    case platform::PortCheck::Status:
        break;
    }
    return statusMessage(status.biosStatus);
}

// ---- The chart's 'P' -------------------------------------------------------------------------

bool printChart(const std::function<void(std::string_view)>& showStatus,
                std::string_view completionText, int month, int day) {
    for (;;) {
        const ReadinessResult readiness = checkPrinterStatus();
        if (readiness.ok()) {
            const PrinterSettings settings = settingsForChart(printerSettings(), month, day);
            showReport(showStatus, dumpScreenToPrinter(settings).message);
            showStatus(completionText);
            return true;
        }
        for (int blink = 0; blink < 5; ++blink) {
            showStatus(" ");
            platform::waitMilliseconds(200);
            showStatus(readiness.message);
            platform::waitMilliseconds(500);
        }
        showStatus("Please correct and try again.");
        platform::waitMilliseconds(2000);
        showStatus(completionText);
        if (!retryWanted())
            return false;
    }
}

} // namespace printing
