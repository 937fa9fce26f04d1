#pragma once
// The program shell: start-up, the main menu loop and the way out.

#include "locations/locations.h"
#include "printing/printing.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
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
    std::function<bool()> saveProfile;           // false: the profile was not written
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

// ---- User profile ----------------------------------------------------------------------------
//
// The settings that outlive a run (the current location as its three selection indexes, the
// printer and port, the special places) live in the text file "userpro.fil" of the current
// directory. Line 1 "%c %c %c %3d %-12s%-7s%-5s%-9s" (indexes as letters 'A' + i, printer index,
// port name, then the column titles "LAT", "LON", "TimeZone"); line 2 a fixed ruler; then one
// line "%-20s %2d,%02d %3d,%02d %2d" per special place (name, latitude and longitude as
// degrees, minutes, time zone).
//
// The file is replaced, never emptied: start-up only checks that it can be written, and the end
// writes a temporary file beside it and renames it over the old one, so a run that ends
// abnormally leaves the previous profile as it was.

inline constexpr const char* ProfileFileName = "userpro.fil";

// What a profile holds. The defaults are those of a missing file.
struct ProfileContents {
    int regionIndex = 0;
    int areaIndex = 0;
    int placeIndex = 0;
    printing::PrinterSettings printer; // printer 46 ("Epson MX-80") on "LPT1"
    locations::SpecialPlaceTable specialPlaces;
};

// Reads a profile's text (pure: no files, no shared records). The selection is validated
// against the database and the places read, the printer index against the catalogue, the port
// against the port names the program can write to; special-place lines that are malformed, out
// of the state, in a time zone outside 5-10, or beyond the table's 21 slots are dropped.
ProfileContents parseProfile(std::string_view text, const locations::LocationDatabase& database);

// The file's text for these contents, byte for byte the format above.
std::string formatProfile(const ProfileContents& contents);

// Whether a port name is one the program writes to: "LPT1"-"LPT3", "COM1"-"COM4", or a file of
// the pattern "F%02d%02d.DAT".
bool validPortName(std::string_view name);

// Whether a special place passes the profile's checks (and so survives a save and a load).
bool validSpecialPlace(const locations::SpecialPlace& place,
                       const locations::LocationDatabase& database);

// Loads the profile file (defaults when it is missing) into the shared records: the current
// location (ending with applySelection), the special-place table and printing's settings.
void loadProfile(const std::filesystem::path& file = ProfileFileName);

// Whether the profile can be written at the end of the run: the file, when it exists, opens
// for writing and a new file can be made beside it. The file is left unchanged.
bool openProfileForWriting(const std::filesystem::path& file = ProfileFileName);

// Writes the shared records to the profile by a temporary file renamed over it; false (the old
// file kept) when that fails.
bool saveProfile(const std::filesystem::path& file = ProfileFileName);

// The shared records' current contents as a profile holds them.
ProfileContents currentProfileContents();

} // namespace shell
