#pragma once
// The place database of one state, the user's special places and the current location; the
// picker, the sound-alike name search and the special-places editor work on these records.
//
// Coordinates are signed 16-bit integers holding degrees * 100 + minutes: latitude north,
// longitude west and positive (4327 is 43°27'). A time zone is whole hours behind Greenwich.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {
struct KeyPress;
}

namespace tides {
struct TideStation;
} // namespace tides
namespace currents {
struct CurrentStation;
} // namespace currents

namespace locations {

// ---- Database records (constant) -------------------------------------------------------------

// An inland place. Built-in names have at most 19 characters (long ones are abbreviated).
struct Place {
    const char* name = "";
    std::int16_t latitude = 0;
    std::int16_t longitude = 0;
};

// A county and an initial-letter range of its places ("Belknap A-G"); places sorted by name
// in character-code order, at most MaxListItems of them.
struct Area {
    const char* name = "";
    std::span<const Place> places;
    std::int16_t timeZone = 0;
};

struct Region {
    const char* name = "";
    std::span<const Area> areas;
};

// An entry of a coastal area. A name beginning with '#' is a group heading (all numbers 0,
// never selectable); entries under a heading keep their ".   " indentation in the name.
struct CoastalPlace {
    const char* name = "";
    std::int16_t latitude = 0;
    std::int16_t longitude = 0;
    std::int16_t tideTimeOffset = 0;    // hours * 100 + minutes against the station; + is later
    std::int16_t tideHeightPercent = 0; // tide height as a percentage of the station's
    const tides::TideStation* tideStation = nullptr; // the entry's own station, else the area's
    std::int32_t stationId = 0; // NOS number of a tide station's own entry; 0 for the edition's
    // A current station's entry: its current is predicted, not a tide (tideStation is null).
    const currents::CurrentStation* currentStation = nullptr;
};

struct CoastalArea {
    const char* name = "";
    const tides::TideStation* tideStation = nullptr; // of every entry without its own
    std::span<const CoastalPlace> entries;           // display order, headings first in their group
    std::int16_t timeZone = 0;
};

// Limits included on both sides.
struct Bounds {
    std::int16_t latitudeMin = 0;
    std::int16_t latitudeMax = 0;
    std::int16_t longitudeMin = 0;
    std::int16_t longitudeMax = 0;
};

struct LocationDatabase {
    const char* stateName = ""; // the edition, shown on the status screen
    std::span<const Region> regions;
    std::span<const CoastalArea> coastalAreas; // empty: no coastal group anywhere in the UI
    Bounds stateBounds;
    std::span<const CoastalArea> stationAreas; // the region after the coastal group
    std::span<const CoastalArea> currentAreas; // the current stations' region, after that
};

// The coastal group and the tide stations' region as the region list names them.
inline constexpr const char* CoastalRegionName = "Coastal Area";
inline constexpr const char* StationRegionName = "Tide Stations";
inline constexpr const char* CurrentRegionName = "Tidal Currents";

// The longest list a pick list shows (areas, entries, search results).
inline constexpr int MaxListItems = 23;

// ---- Special places and the current location (the run's shared records) ---------------------

inline constexpr int MaxSpecialPlaces = 21;
inline constexpr int SpecialNameLength = 20; // characters, without the terminator

struct SpecialPlace {
    std::array<char, SpecialNameLength + 1> name{}; // always terminated
    std::int16_t latitude = 0;
    std::int16_t longitude = 0;
    std::int16_t timeZone = 0;
};

// Slots 0 .. count-1 are in use, dense, in the order read or added.
struct SpecialPlaceTable {
    std::array<SpecialPlace, MaxSpecialPlaces> slots{};
    int count = 0;
};

// The text shown as the area of a special place.
inline constexpr const char* SpecialAreaName = "'Special' Places";

// Selection indexes: regionIndex r < region count R names a region, r == R the coastal group,
// r == R + 1 the tide stations, r == R + 2 the current stations. areaIndex a names an area (or
// coastal or station area); a == that count names the special places, reachable from every region.
// placeIndex indexes areaEntryNames(r, a).
struct CurrentLocation {
    std::int16_t regionIndex = 0;
    std::int16_t areaIndex = 0;
    std::int16_t placeIndex = 0;
    const char* placeName = ""; // the stored name of the entry itself, never a copy
    const char* areaName = "";  // the area's stored name, or SpecialAreaName
    std::int16_t latitude = 0;
    std::int16_t longitude = 0;
    std::int16_t timeZone = 0;
    // Set only by selecting a coastal entry; meaningful only while isTidePlace holds.
    const tides::TideStation* tideStation = nullptr;
    std::int16_t tideTimeOffset = 0;
    std::int16_t tideHeightPercent = 0;
    std::int32_t stationId = 0; // a tide station's NOS number; 0 for every other place
    // A current station's entry: the station; null for every other place.
    const currents::CurrentStation* currentStation = nullptr;
};

// ---- Construction ----------------------------------------------------------------------------

// The built-in database of this edition ("New Hampshire").
const LocationDatabase& builtInDatabase();

// The single current location of the run (all zero until the profile is loaded).
CurrentLocation& currentLocation();

// The single special-place table of the run (empty until the profile is loaded).
SpecialPlaceTable& specialPlaces();

// ---- Operations ------------------------------------------------------------------------------

// Fills the other fields of `location` from its three indexes, which must name an existing
// entry (callers validate them). Only a coastal entry touches the tide fields.
void applySelection(CurrentLocation& location, const LocationDatabase& database,
                    const SpecialPlaceTable& table);

// The entry names of the pair (r, a), exactly the picker's third list: an area's places, a
// coastal area's entries with headings, or the special places in use (possibly none).
std::vector<const char*> areaEntryNames(const LocationDatabase& database,
                                        const SpecialPlaceTable& table, int regionIndex,
                                        int areaIndex);

// The index of the coastal group (the inland region count R) and of the tide stations' region
// (R + 1, or R without a coastal group).
int coastalRegionIndex(const LocationDatabase& database);
int stationRegionIndex(const LocationDatabase& database);
// The current stations' region: after the tide stations' (R + 2 with both before it).
int currentRegionIndex(const LocationDatabase& database);

// The areas with tide entries of region r: the coastal group's, the tide stations', the
// current stations', or none.
std::span<const CoastalArea> tideAreas(const LocationDatabase& database, int regionIndex);

// The number of regions the region list shows.
int regionListCount(const LocationDatabase& database);

// The name of region r as the region list shows it.
const char* regionName(const LocationDatabase& database, int regionIndex);

// Whether the area index of region r is the special-places value.
bool isSpecialArea(const LocationDatabase& database, int regionIndex, int areaIndex);

// Whether a coastal entry, a tide station or a current station is current. The tide fields
// are meaningful only with a tideStation; a current station has currentStation instead.
bool isTidePlace(const CurrentLocation& location, const LocationDatabase& database);

// A position in decimal degrees, north and east positive.
struct DecimalPosition {
    double latitude = 0;
    double longitude = 0;
};
// The packed whole minutes (west positive) in decimal degrees.
DecimalPosition packedPosition(std::int16_t latitude, std::int16_t longitude);
// A tide or current station's own position as its data gives it; none for any other place.
std::optional<DecimalPosition> stationPosition(const CurrentLocation& location);
// The place's position to show and measure by: the station's own, else the packed one.
DecimalPosition decimalPosition(const CurrentLocation& location);
// The current station within currents::NearbyCurrentKm of the place, from its exact position.
const currents::CurrentStation* nearbyCurrentStation(const CurrentLocation& location);

// Whether both values lie within the bounds (limits included).
bool isInState(const Bounds& bounds, int latitude, int longitude);

// False for a heading ('#') or a separator line ('-'), which no list lets the user choose.
bool selectable(const char* name);

// A stored name as shown outside the pick lists: an indented coastal entry (".   Portsmouth")
// loses its '.', the blanks after it and trailing blanks. A view into the stored name.
std::string_view placeDisplayName(const char* name);

// One database entry as the name search walks them.
struct EntryRef {
    const char* name = "";
    const char* areaName = "";
    int regionIndex = 0;
    int areaIndex = 0;
    int placeIndex = 0;
};

// Visits every inland place (regions, areas, places in order), then every coastal entry
// (coastal areas and their entries in order, regionIndex = region count), then every tide
// station (its areas and places in order, the stations' region index). No special places.
template <class Visit> void forEachEntry(const LocationDatabase& database, Visit&& visit) {
    const int regionCount = static_cast<int>(database.regions.size());
    for (int r = 0; r < regionCount; ++r) {
        const Region& region = database.regions[r];
        for (int a = 0; a < static_cast<int>(region.areas.size()); ++a) {
            const Area& area = region.areas[a];
            for (int p = 0; p < static_cast<int>(area.places.size()); ++p)
                visit(EntryRef{area.places[p].name, area.name, r, a, p});
        }
    }
    const int tideRegions[] = {regionCount, stationRegionIndex(database),
                               currentRegionIndex(database)};
    const std::span<const CoastalArea> tideGroups[] = {database.coastalAreas, database.stationAreas,
                                                       database.currentAreas};
    for (int g = 0; g < 3; ++g) {
        for (int a = 0; a < static_cast<int>(tideGroups[g].size()); ++a) {
            const CoastalArea& area = tideGroups[g][a];
            for (int p = 0; p < static_cast<int>(area.entries.size()); ++p)
                visit(EntryRef{area.entries[p].name, area.name, tideRegions[g], a, p});
        }
    }
}

// The entry of the tide stations' region that lists station stationId, if any.
std::optional<EntryRef> stationEntry(const LocationDatabase& database, std::int32_t stationId);

// ---- Location picker -------------------------------------------------------------------------

// Redraws the main screen's status lines; the actions call it when they may have changed the
// place (the shell passes its showStatusLines).
using StatusRedraw = std::function<void()>;

// Main-menu action: three cascading lists (regions, areas, entries) opened on the current
// location; choosing an entry makes it current. Redraws the status lines on leaving.
void pickLocation(const StatusRedraw& showStatusLines);

// ---- Name search -----------------------------------------------------------------------------

// The four-character sound-alike code of a text (a letter and three digits, Soundex with H and
// W treated like vowels); "" for a text longer than 30 characters.
std::string soundCode(std::string_view text);

// Whether a stored name (from its first letter on) sounds like the typed name's code: the code
// acts as a prefix up to its first '0' digit.
bool nameMatches(const char* storedName, std::string_view typedCode);

// The entries of the database whose names sound like typed, at most MaxListItems of them, in
// database order; droppedFromFront tells that matches had to be cut from the front.
struct SearchMatches {
    std::vector<EntryRef> matches;
    bool droppedFromFront = false;
};
SearchMatches findMatches(const LocationDatabase& database, std::string_view typed);
// A match as the search's list shows it: "Portsmouth, Coastal Area", the name without the
// indentation of the coastal entries; a heading keeps its '#', which lists it disabled.
std::string searchItemText(const EntryRef& match);

// Main-menu action "Search DataBase for a Specific name": asks for a name, lists the matches of
// the database and makes the chosen one current. Redraws the status lines after a list.
void searchByName(const LocationDatabase& database, const StatusRedraw& showStatusLines);

// ---- Special places editor -------------------------------------------------------------------

// Arc-minutes of latitude in one mile.
inline constexpr double MilesToMinutes = 0.86887;

// What one run of the editor holds: the "Locations" list, open while the table has places.
struct SpecialPlaceEditor {
    int list = -1;
    StatusRedraw showStatusLines;
};

// Main-menu action "Add or Remove a Special selection".
void editSpecialPlaces(const StatusRedraw& showStatusLines);
// The add dialogue: until the user stops, an entry is abandoned or the table is full.
void addSpecialPlaces(SpecialPlaceEditor& editor);
// The remove dialogue; needs at least one place and the list open. When the current location
// is a special place that moves or goes, it follows: the same place in its new slot, or the
// place now in the removed slot, or the first database place; the status lines are redrawn.
void removeSpecialPlaces(SpecialPlaceEditor& editor);
// Opens the "Locations" list of the places in use (the table must not be empty).
void showSpecialPlaceList(SpecialPlaceEditor& editor);

// Moves a coordinate by minutes (rounded half up) north/west (+1) or south/east (-1), with
// carry and borrow between minutes and degrees.
void addMinutes(std::int16_t& coordinate, int sign, double minutes);

// ---- Text field and message box --------------------------------------------------------------

// Edits a one-line text field of width cells at inside (row, col) of window, starting from
// initial. The destination (width + 1 characters) receives the text in every case. Returns 0
// for Enter, 27 for Esc, or the scan code of an exit key (Home, Up, PgUp, End, Down, PgDn,
// Alt-Q, Alt-E, Alt-H).
int editTextField(int window, int row, int col, int width, char* destination,
                  std::string_view initial);

// Shows message in a small shadowed box until a key; returns the key (the key type is the
// terminal's, complete wherever textui/textui.h is included).
terminal::KeyPress showMessageBox(std::string_view message);

} // namespace locations
