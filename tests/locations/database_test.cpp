/*
 * Checks the built-in place database and the functions that turn a region, area and place index
 * into a selected location. The region list runs inland regions first, then the coastal group, the
 * tide stations and the current stations, and the tests lean on that order when they compute
 * indexes. Some tests compare the tables with expected rows or with the tide and current station
 * lists they refer to. Others pass indexes through select and look at which fields applySelection
 * sets, clears or leaves alone. The last ones cover name handling, the state's limits and the
 * order of enumeration.
 */
#include "currents/currents.h"
#include "locations/locations.h"
#include "tides/tides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using locations::builtInDatabase;
using locations::CurrentLocation;
using locations::SpecialPlaceTable;

// Number of inland regions, which also serves as the index of the coastal region because that one
// follows them. With three inland regions the coast is 3, the tide stations are 4 and the currents
// are 5.
int regionCount() {
    return static_cast<int>(builtInDatabase().regions.size());
}
// Also the area index of the special places within the coastal region, as their item comes after
// the real areas.
int coastalCount() {
    return static_cast<int>(builtInDatabase().coastalAreas.size());
}

// Appends a place in the next slot and raises count. The caller keeps within the table's capacity
// and passes names shorter than SpecialNameLength, so that strncpy fills the rest with zeros and
// the name ends properly.
void addSpecial(SpecialPlaceTable& table, const char* name, int latitude, int longitude, int zone) {
    auto& slot = table.slots[table.count++];
    std::strncpy(slot.name.data(), name, locations::SpecialNameLength);
    slot.latitude = static_cast<std::int16_t>(latitude);
    slot.longitude = static_cast<std::int16_t>(longitude);
    slot.timeZone = static_cast<std::int16_t>(zone);
}

// Applies a selection on top of the location passed in and returns the result. Fields that
// applySelection does not touch keep their earlier values, so tests chain calls to tell a cleared
// field from an untouched one. For a special place the result points into the table, so pass a
// table that outlives it; the default one ends with the call.
CurrentLocation select(int r, int a, int p, CurrentLocation location = {},
                       const SpecialPlaceTable& table = {}) {
    location.regionIndex = static_cast<std::int16_t>(r);
    location.areaIndex = static_cast<std::int16_t>(a);
    location.placeIndex = static_cast<std::int16_t>(p);
    locations::applySelection(location, builtInDatabase(), table);
    return location;
}

TEST(Database, RegionsAndAreasOfTheEdition) {
    // The order counts as well as the names: positions here are the region and area indexes that
    // other tests use, such as 0, 1 for Belknap I-N.
    const std::vector<std::vector<std::string>> expected = {
        {   "Belknap A-G",    "Belknap I-N",    "Belknap P-W",    "Carroll A-C",    "Carroll D-G","Carroll I-N",
         "Carroll O-S",      "Carroll S-W",     "Cheshire A-D","Cheshire E-K","Cheshire L-P",
         "Cheshire R-S",  "Cheshire T-W",      "Coos A-E","Coos F-M","Coos N-R", "Coos S-W"},
        {   "Grafton A-C",    "Grafton D-G",    "Grafton H-M",    "Grafton N-R",    "Grafton S-W",
         "Hillsborough A-E", "Hillsborough F-K", "Hillsborough L-N", "Hillsborough P-S",
         "Hillsborough T-W", "Merrimack A-C", "Merrimack D-G", "Merrimack H-M", "Merrimack N-R",
         "Merrimack S-S", "Merrimack T-W"           },
        {"Rockingham A-C", "Rockingham C-D", "Rockingham E-F", "Rockingham G-K", "Rockingham L-N",
         "Rockingham N-O",   "Rockingham P-R",   "Rockingham S-S",   "Rockingham T-W", "Rockingham W-W",
         "Strafford B-G", "Strafford H-N", "Strafford P-W",  "Sullivan A-E", "Sullivan F-N",
         "Sullivan P-W"           },
    };
    const char* regionNames[] = {"Belknap - Coos", "Grafton - Merrimack", "Rockingham - Sullivan"};
    const auto& db = builtInDatabase();
    EXPECT_STREQ(db.stateName, "New Hampshire");
    ASSERT_EQ(db.regions.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_STREQ(db.regions[r].name, regionNames[r]);
        std::vector<std::string> names;
        for (const auto& area : db.regions[r].areas)
            names.emplace_back(area.name);
        EXPECT_EQ(names, expected[r]);
    }
    // Coordinates are degrees times 100 plus minutes, with west positive, so 4200 is 42°00' N and
    // 7300 is 73°00' W.
    EXPECT_EQ(db.stateBounds.latitudeMin, 4200);
    EXPECT_EQ(db.stateBounds.latitudeMax, 4600);
    EXPECT_EQ(db.stateBounds.longitudeMin, 7000);
    EXPECT_EQ(db.stateBounds.longitudeMax, 7300);
}

