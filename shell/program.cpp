// Start-up and exit: the screen is taken over and given back exactly as it was found.

#include "chart/chart.h"
#include "date/date.h"
#include "locations/locations.h"
#include "printing/printing.h"
#include "profile/profile.h"
#include "shell/shell.h"
#include "textui/textui.h"

#include <memory>
#include <string>
#include <vector>

namespace shell {

namespace {

// Mouse conditions recorded during the run: moved, left, right and middle button released.
inline constexpr int MouseEvents = platform::mouse::Moved | platform::mouse::LeftReleased |
                                   platform::mouse::RightReleased | platform::mouse::MiddleReleased;
// The mouse driver's usual speed, given back at exit.
inline constexpr int DriverSpeedHorizontal = 8, DriverSpeedVertical = 16;

enum class RunState { Running, QuitChosen, ProfileNotWritable };

void run(const Action& action) {
    if (action)
        action();
}

void drawMainScreen() {
    textui::setTextAttr(MainScreenAttr);
    textui::clearScreen(MainScreenAttr);
    textui::drawFrame(0, 0, textui::ScreenRows - 1, textui::ScreenColumns - 1,
                      textui::frame::Double);
}

} // namespace

ProgramParts programParts(const std::filesystem::path& profile, tides::HeightUnit units) {
    ProgramParts parts;
    // What the run read at start-up, for its save and the notice: the run's, as long as the
    // parts.
    const auto loaded = std::make_shared<profile::ProfileContents>();
    parts.loadProfile = [profile, loaded] {
        profile::removeStaleTemporaries(profile);
        *loaded = profile::loadProfile(profile);
    };
    parts.openProfileForWriting = [profile] { return profile::openProfileForWriting(profile); };
    parts.saveProfile = [profile, loaded] { return profile::saveProfile(*loaded, profile); };
    parts.profileNotice = [profile, loaded] { return profile::profileNotice(*loaded, profile); };
    parts.initDateFromClock = date::initDateFromClock;
    parts.showStatusLines = showStatusLines;
    parts.showPrinterLine = [] { printing::showPrinterLine(showBanner); };
    parts.actions[static_cast<int>(MenuEntry::Date)] = [] {
        date::setMonthRatings(currentPlaceRatings);
        date::pickDate();
        showStatusLines();
    };
    parts.actions[static_cast<int>(MenuEntry::Information)] = showInformation;

    // The actions that change the place redraw the status lines as they finish.
    const auto statusLines = [] { showStatusLines(); };
    parts.actions[static_cast<int>(MenuEntry::Location)] = [statusLines] {
        locations::pickLocation(statusLines);
    };
    parts.actions[static_cast<int>(MenuEntry::Search)] = [statusLines] {
        locations::searchByName(locations::builtInDatabase(), statusLines);
    };
    parts.actions[static_cast<int>(MenuEntry::SpecialPlaces)] = [statusLines] {
        locations::editSpecialPlaces(statusLines);
    };
    parts.actions[static_cast<int>(MenuEntry::Printer)] = [] {
        const date::PredictionDate start = date::predictionDate();
        printing::selectPrinter(date::monthOf(start) - 1, date::dayOf(start));
    };
    // The advice on the picture is the run's: it lives as long as the parts.
    parts.showChart = [units, advice = std::make_shared<PictureAdvice>()] {
        return showChart(*advice, units);
    };
    return parts;
}

int runProgram(const ProgramParts& parts) {
    std::vector<textui::Cell> startScreen(textui::ScreenCells);
    const int startCursor = textui::saveCursorPosition();
    textui::hideCursor();
    textui::saveRect(0, 0, textui::ScreenRows - 1, textui::ScreenColumns - 1, startScreen);
    textui::installMouse(MouseEvents);
    drawMainScreen();
    // February's length follows the leap-year rule inside date::daysInMonth.
    run(parts.loadProfile);
    run(parts.showPrinterLine);

    textui::setPickColours(MenuItemAttr, MenuFrameAttr, MenuHighlightAttr);
    const int menu = textui::openPickList(MenuRow, MenuColumn, MainMenuTitle, MainMenuTexts,
                                          textui::frame::Double);
    // The screen around the menu answers no click: a stray click does not end the program.
    textui::ignoreOutsideClicks(menu);
    RunState state = RunState::Running;
    chart::ChartOutcome failure; // no graphics: the program ends with status 1
    std::string_view notWritable = ProfileNotWritableMessage;
    if (parts.openProfileForWriting) {
        if (const platform::WriteResult opened = parts.openProfileForWriting(); !opened.ok()) {
            state = RunState::ProfileNotWritable;
            if (opened.message == profile::ProfileTooLargeMessage)
                notWritable = profile::ProfileTooLargeMessage;
        }
    }
    // Start-up finishes either way: an unwritable profile skips only the menu.
    run(parts.initDateFromClock);
    run(parts.showStatusLines);
    if (parts.profileNotice)
        if (const std::string notice = parts.profileNotice(); !notice.empty())
            showStatusNotice(notice);
    if (state == RunState::Running) {
        if (menu >= 0)
            failure = runMenuLoop(menu, parts);
        state = RunState::QuitChosen;
    }

    textui::installMouse(0);
    textui::setMouseSpeed(DriverSpeedHorizontal, DriverSpeedVertical);
    textui::closePickList(menu);
    textui::restoreRect(0, 0, textui::ScreenRows - 1, textui::ScreenColumns - 1, startScreen);
    textui::restoreCursorPosition(startCursor);
    textui::showCursor();
    // A profile that could not be saved at the end is reported like one that could not be
    // opened: the run's changes did not reach the file.
    const bool saved =
        state == RunState::QuitChosen && (!parts.saveProfile || parts.saveProfile().ok());
    if (!saved) {
        if (parts.reportFailure)
            parts.reportFailure(notWritable);
        return 1;
    }
    if (!failure.ok()) {
        if (parts.reportFailure)
            parts.reportFailure(failure.message);
        return 1;
    }
    return 0;
}

} // namespace shell
