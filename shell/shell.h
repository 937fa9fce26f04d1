#pragma once
// The program shell: start-up, the main menu loop and the way out.

#include <array>
#include <functional>
#include <string_view>

namespace shell {

// ---- Program entry and main menu -------------------------------------------------------------

// The main menu's entries in menu order; the list letters them A to H.
enum class MenuEntry { Location, Date, Chart, Search, SpecialPlaces, Printer, Information, Quit };
inline constexpr int MenuEntryCount = 8;

// Code 4 of code page 437 is the diamond around the last entry; 185 and 204 join the title
// to the double frame.
inline constexpr std::array<std::string_view, MenuEntryCount> MainMenuTexts = {
    "Pick a location for predictions",     "Set the date for the predictions",
    "Graphically display the predictions", "Search DataBase for a Specific name",
    "Add or Remove a Special selection",   "Assign a printer and output port",
    "Read information about this program", "\x04 Quit/Exit/End/Abort/Stop/Escape \x04"};
inline constexpr std::string_view MainMenuTitle = "\xB9 Tidewick's Fishin' Predictions \xCC";
static_assert(MainMenuTexts.size() == MenuEntryCount);

// Where the menu stands and how it looks.
inline constexpr int MenuRow = 7, MenuColumn = 18;
inline constexpr int MenuItemAttr = 0x70, MenuFrameAttr = 0x6E, MenuHighlightAttr = 0x4E;
inline constexpr int MainScreenAttr = 0x1E;

// The last choice before the first menu run; it maps to the chart entry.
inline constexpr int FirstLastChoice = 3;

inline constexpr std::string_view ProfileNotWritableMessage =
    "Sorry, couldn't create a file named \"USERPRO.FIL\"!\n";

// The other subsystems' operations the shell calls. An empty action returns at once, so the
// program runs before every subsystem is wired in.
using Action = std::function<void()>;
struct ProgramParts {
    // Entries Location to Information (Quit has no action).
    std::array<Action, MenuEntryCount - 1> actions;
    Action loadProfile;
    std::function<bool()> openProfileForWriting; // false: the profile cannot be written
    Action saveProfile;
    Action showPrinterLine;
    Action initDateFromClock;
    Action showStatusLines;
    // Tells the user, once the terminal is given back, that the profile could not be written.
    std::function<void(std::string_view)> reportFailure;
};

// The program's own wiring of the parts.
ProgramParts programParts();

// The entry the menu highlights after the entry lastChoice was carried out.
int highlightAfter(int lastChoice);

// Runs the main menu, open as the pick list menu, until Quit or Esc.
void runMenuLoop(int menu, const ProgramParts& parts);

// The whole program: takes over the screen, runs the menu, restores the screen. Returns the
// exit status (1 when the profile could not be written).
int runProgram(const ProgramParts& parts);
int runProgram();

} // namespace shell