TEST(Database, InlandTablesFollowTheRules) {
    const auto& db = builtInDatabase();
    for (const auto& region : db.regions) {
        for (const auto& area : region.areas) {
            SCOPED_TRACE(area.name);
            // The longest names, such as Hillsborough A-E, take exactly 16 characters.
            EXPECT_LE(std::strlen(area.name), 16u);
            EXPECT_EQ(area.timeZone, 5);
            ASSERT_FALSE(area.places.empty());
            EXPECT_LE(area.places.size(), static_cast<std::size_t>(locations::MaxListItems));
            // Starts anew for each area, because names are sorted within an area and not across
            // areas.
            const char* previous = nullptr;
            for (const auto& place : area.places) {
                SCOPED_TRACE(place.name);
                const std::size_t length = std::strlen(place.name);
                EXPECT_GE(length, 1u);
                EXPECT_LE(length, 19u);
                EXPECT_TRUE(locations::selectable(place.name));
                EXPECT_TRUE(locations::isInState(db.stateBounds, place.latitude, place.longitude));
                // The last two digits are minutes, so they stop at 59: 4359 is followed by 4400.
                EXPECT_LT(place.latitude % 100, 60);
                EXPECT_LT(place.longitude % 100, 60);
                // the letter range in the area's name holds the place's initial
                const std::string areaName = area.name;
                // An area name ends in letter, hyphen, letter. For Belknap A-G the third character
                // from the end is A and the last is G; for Merrimack S-S both are S.
                const char first = areaName[areaName.size() - 3];
                const char last = areaName[areaName.size() - 1];
                EXPECT_GE(place.name[0], first);
                EXPECT_LE(place.name[0], last);
                if (previous) {
                    // The comparison is strict, so it rules out a name listed twice in an area as
                    // well as a wrong order. strcmp goes by character codes, not by a language's
                    // sorting rules.
                    EXPECT_LT(std::strcmp(previous, place.name), 0) << "order after " << previous;
                }
                previous = place.name;
            }
        }
    }
}

TEST(Database, SampleRows) {
    const auto& first = builtInDatabase().regions[0].areas[0];
    // Stops the test here if the list is too short, since the next lines index its first two
    // places.
    ASSERT_GE(first.places.size(), 2u);
    EXPECT_STREQ(first.places[0].name, "Allens Mills");
    EXPECT_EQ(first.places[0].latitude, 4325);
    EXPECT_EQ(first.places[0].longitude, 7127);
    EXPECT_STREQ(first.places[1].name, "Alton");
    EXPECT_EQ(first.places[1].latitude, 4327);
    EXPECT_EQ(first.places[1].longitude, 7113);

    struct Row {
        const char* name;
        const char* county;
        int latitude;
        int longitude;
    };
    constexpr Row rows[] = {
        {   "Laconia",      "Belknap", 4332, 7128},
        {    "Berlin",         "Coos", 4428, 7111},
        { "Pittsburg",         "Coos", 4503, 7124},
        {     "Keene",     "Cheshire", 4256, 7217},
        {   "Concord",    "Merrimack", 4312, 7132},
        {"Manchester", "Hillsborough", 4300, 7127},
        {    "Nashua", "Hillsborough", 4246, 7128},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int found = 0;
        locations::forEachEntry(builtInDatabase(), [&](const locations::EntryRef& entry) {
            // Coastal entries are passed over because the lookup below goes into the inland
            // regions, where their region index would be out of range. For the same reason a row
            // added to the table needs a name that no tide or current station carries.
            if (std::strcmp(entry.name, row.name) != 0 || entry.regionIndex == regionCount())
                return;
            // rfind with position 0 can match just at the start, so this asks whether the area
            // name begins with the county.
            EXPECT_EQ(std::string(entry.areaName).rfind(row.county, 0), 0u);
            const auto& place = builtInDatabase()
                                    .regions[entry.regionIndex]
                                    .areas[entry.areaIndex]
                                    .places[entry.placeIndex];
            EXPECT_EQ(place.latitude, row.latitude);
            EXPECT_EQ(place.longitude, row.longitude);
            ++found;
        });
        // Counts matches over the whole enumeration, so both a missing town and one listed twice
        // fail.
        EXPECT_EQ(found, 1);
    }
}

