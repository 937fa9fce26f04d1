// The location picker: regions, areas and entries in three cascading pick lists, opened on the
// current location, with the sideways arrows moving between them.

#include "locations/locations.h"
#include "textui/textui.h"

namespace locations {
namespace {

constexpr const char* CoastalRegionName = "Coastal Area";
// The item's leading blank is where the '#' goes that disables it, so that the area list keeps
// its width whether or not there are special places.
constexpr const char* SpecialItem = " 'Special' Places";
constexpr const char* DisabledSpecialItem = "#'Special' Places";
constexpr const char* MoreLabel = "   More   ";

struct ListPlace {
    int row;
    int col;
    const char* title;
};
constexpr ListPlace RegionPlace{0, 4, " Select a Region "};
constexpr ListPlace AreaPlace{0, 12, " Select an Area "};
constexpr ListPlace EntryPlace{0, 20, "ENT keeps ESC exits"};

using Items = std::vector<std::string_view>;

// Opens a list with its "More" label and the two arrows, bright where a neighbour list is.
int openList(const ListPlace& place, const Items& items, bool left, bool right) {
    const int list =
        textui::openPickList(place.row, place.col, place.title, items, textui::frame::Single);
    if (list < 0)
        return list;
    const int window = textui::findPickList(list)->window;
    textui::windowTitleBottom(window, MoreLabel);
    // The arrows go on the label's second and ninth cells, where the centring put them.
    const textui::TextWindow& frame = *textui::findWindow(window);
    const int label = static_cast<int>(std::string_view(MoreLabel).size());
    const int start = frame.left + (textui::windowLastColumn(window) - label + 3) / 2;
    textui::setCursor(frame.bottom, start + 1);
    textui::putCell(textui::LeftArrowGlyph,
                    left ? textui::NeighbourArrowAttr : textui::NoNeighbourArrowAttr);
    textui::setCursor(frame.bottom, start + 8);
    textui::putCell(textui::RightArrowGlyph,
                    right ? textui::NeighbourArrowAttr : textui::NoNeighbourArrowAttr);
    return list;
}

int run(int list, const ListPlace& place, const Items& items, int start) {
    textui::confinePointer(place.row, place.col, items);
    return textui::runPickList(list, start);
}

// The highlighted item of a list after a run that did not end with Esc.
int highlighted(int list) {
    return textui::findPickList(list)->current;
}

// The item of list that a click asked for, where the run ended with SidewaysPick on it; -1
// for any other end.
int clickedItemOf(int list, int choice) {
    const textui::PickPoint clicked = textui::clickedPick();
    return choice == textui::SidewaysPick && clicked.list == list ? clicked.item : -1;
}

int keptCursor(int cursor, std::size_t count) {
    return cursor < 0 || cursor >= static_cast<int>(count) ? 0 : cursor;
}

Items areaItems(const LocationDatabase& database, const SpecialPlaceTable& table, int region) {
    Items items;
    if (region < static_cast<int>(database.regions.size())) {
        for (const Area& area : database.regions[region].areas)
            items.emplace_back(area.name);
    } else {
        for (const CoastalArea& area : database.coastalAreas)
            items.emplace_back(area.name);
    }
    items.emplace_back(table.count > 0 ? SpecialItem : DisabledSpecialItem);
    return items;
}

} // namespace

void pickLocation(const StatusRedraw& showStatusLines) {
    const LocationDatabase& database = builtInDatabase();
    const SpecialPlaceTable& table = specialPlaces();
    CurrentLocation& location = currentLocation();

    Items regions;
    for (const Region& region : database.regions)
        regions.emplace_back(region.name);
    if (!database.coastalAreas.empty())
        regions.emplace_back(CoastalRegionName);

    int regionCursor = keptCursor(location.regionIndex, regions.size());
    int areaCursor = location.areaIndex;
    int entryCursor = location.placeIndex;
    bool automaticRegion = true;
    bool automaticArea = true;

    const int regionList = openList(RegionPlace, regions, false, true);
    bool done = regionList < 0;
    while (!done) {
        const int regionChoice =
            run(regionList, RegionPlace, regions,
                automaticRegion ? textui::AutomaticPick + regionCursor : ~regionCursor);
        automaticRegion = false;
        if (regionChoice == textui::PickEscape)
            break;
        regionCursor = highlighted(regionList);
        if (regionChoice == textui::SidewaysLeft)
            continue;

        const Items areas = areaItems(database, table, regionCursor);
        areaCursor = keptCursor(areaCursor, areas.size());
        const int areaList = openList(AreaPlace, areas, true, true);
        if (areaList < 0)
            break;
        textui::setLeftNeighbour(areaList, regionList);
        // A click on a region back from here: the region list takes it as its letter.
        int clickedRegion = -1;
        for (;;) {
            const int areaChoice =
                run(areaList, AreaPlace, areas,
                    automaticArea ? textui::AutomaticPick + areaCursor : ~areaCursor);
            automaticArea = false;
            clickedRegion = clickedItemOf(regionList, areaChoice);
            if (areaChoice == textui::PickEscape) {
                done = true;
                break;
            }
            areaCursor = highlighted(areaList);
            if (areaChoice == textui::SidewaysLeft || clickedRegion >= 0)
                break;

            const auto names = areaEntryNames(database, table, regionCursor, areaCursor);
            const Items entries(names.begin(), names.end());
            entryCursor = keptCursor(entryCursor, entries.size());
            const int entryList = entries.empty() ? -1 : openList(EntryPlace, entries, true, false);
            if (entryList < 0)
                continue;
            textui::setLeftNeighbour(entryList, areaList);
            int entryChoice = textui::SidewaysRight;
            while (entryChoice == textui::SidewaysRight) {
                entryChoice = run(entryList, EntryPlace, entries, ~entryCursor);
                if (entryChoice != textui::PickEscape)
                    entryCursor = highlighted(entryList);
            }
            const int clickedArea = clickedItemOf(areaList, entryChoice);
            clickedRegion = clickedItemOf(regionList, entryChoice);
            if (entryChoice >= 0) {
                location.regionIndex = static_cast<std::int16_t>(regionCursor);
                location.areaIndex = static_cast<std::int16_t>(areaCursor);
                location.placeIndex = static_cast<std::int16_t>(entryChoice);
                applySelection(location, database, table);
            }
            textui::closePickList(entryList);
            if (clickedArea >= 0) { // back to the areas, which take it as its letter
                areaCursor = clickedArea;
                automaticArea = true;
                continue;
            }
            if (clickedRegion >= 0)
                break;
            if (entryChoice != textui::SidewaysLeft) { // chosen or Esc: the picker ends
                done = true;
                break;
            }
        }
        textui::closePickList(areaList);
        if (clickedRegion >= 0) {
            regionCursor = clickedRegion;
            automaticRegion = true;
        }
    }
    if (regionList >= 0)
        textui::closePickList(regionList);
    if (showStatusLines)
        showStatusLines();
}

} // namespace locations
