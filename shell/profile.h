#pragma once
// User profile: the settings that outlive a run (the current location as its three selection
// indexes, the printer and port, the special places) in the text file "userpro.fil" of the
// current directory.
//
// Line 1 "%c %c %c %3d %-12s%-7s%-5s%-9s" (indexes as letters 'A' + i, printer index, port name,
// then the column titles "LAT", "LON", "TimeZone"); line 2 a fixed ruler; then one line
// "%-20s %2d,%02d %3d,%02d %2d" per special place (name, latitude and longitude as degrees,
// minutes, time zone).
//
// The file is replaced, never emptied: start-up only checks that it can be written, and the end
// writes a temporary file beside it and renames it over the old one, so a run that ends
// abnormally leaves the previous profile as it was.

#include "locations/locations.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace shell {

// ---- User profile ----------------------------------------------------------------------------

inline constexpr const char* ProfileFileName = "userpro.fil";

// Printer defaults when there is no profile, and the catalogue's size for the index check.
inline constexpr int DefaultPrinterIndex = 46; // "Epson MX-80"
inline constexpr int PrinterModelCount = 124;
inline constexpr const char* DefaultPortName = "LPT1";
inline constexpr int PortNameLength = 9;

// What a profile holds. The defaults are those of a missing file.
struct ProfileContents {
    int regionIndex = 0;
    int areaIndex = 0;
    int placeIndex = 0;
    int printerIndex = DefaultPrinterIndex;
    std::string portName = DefaultPortName;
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
// location (ending with applySelection), the special-place table and the printer settings.
void loadProfile(const std::filesystem::path& file = ProfileFileName);

// Whether the profile can be written at the end of the run: the file, when it exists, opens
// for writing and a new file can be made beside it. The file is left unchanged.
bool openProfileForWriting(const std::filesystem::path& file = ProfileFileName);

// Writes the shared records to the profile by a temporary file renamed over it; false (the old
// file kept) when that fails.
bool saveProfile(const std::filesystem::path& file = ProfileFileName);

// The shared records' current contents as a profile holds them.
ProfileContents currentProfileContents();

// The printer settings the profile loads and saves.
struct ProfilePrinterSettings {
    int printerIndex = DefaultPrinterIndex;
    std::string portName = DefaultPortName;
};
ProfilePrinterSettings& profilePrinterSettings();

} // namespace shell