TEST(Database, CoastalGroup) {
    struct Row {
        const char* name;
        int latitude, longitude, offset, percent;
    };
    // Rows that begin with # are headings and carry zeros. They still take up an index, so Dover
    // Point is entry 9 and not 7.
    constexpr Row rows[] = {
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
        {"Gasport Hrb,Isle Shoals", 4259, 7037,   0, 93}, // 42°59' N, not 43°59'
        {         "Hampton Harbor", 4254, 7049,  23, 91}, // 42°54' N, not 43°54'
    };
    ASSERT_EQ(coastalCount(), 1);
    const auto& area = builtInDatabase().coastalAreas[0];
    EXPECT_STREQ(area.name, "Coastal Area");
    EXPECT_EQ(area.timeZone, 5);
    // The loop indexes the entries by row number, so a difference in size must end the test first.
    ASSERT_EQ(area.entries.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        const auto& entry = area.entries[i];
        EXPECT_STREQ(entry.name, rows[i].name);
        EXPECT_EQ(entry.latitude, rows[i].latitude);
        EXPECT_EQ(entry.longitude, rows[i].longitude);
        EXPECT_EQ(entry.tideTimeOffset, rows[i].offset);
        EXPECT_EQ(entry.tideHeightPercent, rows[i].percent);
        // A heading is the one kind of row in this table that cannot be chosen.
        EXPECT_EQ(locations::selectable(entry.name), rows[i].name[0] != '#');
    }
}

TEST(Database, StationRegionListsEachStationOnceUncorrected) {
    const auto& database = builtInDatabase();
    const int region = locations::stationRegionIndex(database);
    // With three inland regions this is 4, and the list has 3 + 3 = 6 regions: the inland ones,
    // the coast, the tide stations and the currents.
    EXPECT_EQ(region, regionCount() + 1);
    EXPECT_EQ(locations::regionListCount(database), regionCount() + 3);
    EXPECT_STREQ(locations::regionName(database, region), "Tide Stations");
    EXPECT_STREQ(locations::regionName(database, regionCount()), "Coastal Area");
    ASSERT_EQ(locations::tideAreas(database, region).size(), database.stationAreas.size());
    std::vector<std::int32_t> ids;
    for (int a = 0; a < static_cast<int>(database.stationAreas.size()); ++a) {
        const auto& area = database.stationAreas[a];
        SCOPED_TRACE(area.name);
        EXPECT_EQ(area.timeZone, 5);
        EXPECT_LE(area.entries.size(), static_cast<std::size_t>(locations::MaxListItems));
        for (int p = 0; p < static_cast<int>(area.entries.size()); ++p) {
            const auto& entry = area.entries[p];
            SCOPED_TRACE(entry.name);
            EXPECT_LE(std::strlen(entry.name), 23u);
            EXPECT_TRUE(locations::selectable(entry.name));
            // The display name equals the stored one, so station names carry no leading dot of the
            // kind used to indent coastal places.
            EXPECT_EQ(std::string(locations::placeDisplayName(entry.name)), entry.name);
            const auto* station = tides::findStationListing(entry.stationId);
            ASSERT_NE(station, nullptr);
            // Compares addresses: the entry has to refer to the same tide data as the listing, not
            // to equal values elsewhere.
            EXPECT_EQ(entry.tideStation, station->tide);
            EXPECT_EQ(entry.latitude, station->latitude);
            EXPECT_EQ(entry.longitude, station->longitude);
            // An offset of 0 and 100 percent leave a prediction as it is, so a station listed here
            // is used with its own data and no correction.
            EXPECT_EQ(entry.tideTimeOffset, 0);
            EXPECT_EQ(entry.tideHeightPercent, 100);
            ids.push_back(entry.stationId);

            // Chooses the same entry by its indexes, to show that the station and its id reach the
            // location the rest of the program works with.
            const auto chosen = select(region, a, p);
            EXPECT_TRUE(locations::isTidePlace(chosen, database));
            EXPECT_EQ(chosen.tideStation, station->tide);
            EXPECT_EQ(chosen.stationId, entry.stationId);
            EXPECT_STREQ(chosen.areaName, area.name);
        }
    }
    // 44 references and 73 subordinates of their own (the file's "(sub)" copies of a reference
    // are the reference), each once.
    EXPECT_EQ(ids.size(), 117u);
    // Sorting brings equal ids next to each other, which is what adjacent_find needs to detect a
    // repeat.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    // Each id was found in the listing above and none repeats, so equal sizes mean that no listed
    // station has been left out.
    EXPECT_EQ(ids.size(), tides::TideStationListing.size());
}

