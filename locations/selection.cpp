// Turning a (region, area, place) selection into the current location, and the small helpers
// the picker, the search, the editor and the profile share.

#include "locations/locations.h"

#include <cstdlib>

#include "currents/currents.h"
#include "tides/tides.h"

namespace locations {

// Maps the region, area and place numbers of a selection onto the database and fills the current
// location from them. Region numbers run through the ordinary regions first, then the coastal,
// station and current groups, and an empty group takes no number. Within a region, the area number
// just past the last real area stands for the special places. applySelection copies the chosen
// entry's data, and the position helpers then work from that filled location, so the three indices
// must be set before it is called.
int coastalRegionIndex(const LocationDatabase& database) {
    return static_cast<int>(database.regions.size());
}

// With 5 ordinary regions and no coastal areas this gives 5, the same number as
// coastalRegionIndex; with coastal areas it gives 6. A matching number alone therefore does not
// identify a group, and callers also test that the group is not empty.
int stationRegionIndex(const LocationDatabase& database) {
    return coastalRegionIndex(database) + (database.coastalAreas.empty() ? 0 : 1);
}

int currentRegionIndex(const LocationDatabase& database) {
    return stationRegionIndex(database) + (database.stationAreas.empty() ? 0 : 1);
}

std::span<const CoastalArea> tideAreas(const LocationDatabase& database, int regionIndex) {
    if (regionIndex == coastalRegionIndex(database) && !database.coastalAreas.empty())
        return database.coastalAreas;
    if (regionIndex == stationRegionIndex(database) && !database.stationAreas.empty())
        return database.stationAreas;
    // The last group needs no emptiness test: an empty list yields the same empty span as no
    // match.
    if (regionIndex == currentRegionIndex(database))
        return database.currentAreas;
    return {};
}

int regionListCount(const LocationDatabase& database) {
    return static_cast<int>(database.regions.size()) + (database.coastalAreas.empty() ? 0 : 1) +
           (database.stationAreas.empty() ? 0 : 1) + (database.currentAreas.empty() ? 0 : 1);
}

const char* regionName(const LocationDatabase& database, int regionIndex) {
    if (regionIndex >= 0 && regionIndex < coastalRegionIndex(database))
        return database.regions[regionIndex].name;
    if (regionIndex == coastalRegionIndex(database) && !database.coastalAreas.empty())
        return CoastalRegionName;
    if (regionIndex == stationRegionIndex(database) && !database.stationAreas.empty())
        return StationRegionName;
    // Any number that matched nothing above ends here, even one out of range.
    return CurrentRegionName;
}

bool isSpecialArea(const LocationDatabase& database, int regionIndex, int areaIndex) {
    const int regionCount = static_cast<int>(database.regions.size());
    // tideAreas is empty for a number beyond the list, so without the range test area 0 of such a
    // region would pass as special.
    if (regionIndex >= regionCount)
        return regionIndex < regionListCount(database) &&
               areaIndex == static_cast<int>(tideAreas(database, regionIndex).size());
    return regionIndex >= 0 &&
           areaIndex == static_cast<int>(database.regions[regionIndex].areas.size());
}

// Tries the tide groups first, then the special places, and takes what is left as an ordinary
// place. The indices are used unchecked, so they must name an existing entry.
void applySelection(CurrentLocation& location, const LocationDatabase& database,
                    const SpecialPlaceTable& table) {
    const int r = location.regionIndex;
    const int a = location.areaIndex;
    const int p = location.placeIndex;
    const std::span<const CoastalArea> areas = tideAreas(database, r);
    // Cleared up front because only the tide branch sets these again; otherwise stationPosition
    // would go on giving the previous station's coordinates for an ordinary or special place.
    location.stationId = 0;
    location.currentStation = nullptr;
    if (!areas.empty() && a != static_cast<int>(areas.size())) {
        const CoastalArea& area = areas[a];
        const CoastalPlace& entry = area.entries[p];
        location.areaName = area.name;
        location.timeZone = area.timeZone;
        location.placeName = entry.name;
        location.tideTimeOffset = entry.tideTimeOffset;
        location.tideHeightPercent = entry.tideHeightPercent;
        location.latitude = entry.latitude;
        location.longitude = entry.longitude;
        // An entry without a tide station of its own uses its area's.
        location.tideStation = entry.tideStation ? entry.tideStation : area.tideStation;
        location.stationId = entry.stationId;
        location.currentStation = entry.currentStation;
        return;
    }
    if (isSpecialArea(database, r, a)) {
        const SpecialPlace& slot = table.slots[p];
        location.areaName = SpecialAreaName;
        location.timeZone = slot.timeZone;
        // This points into the table slot itself, so after slots are shifted the selection has to
        // be applied again, as followRemoval does.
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

// Headings stay in the list so that a position in it equals the placeIndex applySelection expects.
// The pointers refer to names held by the database or the table.
std::vector<const char*> areaEntryNames(const LocationDatabase& database,
                                        const SpecialPlaceTable& table, int regionIndex,
                                        int areaIndex) {
    std::vector<const char*> names;
    const int regionCount = static_cast<int>(database.regions.size());
    if (regionIndex >= 0 && regionIndex < regionCount && areaIndex >= 0 &&
        areaIndex < static_cast<int>(database.regions[regionIndex].areas.size())) {
        for (const Place& place : database.regions[regionIndex].areas[areaIndex].places)
            names.push_back(place.name);
    } else if (const auto areas = tideAreas(database, regionIndex);
               areaIndex >= 0 && areaIndex < static_cast<int>(areas.size())) {
        for (const CoastalPlace& entry : areas[areaIndex].entries)
            names.push_back(entry.name);
    } else {
        // Any index pair that names no real area ends here, not just the special one.
        for (int i = 0; i < table.count; ++i)
            names.push_back(table.slots[i].name.data());
    }
    return names;
}

// Scans in database order and returns the first match, or nothing if the id is not listed.
std::optional<EntryRef> stationEntry(const LocationDatabase& database, std::int32_t stationId) {
    const auto& areas = database.stationAreas;
    for (int a = 0; a < static_cast<int>(areas.size()); ++a)
        for (int p = 0; p < static_cast<int>(areas[a].entries.size()); ++p)
            if (areas[a].entries[p].stationId == stationId)
                return EntryRef{areas[a].entries[p].name, areas[a].name,
                                stationRegionIndex(database), a, p};
    return std::nullopt;
}

// Packed coordinates hold degrees times 100 plus minutes, with north and west positive. The result
// counts east as positive, hence the negated longitude: latitude 4356 becomes 43 + 56/60, about
// 43.93, and longitude 7030 becomes -70.5.
DecimalPosition packedPosition(std::int16_t latitude, std::int16_t longitude) {
    const auto degrees = [](std::int16_t packed) {
        const int magnitude = std::abs(static_cast<int>(packed));
        const double value = magnitude / 100 + (magnitude % 100) / 60.0;
        return packed < 0 ? -value : value;
    };
    return {degrees(latitude), -degrees(longitude)};
}

// A current station wins over a tide station listing. Id 0 means no station, and an id without a
// listing also gives no result, which sends decimalPosition to the packed coordinates.
std::optional<DecimalPosition> stationPosition(const CurrentLocation& location) {
    if (location.currentStation != nullptr)
        return DecimalPosition{location.currentStation->latitude,
                               location.currentStation->longitude};
    if (location.stationId != 0)
        if (const tides::StationListing* station = tides::findStationListing(location.stationId))
            return DecimalPosition{station->latitudeDegrees, station->longitudeDegrees};
    return std::nullopt;
}

DecimalPosition decimalPosition(const CurrentLocation& location) {
    return stationPosition(location).value_or(
        packedPosition(location.latitude, location.longitude));
}

const currents::CurrentStation* nearbyCurrentStation(const CurrentLocation& location) {
    const DecimalPosition position = decimalPosition(location);
    return currents::nearestCurrentStation(position.latitude, position.longitude,
                                           currents::NearbyCurrentKm);
}

bool isTidePlace(const CurrentLocation& location, const LocationDatabase& database) {
    const auto areas = tideAreas(database, location.regionIndex);
    return !areas.empty() && location.areaIndex != static_cast<int>(areas.size());
}

// Compares packed values directly, both ends included. Minutes below 60 keep the order intact:
// 4359 is less than 4400.
bool isInState(const Bounds& bounds, int latitude, int longitude) {
    return latitude >= bounds.latitudeMin && latitude <= bounds.latitudeMax &&
           longitude >= bounds.longitudeMin && longitude <= bounds.longitudeMax;
}

// An empty name counts as selectable; null is not allowed, because the first character is read at
// once.
bool selectable(const char* name) {
    return name[0] != '#' && name[0] != '-';
}

// Only a name starting with a dot is trimmed: ". Cove " gives "Cove", while " Cove " comes back
// unchanged. Null gives an empty view; otherwise the view refers to the caller's characters.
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
