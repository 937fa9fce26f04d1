// Turning a (region, area, place) selection into the current location, and the small helpers
// the picker, the search, the editor and the profile share.

#include "locations/locations.h"

namespace locations {

// The special list has no area record of its own: its index is one past the last real area, in an
// ordinary region as in the coastal group, whose region index is regions.size(). With 3 regions
// and 5 coastal areas, (3, 5) is special.
bool isSpecialArea(const LocationDatabase& database, int regionIndex, int areaIndex) {
    const int regionCount = static_cast<int>(database.regions.size());
    if (regionIndex == regionCount)
        return areaIndex == static_cast<int>(database.coastalAreas.size());
    return regionIndex >= 0 && regionIndex < regionCount &&
           areaIndex == static_cast<int>(database.regions[regionIndex].areas.size());
}

// Reads the three indices already stored in location and fills in the rest from them. They are not
// range-checked here, so the caller must set valid ones first.
void applySelection(CurrentLocation& location, const LocationDatabase& database,
                    const SpecialPlaceTable& table) {
    const int r = location.regionIndex;
    const int a = location.areaIndex;
    const int p = location.placeIndex;
    const int regionCount = static_cast<int>(database.regions.size());
    if (r == regionCount && a != static_cast<int>(database.coastalAreas.size())) {
        const CoastalArea& area = database.coastalAreas[a];
        const CoastalPlace& entry = area.entries[p];
        location.areaName = area.name;
        location.timeZone = area.timeZone;
        location.placeName = entry.name;
        location.tideTimeOffset = entry.tideTimeOffset;
        location.tideHeightPercent = entry.tideHeightPercent;
        location.latitude = entry.latitude;
        location.longitude = entry.longitude;
        // An entry without a station of its own uses that of its area.
        location.tideStation = entry.tideStation ? entry.tideStation : area.tideStation;
        return;
    }
    if (isSpecialArea(database, r, a)) {
        const SpecialPlace& slot = table.slots[p];
        location.areaName = SpecialAreaName;
        location.timeZone = slot.timeZone;
        // The pointer leads into the table's slot, so the selection must be applied again once
        // slots have been shifted, as followRemoval does.
        location.placeName = slot.name.data();
        location.latitude = slot.latitude;
        location.longitude = slot.longitude;
        return;
    }
    const Area& area = database.regions[r].areas[a];
    const Place& place = area.places[p];
    location.areaName = area.name;
    location.timeZone = area.timeZone;
    location.placeName = place.name;
    location.latitude = place.latitude;
    location.longitude = place.longitude;
}

// A name's position in the result is its placeIndex, so headings stay in the list and callers skip
// them with selectable.
std::vector<const char*> areaEntryNames(const LocationDatabase& database,
                                        const SpecialPlaceTable& table, int regionIndex,
                                        int areaIndex) {
    std::vector<const char*> names;
    const int regionCount = static_cast<int>(database.regions.size());
    if (regionIndex >= 0 && regionIndex < regionCount && areaIndex >= 0 &&
        areaIndex < static_cast<int>(database.regions[regionIndex].areas.size())) {
        for (const Place& place : database.regions[regionIndex].areas[areaIndex].places)
            names.push_back(place.name);
    } else if (regionIndex == regionCount && areaIndex >= 0 &&
               areaIndex < static_cast<int>(database.coastalAreas.size())) {
        for (const CoastalPlace& entry : database.coastalAreas[areaIndex].entries)
            names.push_back(entry.name);
    } else {
        // Reached for any index pair outside the database, not just the special one; only the
        // first table.count slots are in use.
        for (int i = 0; i < table.count; ++i)
            names.push_back(table.slots[i].name.data());
    }
    return names;
}

// The same test as the coastal branch of applySelection, the only branch that writes the tide
// fields.
bool isTidePlace(const CurrentLocation& location, const LocationDatabase& database) {
    return location.regionIndex == static_cast<int>(database.regions.size()) &&
           location.areaIndex != static_cast<int>(database.coastalAreas.size());
}

// Limits are inclusive. Coordinates are degrees * 100 + minutes (43°56' is 4356), which compare in
// the right order while minutes stay below 60.
bool isInState(const Bounds& bounds, int latitude, int longitude) {
    return latitude >= bounds.latitudeMin && latitude <= bounds.latitudeMax &&
           longitude >= bounds.longitudeMin && longitude <= bounds.longitudeMax;
}

// An empty name passes, since its first character is the terminator; null must not be passed.
bool selectable(const char* name) {
    return name[0] != '#' && name[0] != '-';
}

// Null gives an empty view, and a name without a leading dot comes back untouched, blanks
// included. ". Cove " becomes "Cove". The view points into name and lives no longer than it.
std::string_view placeDisplayName(const char* name) {
    std::string_view text = name ? name : "";
    if (text.empty() || text.front() != '.')
        return text;
    text.remove_prefix(1);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace locations
