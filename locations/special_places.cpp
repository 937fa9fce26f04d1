// The special-places editor: adding places by distance from the current location or by degrees
// and minutes, and removing them from the "Locations" list.

#include "locations/locations.h"
#include "textui/textui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace locations {
namespace {

constexpr double DegreesToRadians = 0.017453292519943295;
constexpr const char* EmptyName = "....................";

int upperCase(int code) {
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

// A message box's answer as a letter in upper case; an extended key is no letter (PgDn has the
// code of 'Q'), so it gives 0.
int askLetter(std::string_view message) {
    const textui::KeyPress key = showMessageBox(message);
    return key.extended ? 0 : upperCase(key.code);
}

std::string displayName(const CurrentLocation& location) {
    return std::string(placeDisplayName(location.placeName));
}

// Whole degrees and minutes as one coordinate in degrees.
double degreesOf(int coordinate) {
    return coordinate / 100 + (coordinate % 100) / 60.0;
}

// The keys the direction letters wait for, on the dialogue's bottom frame: " Press N or S ".
std::string directionHint(char positive, char negative) {
    return std::string(" Press ") + positive + " or " + negative + " ";
}

// Waits at the direction letters for one of the two (either case) or Esc; other keys are
// ignored. The bottom frame says which keys are meant meanwhile. Returns +1 for the first
// letter, -1 for the second, 0 for Esc.
int readDirection(int window, int col, char positive, char negative) {
    textui::windowTitleBottom(window, directionHint(positive, negative), textui::Placement::Centre);
    const textui::TextWindow* shown = textui::findWindow(window);
    const int frame = shown != nullptr ? shown->frameStyle : textui::frame::Single;
    const auto answer = [window, frame](int direction) {
        textui::windowSetFrame(window, frame); // the hint goes with the answer
        return direction;
    };
    for (;;) {
        textui::windowGoto(window, 0, col);
        const textui::KeyPress key = textui::readKey(false);
        if (key.extended)
            continue;
        const int code = key.code;
        if (code == textui::key::Esc)
            return answer(0);
        const int letter = upperCase(code);
        if (letter == positive)
            return answer(+1);
        if (letter == negative)
            return answer(-1);
    }
}

// One distance question of the miles path; false when the entry is abandoned.
bool askMiles(int window, const SpecialPlace& slot, const CurrentLocation& location, bool latitude,
              std::int16_t& coordinate) {
    const std::string name = slot.name.data();
    const int length = static_cast<int>(name.size());
    // The dialogue has one inside row, and a character written into its last column scrolls
    // that row away, question and field with it: a long new name with a long place name (20
    // characters and "Gasport Hrb,Isle Shoals") would not fit, so the place name is cut short.
    const std::string question = name + " is ___ miles     of ";
    const int room = textui::windowLastColumn(window) - 1 - static_cast<int>(question.size());
    const std::string from =
        displayName(location).substr(0, static_cast<std::size_t>(std::max(room, 0)));
    textui::windowClear(window);
    textui::windowWriteAt(window, 0, 1, question + from);
    textui::windowGoto(window, 0, length + 15);
    textui::putText(latitude ? "N/S" : "E/W", textui::FieldAttr);
    int distance = -1; // stays so on Esc
    textui::enterNumber(window, 0, length + 5, 3, distance, 0, 999, 0);
    if (distance < 0)
        return false;
    // North and west are the positive directions of the encoding.
    const int sign = latitude ? readDirection(window, length + 15, 'N', 'S')
                              : -readDirection(window, length + 15, 'E', 'W');
    if (sign == 0)
        return false;
    if (latitude) {
        coordinate = location.latitude;
        addMinutes(coordinate, sign, distance * MilesToMinutes);
    } else {
        // A mile east or west spans more minutes the further north the new place lies.
        coordinate = location.longitude;
        const double perMile =
            MilesToMinutes / std::cos(degreesOf(slot.latitude) * DegreesToRadians);
        addMinutes(coordinate, sign, distance * perMile);
    }
    return true;
}

// The degrees path: time zone, latitude and longitude typed directly; false when abandoned.
bool askDegrees(int window, SpecialPlace& slot) {
    const Bounds& bounds = builtInDatabase().stateBounds;
    struct Question {
        const char* text;
        int width, minimum, maximum, fallback;
    };
    // The formatter cannot align rows whose bounds are expressions of different lengths.
    // clang-format off
    const Question questions[] = {
        // text, width, minimum, maximum, fallback
        {"Please input the Time Zone for this area :            ", 2, 5, 10, 5},
        {"Please input the whole number DEGREES of Latitude :   ", 2,
            bounds.latitudeMin / 100, bounds.latitudeMax / 100,
            (bounds.latitudeMin + bounds.latitudeMax) / 200},
        {"Please input the whole number MINUTES of Latitude :   ", 2, 0, 59, 30},
        {"Please input the whole number DEGREES of Longitude :   ", 3,
            bounds.longitudeMin / 100, bounds.longitudeMax / 100,
            (bounds.longitudeMin + bounds.longitudeMax) / 200},
        {"Please input the whole number MINUTES of Longitude :   ", 2, 0, 59, 30},
    };
    // clang-format on
    int answers[5] = {};
    for (int i = 0; i < 5; ++i) {
        const Question& q = questions[i];
        if (i == 4)
            textui::windowClear(window);
        textui::windowWriteAt(window, 0, 1, q.text);
        if (!textui::enterNumber(window, 0, 54, q.width, answers[i], q.minimum, q.maximum,
                                 q.fallback))
            return false;
    }
    slot.timeZone = static_cast<std::int16_t>(answers[0]);
    slot.latitude = static_cast<std::int16_t>(answers[1] * 100 + answers[2]);
    slot.longitude = static_cast<std::int16_t>(answers[3] * 100 + answers[4]);
    return true;
}

// One new place in the first free slot; false when the entry was abandoned.
bool addOnePlace() {
    SpecialPlaceTable& table = specialPlaces();
    const CurrentLocation& location = currentLocation();
    SpecialPlace& slot = table.slots[static_cast<std::size_t>(table.count)];
    const int window = textui::openWindow(11, 10, 13, 70, textui::frame::DoubleAcross);
    std::string initial = EmptyName;
    for (;;) {
        textui::windowWriteAt(window, 0, 1, "Please give this place a name: ");
        if (editTextField(window, 0, 32, SpecialNameLength, slot.name.data(), initial) ==
            textui::key::Esc) {
            textui::closeWindow(window);
            return false;
        }
        // Such a name would be a heading or divider in every list: never chosen, never removed.
        // Leading blanks do not count: the profile drops them, and the name read back would be
        // one (and be refused there).
        const char* name = slot.name.data();
        while (*name == ' ')
            ++name;
        // A blank name would come back from the profile empty: a place without a name.
        if (*name != '\0' && selectable(name))
            break;
        showMessageBox(*name == '\0' ? " A name may not be blank. "
                                     : " A name may not begin with '#' or '-'. ");
        initial = slot.name.data();
    }

    char question[80];
    std::snprintf(question, sizeof question, "Will input be in miles from %s [Y/n]?",
                  displayName(location).c_str());
    const bool miles = askLetter(question) != 'N';
    bool entered = false;
    if (miles) {
        entered = askMiles(window, slot, location, true, slot.latitude) &&
                  askMiles(window, slot, location, false, slot.longitude);
        slot.timeZone = location.timeZone;
    } else {
        entered = askDegrees(window, slot);
    }
    if (entered && !isInState(builtInDatabase().stateBounds, slot.latitude, slot.longitude)) {
        textui::windowTitleBottom(window, "\xB5Sorry, That's too far out of state.\xC6");
        textui::readKey(false);
        entered = false;
    }
    textui::closeWindow(window);
    return entered;
}

// The current location after slot `removed` left the table: the same special place in its new
// slot, or the place that moved into the removed slot, or the first place of the database.
void followRemoval(int removed, const StatusRedraw& showStatusLines) {
    const LocationDatabase& database = builtInDatabase();
    CurrentLocation& location = currentLocation();
    if (!isSpecialArea(database, location.regionIndex, location.areaIndex) ||
        location.placeIndex < removed)
        return;
    if (location.placeIndex > removed) {
        --location.placeIndex;
    } else if (removed >= specialPlaces().count) {
        location.regionIndex = 0;
        location.areaIndex = 0;
        const auto names = areaEntryNames(database, specialPlaces(), 0, 0);
        location.placeIndex = 0;
        while (location.placeIndex < static_cast<int>(names.size()) - 1 &&
               !selectable(names[static_cast<std::size_t>(location.placeIndex)]))
            ++location.placeIndex;
    }
    applySelection(location, database, specialPlaces());
    if (showStatusLines)
        showStatusLines();
}

} // namespace

void addMinutes(std::int16_t& coordinate, int sign, double minutes) {
    // Counted in whole minutes, so that a carry also works when the minutes' sum passes 99
    // (43°56' + 50' is 44°46'; adding 50 to 4356 in the encoding would give 4406).
    const int m = static_cast<int>(std::floor(minutes + 0.5));
    const int total = coordinate / 100 * 60 + coordinate % 100 + sign * m;
    coordinate = static_cast<std::int16_t>(total / 60 * 100 + total % 60);
}

void showSpecialPlaceList(SpecialPlaceEditor& editor) {
    const SpecialPlaceTable& table = specialPlaces();
    std::vector<std::string_view> items;
    for (int i = 0; i < table.count; ++i)
        items.emplace_back(table.slots[static_cast<std::size_t>(i)].name.data());
    editor.list = textui::openPickList(1, 20, "Locations", items, textui::frame::DoubleAcross);
}

void addSpecialPlaces(SpecialPlaceEditor& editor) {
    SpecialPlaceTable& table = specialPlaces();
    while (table.count < MaxSpecialPlaces) {
        if (!addOnePlace())
            return;
        if (editor.list >= 0)
            textui::closePickList(editor.list);
        editor.list = -1;
        ++table.count;
        showSpecialPlaceList(editor);
        if (table.count == MaxSpecialPlaces)
            return;
        if (askLetter("Care to add another? Y/n:") == 'N')
            return;
    }
}

void removeSpecialPlaces(SpecialPlaceEditor& editor) {
    SpecialPlaceTable& table = specialPlaces();
    for (;;) {
        const int chosen = textui::runPickList(editor.list, 0);
        if (chosen < 0)
            return;
        for (int i = chosen; i < table.count - 1; ++i) {
            auto& slot = table.slots[static_cast<std::size_t>(i)];
            const auto& next = table.slots[static_cast<std::size_t>(i + 1)];
            slot.name = next.name;
            slot.latitude = next.latitude;
            slot.longitude = next.longitude;
            slot.timeZone = next.timeZone;
        }
        textui::closePickList(editor.list);
        editor.list = -1;
        --table.count;
        followRemoval(chosen, editor.showStatusLines);
        if (table.count == 0)
            return;
        showSpecialPlaceList(editor);
        if (askLetter("Care to DELETE another? y/N:") != 'Y')
            return;
    }
}

void editSpecialPlaces(const StatusRedraw& showStatusLines) {
    textui::setPickColours(0x70, 0x3F, 0x4E);
    textui::setDefaultAttrs(0x70, 0x3F);
    SpecialPlaceEditor editor;
    editor.showStatusLines = showStatusLines;
    SpecialPlaceTable& table = specialPlaces();
    if (table.count > 0) {
        showSpecialPlaceList(editor);
    } else {
        if (askLetter("Type 'A' to add a fishin hole. Anything else leaves.") != 'A')
            return;
        addSpecialPlaces(editor);
    }
    for (;;) {
        const textui::KeyPress answer = showMessageBox("Do you wish to 'A'dd, 'D'elete or 'Q'uit?");
        const bool extended = answer.extended;
        const int key = answer.code;
        int letter = extended ? 0 : upperCase(key);
        if (!extended && (key == textui::key::Enter || key == textui::key::Esc))
            letter = 'Q';
        if (letter == 'Q')
            break;
        if (letter == 'A') {
            if (table.count == MaxSpecialPlaces) {
                showMessageBox("Sorry, selections are limited to 21 maximum.");
            } else {
                addSpecialPlaces(editor);
            }
        } else if (letter == 'D') {
            if (table.count > 0)
                removeSpecialPlaces(editor);
            else
                showMessageBox("Sorry, there are no places to be removed!");
        }
    }
    if (editor.list >= 0)
        textui::closePickList(editor.list);
}

} // namespace locations
