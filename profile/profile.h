#pragma once
// The user profile: reading and writing the file of the settings that outlive a run, for the
// program and for tidewick-report alike.

#include "locations/locations.h"
#include "platform/file_writer.h"
#include "printing/printing.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace profile {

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
// writes it through platform's file writer (a temporary file beside it renamed over the old
// one), so a run that ends abnormally leaves the previous profile as it was. A profile that is
// a symbolic link is written through to the link's target; a profile in a folder that takes no
// new file is rewritten in place.

inline constexpr const char* ProfileFileName = "userpro.fil";
// A profile holds at most 21 short lines besides its two first: anything larger than this is
// not one, and is neither read nor replaced.
inline constexpr std::size_t MaxProfileBytes = 1 << 20;
// What openProfileForWriting says of a profile larger than that.
inline constexpr std::string_view ProfileTooLargeMessage =
    "Sorry, the file named \"USERPRO.FIL\" is too large to be a profile (over 1 MB)!\n";

// What a profile holds. The defaults are those of a missing file.
struct ProfileContents {
    int regionIndex = 0;
    int areaIndex = 0;
    int placeIndex = 0;
    printing::PrinterSettings printer; // printer 46 ("Epson MX-80") on "LPT1"
    locations::SpecialPlaceTable specialPlaces;
    // Lines of the text that the reading could not use and a save would therefore drop: a
    // first line that is not a settings line, malformed special places, those beyond the 21st.
    int droppedLines = 0;
};

// Reads a profile's text (pure: no files, no shared records). The selection is validated
// against the database and the places read, the printer index against the catalogue, the port
// against the port names the program can write to; special-place lines that are malformed, out
// of the state, in a time zone outside 5-10, or beyond the table's 21 slots are dropped.
ProfileContents parseProfile(std::string_view text, const locations::LocationDatabase& database);

// The file's text for these contents, byte for byte the format above.
std::string formatProfile(const ProfileContents& contents);

// What a save writes when the file may have changed since the run loaded it (another instance
// in the same folder): what is on disk now, with only this run's changes applied — the
// selection, the printer and the port where the run changed them, the special places the run
// removed taken out and those it added put in (up to 21).
ProfileContents mergeProfile(const ProfileContents& loaded, const ProfileContents& current,
                             const ProfileContents& onDisk,
                             const locations::LocationDatabase& database);

// Whether a port name is one the program writes to: "LPT1"-"LPT3", "COM1"-"COM4", or a file of
// the pattern "F%02d%02d.DAT".
bool validPortName(std::string_view name);

// Whether a special place passes the profile's checks (and so survives a save and a load).
bool validSpecialPlace(const locations::SpecialPlace& place,
                       const locations::LocationDatabase& database);

// Loads the profile file (defaults when it is missing) into the shared records: the current
// location (ending with applySelection), the special-place table and printing's settings.
// Returns what it read, which the run keeps for its save and the notice.
ProfileContents loadProfile(const std::filesystem::path& file = ProfileFileName);

// The profile's text; none when it is not a regular file, cannot be read, or is larger than
// MaxProfileBytes.
std::optional<std::string> readProfileText(const std::filesystem::path& file);

// Whether the run may go on to replace the profile at its end: the file, when it exists, is a
// regular file that can be read (and is no larger than MaxProfileBytes) and written, and a new
// file can be made beside it or, failing that, the file rewritten in place. The file is left
// unchanged. A refusal says why.
platform::WriteResult openProfileForWriting(const std::filesystem::path& file = ProfileFileName);

// Writes the run's changes to the profile through platform's file writer, under a lock on its
// folder (flock) shared by every instance: the file is read again and mergeProfile applied, so
// that two instances in one folder keep each other's changes. When the file on disk has lines
// the save would drop, it is first copied to "NAME.bak" (where the folder takes one). A failure
// (the old file kept) says why. loaded is what the run read at start-up (the differences from
// it are the run's changes); after a save it is what was written.
platform::WriteResult saveProfile(ProfileContents& loaded,
                                  const std::filesystem::path& file = ProfileFileName);

// The one-line notice for the status line when the loaded profile has lines a save will drop
// (and whether they are kept in the backup); empty otherwise.
std::string profileNotice(const ProfileContents& loaded,
                          const std::filesystem::path& file = ProfileFileName);

// Removes what a killed run may have left: temporaries of the profile (beside it, and beside
// the file it links to) and of the file port's "F%02d%02d.DAT" files in the current directory.
// Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& profile = ProfileFileName);

// The shared records' current contents as a profile holds them.
ProfileContents currentProfileContents();

} // namespace profile
