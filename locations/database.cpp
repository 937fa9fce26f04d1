// The built-in database of this edition and the run's current location and special places.

#include "locations/locations.h"

#include "currents/currents.h"
#include "locations/data/nh_places_table.inc"
#include "tides/tides.h"

namespace locations {
namespace {

// The coastal group: the Portsmouth Harbor and Piscataqua River entries corrected against
// the area's tide station, and two harbours listed without a heading (at the official positions
// of Gosport Harbor, Isles of Shoals, and Hampton Harbor: 42°59' and 42°54' N).
// name, latitude, longitude, tideTimeOffset, tideHeightPercent
inline constexpr auto CoastalEntries = std::to_array<CoastalPlace>({
    { "#Portsmouth Harbor ...",    0,    0,   0,  0},
    {      ".   Jaffrey Point", 4303, 7043,  -4, 95},
    {     ".   Gerrish Island", 4304, 7042,  -2, 95},
    {         ".   Fort Point", 4304, 7043,   5, 94},
    {      ".   Kittery Point", 4305, 7042,  -3, 96},
    {      ".   Seavey Island", 4305, 7045,  19, 89},
    {         ".   Portsmouth", 4305, 7045,  19, 86},
    {  "#Piscataqua River ...",    0,    0,   0,  0},
    {   ".   Atlantic Heights", 4305, 7046,  32, 82},
    {        ".   Dover Point", 4307, 7050, 130, 70},
    { ".   Salmon Falls R ent", 4311, 7050, 143, 75},
    {".   Squamscott R. RR br", 4303, 7055, 230, 75},
    {"Gasport Hrb,Isle Shoals", 4259, 7037,   0, 93},
    {         "Hampton Harbor", 4254, 7049,  23, 91},
});
static_assert(CoastalEntries.size() == 14);

// A tide station listed under its own name: its position and its own prediction, with no
// correction.
constexpr CoastalPlace stationPlace(const char* name, std::int32_t stationId) {
    const tides::StationListing* station = tides::findStationListing(stationId);
    return {name, station->latitude, station->longitude, 0, 100, station->tide, stationId, nullptr};
}

// A current station listed under its name: its position and its row of the current table; no
// tide.
constexpr CoastalPlace currentPlace(const char* name, std::int16_t latitude, std::int16_t longitude,
                                    std::size_t station) {
    return {name, latitude, longitude, 0, 100, nullptr, 0, &currents::CurrentStations[station]};
}

} // namespace
} // namespace locations

// StationAreas: the areas of the tide stations' region, generated at build time from
// locations/data/tide_station_places.tsv.
#include "locations/tide_station_places.inc"
// CurrentAreas: the areas of the current stations' region, generated at build time from
// currents/data/current_stations.tsv.
#include "locations/current_station_places.inc"

namespace locations {
namespace {

inline constexpr int CoastalTimeZone = 5;

inline constexpr std::array<CoastalArea, 1> CoastalAreas{
    {
     {"Coastal Area", &tides::BuiltInStation, CoastalEntries, CoastalTimeZone},
     }
};

inline constexpr LocationDatabase BuiltIn{data::StateName,    data::Regions,
                                          CoastalAreas,       data::StateBounds,
                                          data::StationAreas, data::CurrentAreas};

} // namespace

const LocationDatabase& builtInDatabase() {
    return BuiltIn;
}

CurrentLocation& currentLocation() {
    static CurrentLocation location;
    return location;
}

SpecialPlaceTable& specialPlaces() {
    static SpecialPlaceTable table;
    return table;
}

} // namespace locations
