// The sound-alike name search: a four-character code per name, matches in database order,
// narrowed by exact letters when there are more than a list can show.

#include "locations/locations.h"
#include "textui/textui.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace locations {
namespace {

constexpr std::size_t LongestCodedText = 30;
constexpr int NameFieldWidth = 20;

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upperCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The consonant class of a character; '0' for vowels, H, W, Y, blanks and punctuation.
char classDigit(char c) {
    switch (upperCase(c)) {
    case 'B':
    case 'F':
    case 'P':
    case 'V':
        return '1';
    case 'C':
    case 'G':
    case 'J':
    case 'K':
    case 'Q':
    case 'S':
    case 'X':
    case 'Z':
        return '2';
    case 'D':
    case 'T':
        return '3';
    case 'L':
        return '4';
    case 'M':
    case 'N':
        return '5';
    case 'R':
        return '6';
    default:
        return '0';
    }
}

} // namespace

std::string soundCode(std::string_view text) {
    if (text.size() > LongestCodedText)
        return "";
    std::string code = "?000";
    if (text.empty())
        return code;
    code[0] = upperCase(text[0]);
    char previous = classDigit(text[0]);
    std::size_t written = 0;
    for (std::size_t i = 1; i < text.size() && written < 3; ++i) {
        const char digit = classDigit(text[i]);
        if (digit == previous)
            continue;
        if (digit != '0')
            code[1 + written++] = digit;
        previous = digit;
    }
    return code;
}

bool nameMatches(const char* storedName, std::string_view typedCode) {
    if (typedCode.size() != 4)
        return false;
    std::string_view name = storedName;
    while (!name.empty() && !isLetter(name.front()))
        name.remove_prefix(1);
    if (name.empty() || upperCase(name.front()) != typedCode[0])
        return false;
    const std::string code = soundCode(name.substr(0, LongestCodedText));
    for (std::size_t position = 1; position <= 3; ++position) {
        if (typedCode[position] == '0')
            return true;
        if (typedCode[position] != code[position])
            return false;
    }
    return true;
}

SearchMatches findMatches(const LocationDatabase& database, std::string_view typed) {
    SearchMatches result;
    const std::string code = soundCode(typed);
    auto& matches = result.matches;
    forEachEntry(database, [&](const EntryRef& entry) {
        if (nameMatches(entry.name, code))
            matches.push_back(entry);
    });
    const std::size_t limit = MaxListItems;
    // Narrow by the typed characters from the second on, exactly as typed; stop the moment the
    // list fits.
    for (std::size_t p = 1; p < typed.size() && matches.size() > limit; ++p) {
        for (std::size_t i = 0; i < matches.size() && matches.size() > limit;) {
            const char* name = matches[i].name;
            const bool keep = std::strlen(name) > p && name[p] == typed[p];
            if (keep)
                ++i;
            else
                matches.erase(matches.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (matches.size() > limit) {
        result.droppedFromFront = true;
        matches.erase(matches.begin(), matches.end() - static_cast<std::ptrdiff_t>(limit));
    }
    return result;
}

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
        int key = 0;
        showMessageBox(key, " Sorry, none of the databased selections are similar. ");
        return;
    }
    std::vector<std::string> items;
    for (const EntryRef& match : found.matches)
        items.push_back(std::string(match.name) + ", " + match.areaName);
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
