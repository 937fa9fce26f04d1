// The name search dialogue: asks for a name and lists the sound-alike matches to choose from.

#include "locations/locations.h"
#include "textui/textui.h"

#include <algorithm>
#include <array>

namespace locations {
namespace {

constexpr int NameFieldWidth = 20;

} // namespace

void searchByName(const LocationDatabase& database, const StatusRedraw& showStatusLines) {
    textui::setPickColours(0x70, 0x3F, 0x4E);
    textui::setDefaultAttrs(0x70, 0x3F);
    const int window = textui::openWindow(11, 10, 13, 70, textui::frame::DoubleAcross);
    textui::windowWriteAt(window, 0, 1, "Please input a name for searching: ");
    std::array<char, NameFieldWidth + 1> typed{};
    const int result =
        editTextField(window, 0, 36, NameFieldWidth, typed.data(), "....................");
    textui::closeWindow(window);
    if (result == textui::key::Esc)
        return;

    const SearchMatches found = findMatches(database, typed.data());
    // Headings are listed but cannot be chosen; a list of nothing but headings could not be run
    // (Enter would hand back a heading as the place), so it counts as no match.
    const bool choosable =
        std::any_of(found.matches.begin(), found.matches.end(),
                    [](const EntryRef& match) { return selectable(match.name); });
    if (!choosable) {
        showMessageBox(" Sorry, none of the databased selections are similar. ");
        return;
    }
    std::vector<std::string> items;
    for (const EntryRef& match : found.matches)
        items.push_back(searchItemText(match));
    const int list =
        textui::openPickList(0, 20, " ENT keeps ESC exits ", items, textui::frame::Single);
    if (list < 0)
        return;
    if (found.droppedFromFront)
        textui::windowTitleBottom(textui::findPickList(list)->window, " More! ");
    const std::vector<std::string_view> views(items.begin(), items.end());
    textui::confinePointer(0, 20, views);
    const int chosen = textui::runPickList(list, 0);
    if (chosen >= 0) {
        const EntryRef& match = found.matches[static_cast<std::size_t>(chosen)];
        CurrentLocation& location = currentLocation();
        location.regionIndex = static_cast<std::int16_t>(match.regionIndex);
        location.areaIndex = static_cast<std::int16_t>(match.areaIndex);
        location.placeIndex = static_cast<std::int16_t>(match.placeIndex);
        applySelection(location, database, specialPlaces());
    }
    textui::closePickList(list);
    if (showStatusLines)
        showStatusLines();
}

} // namespace locations