TEST(Database, CurrentRegionListsEveryCurrentStationOnceByWaterway) {
    const auto& database = builtInDatabase();
    const int region = locations::currentRegionIndex(database);
    EXPECT_EQ(region, regionCount() + 2);
    EXPECT_STREQ(locations::regionName(database, region), "Tidal Currents");
    ASSERT_EQ(locations::tideAreas(database, region).size(), database.currentAreas.size());
    // One list of areas with the special places' item.
    EXPECT_LT(database.currentAreas.size(), static_cast<std::size_t>(locations::MaxListItems));
    std::vector<const currents::CurrentStation*> listed;
    std::vector<std::string> area_names;
    for (int a = 0; a < static_cast<int>(database.currentAreas.size()); ++a) {
        const auto& area = database.currentAreas[a];
        SCOPED_TRACE(area.name);
        area_names.emplace_back(area.name);
        EXPECT_EQ(area.timeZone, 5);
        // Current areas have no tide station, neither here nor in their entries; what a current
        // place refers to is its currentStation.
        EXPECT_EQ(area.tideStation, nullptr);
        EXPECT_LE(area.entries.size(), static_cast<std::size_t>(locations::MaxListItems));
        for (int p = 0; p < static_cast<int>(area.entries.size()); ++p) {
            const auto& entry = area.entries[p];
            SCOPED_TRACE(entry.name);
            EXPECT_LE(std::strlen(entry.name), 23u);
            EXPECT_TRUE(locations::selectable(entry.name));
            ASSERT_NE(entry.currentStation, nullptr);
            // The area name has to begin with the waterway, not equal it, because a long waterway
            // is split into areas such as Boston Harbor B-C.
            EXPECT_EQ(std::string(area.name).rfind(std::string(entry.currentStation->waterway), 0),
                      0u);
            EXPECT_EQ(entry.tideStation, nullptr);
            EXPECT_EQ(entry.stationId, 0);
            // The station's position to the minute (degrees x 100 + minutes, west positive).
            const auto minutes = [](std::int16_t packed) {
                return packed / 100 * 60 + packed % 100;
            };
            // Rounding to the nearest minute can be off by half a minute; the extra 0.01 allows
            // for floating-point error. The station stores decimal degrees with west negative,
            // hence the minus sign for the longitude.
            EXPECT_NEAR(minutes(entry.latitude), entry.currentStation->latitude * 60, 0.51);
            EXPECT_NEAR(minutes(entry.longitude), -entry.currentStation->longitude * 60, 0.51);
            listed.push_back(entry.currentStation);

            // Choosing a current station makes the location a tide place even though its
            // tideStation stays null, so code that gets true from isTidePlace cannot assume there
            // is tide data.
            const auto chosen = select(region, a, p);
            EXPECT_TRUE(locations::isTidePlace(chosen, database));
            EXPECT_EQ(chosen.currentStation, entry.currentStation);
            EXPECT_EQ(chosen.tideStation, nullptr);
            EXPECT_EQ(chosen.stationId, 0);
            EXPECT_STREQ(chosen.areaName, area.name);
        }
    }
    // The order of the addresses has no meaning; it just puts repeated pointers side by side for
    // adjacent_find.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
    EXPECT_EQ(listed.size(), currents::CurrentStations.size());
    for (const char* waterway : {"Piscataqua", "Great Bay", "Merrimack", "Cape Ann"})
        EXPECT_NE(std::find(area_names.begin(), area_names.end(), waterway), area_names.end())
            << waterway;
    // A waterway too long for one list goes by initial letters, as the inland counties do.
    EXPECT_NE(std::find(area_names.begin(), area_names.end(), "Boston Harbor B-C"),
              area_names.end());

    // A place is chosen by the name the data gives it; a tide place leaves the field empty.
    const auto bridge = std::find_if(
        database.currentAreas[2].entries.begin(), database.currentAreas[2].entries.end(),
        [](const auto& e) { return std::strcmp(e.name, "Memorial Bridge") == 0; });
    // Ends the test if the name is missing, as the next line dereferences the iterator.
    ASSERT_NE(bridge, database.currentAreas[2].entries.end());
    EXPECT_EQ(bridge->currentStation->id, "PIR0705");
    // The inner call picks a current station, so the location starts with currentStation set.
    // Choosing a coastal place on top of it must reset the pointer to null, or the old station
    // would live on in the new selection.
    EXPECT_EQ(select(regionCount(), 0, 1, select(region, 2, 0)).currentStation, nullptr);
}

