// The main menu loop: one pick list whose entries each run one action and come back.

#include "shell/shell.h"
#include "textui/textui.h"

#include <cstddef>

namespace shell {

namespace {

// After the chart the screen has been a picture; give it half a second before the text
// screen comes back.
inline constexpr int AfterChartPauseMs = 500;

void setMenuColours() {
    textui::setPickColours(MenuItemAttr, MenuFrameAttr, MenuHighlightAttr);
}

void run(const Action& action) {
    if (action)
        action();
}

// The chart owns the whole screen while it is shown. A break key during the chart comes back
// here as if the chart had ended.
chart::ChartOutcome runChart(const ProgramParts& parts, const Action& plainChart) {
    textui::saveScreen();
    chart::ChartOutcome failure;
    try {
        if (parts.showChart)
            failure = parts.showChart();
        else
            run(plainChart);
    } catch (const terminal::Break&) {
        terminal::setBreakHandling(false);
    }
    if (failure.ok())
        terminal::waitMilliseconds(AfterChartPauseMs);
    textui::restoreScreen();
    terminal::invalidateScreen();
    return failure;
}

} // namespace

int highlightAfter(int lastChoice) {
    switch (static_cast<MenuEntry>(lastChoice)) {
    case MenuEntry::Location:
        return static_cast<int>(MenuEntry::Date);
    case MenuEntry::Chart:
    case MenuEntry::SpecialPlaces:
        return static_cast<int>(MenuEntry::Location);
    case MenuEntry::Information:
        return static_cast<int>(MenuEntry::Information);
    default: // date, search (and the start), printer
        return static_cast<int>(MenuEntry::Chart);
    }
}

chart::ChartOutcome runMenuLoop(int menu, const ProgramParts& parts) {
    int lastChoice = FirstLastChoice;
    for (;;) {
        const int choice = textui::runPickList(menu, highlightAfter(lastChoice));
        if (choice < 0 || choice >= MenuEntryCount)
            return {}; // Esc leaves like Quit
        const auto entry = static_cast<MenuEntry>(choice);
        if (entry == MenuEntry::Quit)
            return {};
        const Action& action = parts.actions[static_cast<std::size_t>(choice)];
        switch (entry) {
        case MenuEntry::Chart:
            if (chart::ChartOutcome failure = runChart(parts, action); !failure.ok())
                return failure;
            break;
        case MenuEntry::Date:
        case MenuEntry::Printer:
            run(action);
            run(parts.showPrinterLine);
            break;
        case MenuEntry::Search:
        case MenuEntry::SpecialPlaces:
            run(action);
            setMenuColours(); // those actions use colours of their own
            break;
        default:
            run(action);
            break;
        }
        lastChoice = choice;
    }
}

} // namespace shell
