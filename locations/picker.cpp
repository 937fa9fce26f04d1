// The location picker: regions, areas and entries in three cascading pick lists, opened on the
// current location, with the sideways arrows moving between them.

#include "locations/locations.h"
#include "textui/textui.h"

namespace locations {
namespace {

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
        for (const CoastalArea& area : tideAreas(database, region))
            items.emplace_back(area.name);
    }
    items.emplace_back(table.count > 0 ? SpecialItem : DisabledSpecialItem);
    return items;
}

// Where the picker stands: the three lists' cursors, and which lists pick by themselves on
// their next run (on the first visit, or with a click handed back from a list to the right).
struct PickerState {
    const LocationDatabase& database;
    const SpecialPlaceTable& table;
    CurrentLocation& location;
    int regionList = -1;
    int regionCursor = 0;
    int areaCursor = 0;
    int entryCursor = 0;
    bool automaticRegion = true;
    bool automaticArea = true;
};

// Where a list's visit sends the picker next.
enum class Next { Areas, Regions, End };

// The entry list of the area at the cursor: Areas after Left or a click on the area list (its
// item then picked by itself), Regions after a click on the region list, End after a choice
// or Esc.
Next visitEntries(PickerState& state, int areaList) {
    const auto names =
        areaEntryNames(state.database, state.table, state.regionCursor, state.areaCursor);
    const Items entries(names.begin(), names.end());
    state.entryCursor = keptCursor(state.entryCursor, entries.size());
    const int entryList = entries.empty() ? -1 : openList(EntryPlace, entries, true, false);
    if (entryList < 0)
        return Next::Areas;
    textui::setLeftNeighbour(entryList, areaList);
    int choice = textui::SidewaysRight;
    while (choice == textui::SidewaysRight) {
        choice = run(entryList, EntryPlace, entries, ~state.entryCursor);
        if (choice != textui::PickEscape)
            state.entryCursor = highlighted(entryList);
    }
    if (choice >= 0) {
        state.location.regionIndex = static_cast<std::int16_t>(state.regionCursor);
        state.location.areaIndex = static_cast<std::int16_t>(state.areaCursor);
        state.location.placeIndex = static_cast<std::int16_t>(choice);
        applySelection(state.location, state.database, state.table);
    }
    textui::closePickList(entryList);
    if (const int area = clickedItemOf(areaList, choice); area >= 0) {
        state.areaCursor = area;
        state.automaticArea = true;
        return Next::Areas;
    }
    if (const int region = clickedItemOf(state.regionList, choice); region >= 0) {
        state.regionCursor = region;
        state.automaticRegion = true;
        return Next::Regions;
    }
    return choice == textui::SidewaysLeft ? Next::Areas : Next::End;
}

// The area list of the region at the cursor, with the entry lists it opens: Regions after
// Left or a click on the region list, End when the picker ends.
Next visitAreas(PickerState& state) {
    const Items areas = areaItems(state.database, state.table, state.regionCursor);
    state.areaCursor = keptCursor(state.areaCursor, areas.size());
    const int areaList = openList(AreaPlace, areas, true, true);
    if (areaList < 0)
        return Next::End;
    textui::setLeftNeighbour(areaList, state.regionList);
    Next next = Next::Areas;
    while (next == Next::Areas) {
        const int choice =
            run(areaList, AreaPlace, areas,
                state.automaticArea ? textui::AutomaticPick + state.areaCursor : ~state.areaCursor);
        state.automaticArea = false;
        if (choice == textui::PickEscape) {
            next = Next::End;
            break;
        }
        state.areaCursor = highlighted(areaList);
        if (const int region = clickedItemOf(state.regionList, choice); region >= 0) {
            state.regionCursor = region;
            state.automaticRegion = true;
            next = Next::Regions;
        } else if (choice == textui::SidewaysLeft) {
            next = Next::Regions;
        } else {
            next = visitEntries(state, areaList);
        }
    }
    textui::closePickList(areaList);
    return next;
}

} // namespace

void pickLocation(const StatusRedraw& showStatusLines) {
    const LocationDatabase& database = builtInDatabase();
    CurrentLocation& location = currentLocation();
    PickerState state{database, specialPlaces(), location};

    Items regions;
    for (int r = 0; r < regionListCount(database); ++r)
        regions.emplace_back(regionName(database, r));

    state.regionCursor = keptCursor(location.regionIndex, regions.size());
    state.areaCursor = location.areaIndex;
    state.entryCursor = location.placeIndex;

    state.regionList = openList(RegionPlace, regions, false, true);
    for (bool done = state.regionList < 0; !done;) {
        const int choice = run(state.regionList, RegionPlace, regions,
                               state.automaticRegion ? textui::AutomaticPick + state.regionCursor
                                                     : ~state.regionCursor);
        state.automaticRegion = false;
        if (choice == textui::PickEscape)
            break;
        state.regionCursor = highlighted(state.regionList);
        if (choice != textui::SidewaysLeft)
            done = visitAreas(state) == Next::End;
    }
    if (state.regionList >= 0)
        textui::closePickList(state.regionList);
    if (showStatusLines)
        showStatusLines();
}

} // namespace locations