TEST(Database, TheEightStationsOfThePreviousReleaseLiveOnInTheStationRegion) {
    struct Row {
        const char* name;
        const char* area;
        int stationId;
    };
    constexpr Row rows[] = {
        {             "Fort Point",    "Piscataqua NH", 8423898},
        {          "Seavey Island",    "Piscataqua NH", 8419870},
        {                  "Dover",    "Piscataqua NH", 8420411},
        {"Atlantic Terminals T14A",    "Piscataqua NH", 8423005},
        {               "Portland",     "Casco Bay ME", 8418150},
        {                  "Wells",   "York County ME", 8419317},
        {            "Newburyport",     "Merrimack MA", 8440466},
        {                 "Boston", "Boston Harbor MA", 8443970},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Looks the station up by its id alone. The indexes that come back are then passed through
        // select, which shows that they lead to the same station.
        const auto entry = locations::stationEntry(builtInDatabase(), row.stationId);
        // An id that is not found gives an empty optional, which must not be dereferenced below.
        ASSERT_TRUE(entry.has_value());
        EXPECT_STREQ(entry->name, row.name);
        EXPECT_STREQ(entry->areaName, row.area);
        const auto chosen = select(entry->regionIndex, entry->areaIndex, entry->placeIndex);
        // The addresses must match, so the selection uses the very constants held for that
        // station.
        EXPECT_EQ(chosen.tideStation, &tides::findHarmonicStation(row.stationId)->constants);
    }
}

TEST(Selection, CoastalEntrySetsTheTideFields) {
    const auto dover = select(regionCount(), 0, 9);
    EXPECT_STREQ(dover.placeName, ".   Dover Point");
    EXPECT_EQ(dover.placeName, builtInDatabase().coastalAreas[0].entries[9].name); // not a copy
    EXPECT_STREQ(dover.areaName, "Coastal Area");
    EXPECT_EQ(dover.latitude, 4307);
    EXPECT_EQ(dover.longitude, 7050);
    EXPECT_EQ(dover.timeZone, 5);
    EXPECT_EQ(dover.tideTimeOffset, 130);
    EXPECT_EQ(dover.tideHeightPercent, 70);
    // Coastal places are worked out from this one built-in station with their own time offset and
    // height percentage, unlike the entries of the station region.
    EXPECT_EQ(dover.tideStation, &tides::BuiltInStation);
    EXPECT_TRUE(locations::isTidePlace(dover, builtInDatabase()));
    EXPECT_EQ(locations::placeDisplayName(dover.placeName), "Dover Point");

    // Starting from dover shows what an inland choice leaves behind: name, area and position
    // change, while the offset 130 and the 70 percent remain. Those leftovers mean nothing for
    // Laconia, so ask isTidePlace before using the tide fields.
    const auto laconia = select(0, 1, 0, dover);
    EXPECT_STREQ(laconia.placeName, "Laconia");
    EXPECT_STREQ(laconia.areaName, "Belknap I-N");
    EXPECT_EQ(laconia.latitude, 4332);
    EXPECT_EQ(laconia.longitude, 7128);
    EXPECT_EQ(laconia.tideTimeOffset, 130);
    EXPECT_EQ(laconia.tideHeightPercent, 70);
    EXPECT_FALSE(locations::isTidePlace(laconia, builtInDatabase()));

    // Gasport and Hampton stand outside the two headed groups and have no leading dot, so their
    // display names equal the stored ones.
    for (int p : {12, 13}) {
        const auto harbour = select(regionCount(), 0, p);
        EXPECT_TRUE(locations::isTidePlace(harbour, builtInDatabase()));
        EXPECT_EQ(locations::placeDisplayName(harbour.placeName), harbour.placeName);
    }
}

TEST(Selection, SpecialPlacesFromEveryRegion) {
    SpecialPlaceTable table;
    addSpecial(table, "Camp", 4305, 7113, 5);
    addSpecial(table, "Cabin", 4401, 7201, 6);
    // The special places' item follows the region's real areas. Region 0 has areas 0 to 16, so the
    // item is 17.
    const int inlandSpecial = static_cast<int>(builtInDatabase().regions[0].areas.size());
    EXPECT_EQ(inlandSpecial, 17);
    // One inland region and the coastal one, since the item's index depends on how many areas the
    // region has: 17 in the first case, 1 in the second.
    for (auto [r, a] : {
             std::pair{            0,  inlandSpecial},
             std::pair{regionCount(), coastalCount()}
    }) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(locations::isSpecialArea(builtInDatabase(), r, a));
        // Place 1 is the second slot. The selection starts from Dover Point so that the offset of
        // 130 checked below can be seen to survive.
        const auto cabin = select(r, a, 1, select(regionCount(), 0, 9), table);
        EXPECT_EQ(cabin.placeName, table.slots[1].name.data()); // the slot's own buffer
        EXPECT_STREQ(cabin.areaName, "'Special' Places");
        EXPECT_EQ(cabin.latitude, 4401);
        EXPECT_EQ(cabin.longitude, 7201);
        EXPECT_EQ(cabin.timeZone, 6);
        EXPECT_EQ(cabin.tideTimeOffset, 130); // untouched
        EXPECT_FALSE(locations::isTidePlace(cabin, builtInDatabase()));
        const auto names = locations::areaEntryNames(builtInDatabase(), table, r, a);
        ASSERT_EQ(names.size(), 2u);
        EXPECT_STREQ(names[0], "Camp");
        EXPECT_STREQ(names[1], "Cabin");
        // With no special places stored the list is empty, and there is no placeholder entry.
        EXPECT_TRUE(
            locations::areaEntryNames(builtInDatabase(), SpecialPlaceTable{}, r, a).empty());
    }
}

TEST(Selection, EntryNamesOfAreas) {
    const SpecialPlaceTable none;
    // Headings are part of the list, which keeps a position in it equal to the place index that
    // select expects.
    const auto coastal = locations::areaEntryNames(builtInDatabase(), none, regionCount(), 0);
    ASSERT_EQ(coastal.size(), builtInDatabase().coastalAreas[0].entries.size());
    EXPECT_STREQ(coastal[0], "#Portsmouth Harbor ...");
    const auto belknap = locations::areaEntryNames(builtInDatabase(), none, 0, 0);
    ASSERT_EQ(belknap.size(), builtInDatabase().regions[0].areas[0].places.size());
    EXPECT_STREQ(belknap[1], "Alton");
}

// Tries both corners and then one minute beyond each of the four limits. One minute below 7000 is
// 6959, not 6999, because the last two digits are minutes.
TEST(Helpers, StateBoundsIncludeTheirLimits) {
    const locations::Bounds& bounds = builtInDatabase().stateBounds;
    EXPECT_TRUE(locations::isInState(bounds, 4200, 7000));
    EXPECT_TRUE(locations::isInState(bounds, 4600, 7300));
    EXPECT_FALSE(locations::isInState(bounds, 4601, 7100));
    EXPECT_FALSE(locations::isInState(bounds, 4300, 6959));
    EXPECT_FALSE(locations::isInState(bounds, 4199, 7100));
    EXPECT_FALSE(locations::isInState(bounds, 4300, 7301));
}

TEST(Helpers, SelectableAndDisplayNames) {
    EXPECT_FALSE(locations::selectable("#Piscataqua River ..."));
    EXPECT_FALSE(locations::selectable("-----"));
    EXPECT_TRUE(locations::selectable(".   Fort Point"));
    // An empty name counts as selectable: a leading # or - is what bars a name here, and it has
    // neither.
    EXPECT_TRUE(locations::selectable(""));
    struct Row {
        const char* stored;
        const char* shown;
    };
    // A leading dot marks a name to be tidied: the dot goes, and so do the spaces around the rest.
    // Without the dot a name is shown as stored, so the spaces in "  Camp  " stay. A lone dot and
    // an empty name both give empty text.
    constexpr Row rows[] = {
        {".   Squamscott R. RR br", "Squamscott R. RR br"},
        {          ".Fort Point  ",          "Fort Point"},
        {               "  Camp  ",            "  Camp  "},
        {                      ".",                    ""},
        {                       "",                    ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(locations::placeDisplayName(row.stored), row.shown);
    }
}

// Gathers the whole enumeration and checks its length, the entries at the joints between groups
// and the order of the index triples.
TEST(Helpers, EnumerationOrder) {
    std::vector<locations::EntryRef> entries;
    locations::forEachEntry(builtInDatabase(),
                            [&](const locations::EntryRef& entry) { entries.push_back(entry); });
    // Adds up the sizes group by group. The values saved on the way, inland and before_currents,
    // are the positions of the first coastal and the first current entry.
    std::size_t expected = 0;
    for (const auto& region : builtInDatabase().regions)
        for (const auto& area : region.areas)
            expected += area.places.size();
    const std::size_t inland = expected;
    expected += builtInDatabase().coastalAreas[0].entries.size();
    for (const auto& area : builtInDatabase().stationAreas)
        expected += area.entries.size();
    const std::size_t before_currents = expected;
    for (const auto& area : builtInDatabase().currentAreas)
        expected += area.entries.size();
    // Must stop the test on a mismatch, since the checks below index entries by positions worked
    // out from these sums.
    ASSERT_EQ(entries.size(), expected);
    EXPECT_EQ(entries[before_currents].regionIndex,
              locations::currentRegionIndex(builtInDatabase()));
    EXPECT_STREQ(entries[before_currents].areaName, "Kennebec");
    EXPECT_STREQ(entries[0].name, "Allens Mills");
    EXPECT_EQ(entries[0].regionIndex, 0);
    EXPECT_STREQ(entries[inland].name, "#Portsmouth Harbor ...");
    EXPECT_EQ(entries[inland].regionIndex, regionCount());
    // The coast has 14 entries, so + 13 is its last one and + 14 is the first tide station.
    EXPECT_EQ(entries[inland + 13].placeIndex, 13);
    EXPECT_STREQ(entries[inland + 13].areaName, "Coastal Area");
    // then the stations, north to south
    EXPECT_STREQ(entries[inland + 14].areaName, "Boothbay ME");
    EXPECT_EQ(entries[inland + 14].regionIndex, regionCount() + 1);
    EXPECT_EQ(entries[inland + 14].areaIndex, 0);
    EXPECT_EQ(entries[inland + 14].placeIndex, 0);
    EXPECT_STREQ(entries[before_currents - 1].areaName, "Providence RI");
    // then the current stations, by waterway from the north-east
    EXPECT_STREQ(entries.back().areaName, "Narragansett Bay");
    for (std::size_t i = 1; i < entries.size(); ++i) { // triples strictly increase
        const auto& a = entries[i - 1];
        const auto& b = entries[i];
        // Tuples compare region first, then area, then place, so (3, 0, 13) comes before (4, 0,
        // 0). Strictly less also means that no entry is visited twice.
        EXPECT_LT(std::tie(a.regionIndex, a.areaIndex, a.placeIndex),
                  std::tie(b.regionIndex, b.areaIndex, b.placeIndex));
    }
}

} // namespace
