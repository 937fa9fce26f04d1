// The user profile's text: the pure reader and writer of "userpro.fil" and their checks.

#include "profile/profile.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>

namespace profile {
namespace {

using locations::LocationDatabase;
using locations::SpecialPlace;

constexpr std::string_view Ruler = "........NAME........ ##,## ###,## ##";
constexpr int MinimumTimeZone = 5;
constexpr int MaximumTimeZone = 10;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads the text one field at a time, the way the format's fields were written: a field that
// cannot be read ends the reading, and the fields after it keep their start values.
class FieldReader {
  public:
    explicit FieldReader(std::string_view text) : text_(text) {}

    void skipBlanks() {
        while (pos_ < text_.size() && isBlank(text_[pos_]))
            ++pos_;
    }

    bool character(char& c) {
        if (pos_ >= text_.size())
            return false;
        c = text_[pos_++];
        return true;
    }

    bool literal(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c)
            return false;
        ++pos_;
        return true;
    }

    // A decimal number after optional blanks and a sign. Magnitudes beyond any valid value are
    // kept at a large bound so that the range checks refuse them without overflow.
    bool number(long& value) {
        skipBlanks();
        std::size_t p = pos_;
        bool negative = false;
        if (p < text_.size() && (text_[p] == '+' || text_[p] == '-'))
            negative = text_[p++] == '-';
        const std::size_t digitsStart = p;
        long magnitude = 0;
        while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') {
            magnitude = std::min(magnitude * 10 + (text_[p] - '0'), 1'000'000L);
            ++p;
        }
        if (p == digitsStart)
            return false;
        pos_ = p;
        value = negative ? -magnitude : magnitude;
        return true;
    }

    // Up to count characters after optional blanks; false when there are none.
    bool characters(std::size_t count, std::string_view& out) {
        skipBlanks();
        if (pos_ >= text_.size())
            return false;
        out = text_.substr(pos_, count);
        pos_ += out.size();
        return true;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') // a profile carried over from DOS
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

struct Settings {
    int regionIndex = 0;
    int areaIndex = 0;
    int placeIndex = 0;
    long printerIndex = printing::DefaultPrinterIndex;
    std::string portName;
};

// Indexes are written as 'A' + index; long areas go on past 'Z' into the lower case.
bool isIndexLetter(char c) {
    return c >= 'A' && c <= '~';
}

// The first line's settings; none when it is not one (three index letters and a printer
// number), and then the file's settings are the defaults of a missing profile.
std::optional<Settings> readSettings(std::string_view line) {
    Settings settings;
    FieldReader reader(line);
    int* const indexes[] = {&settings.regionIndex, &settings.areaIndex, &settings.placeIndex};
    for (int* index : indexes) {
        reader.skipBlanks();
        char letter = 0;
        if (!reader.character(letter) || !isIndexLetter(letter))
            return std::nullopt;
        *index = letter - 'A';
    }
    if (!reader.number(settings.printerIndex))
        return std::nullopt;
    std::string_view port;
    if (reader.characters(printing::PortNameLength, port))
        settings.portName = std::string(trimmed(port));
    return settings;
}

// A special-place line: the name in its first 20 characters, then "dd,mm ddd,mm zz".
bool readSpecialPlace(std::string_view line, SpecialPlace& place) {
    const std::size_t nameLength = locations::SpecialNameLength;
    if (line.size() <= nameLength)
        return false;
    FieldReader reader(line.substr(nameLength));
    long latDegrees = 0, latMinutes = 0, lonDegrees = 0, lonMinutes = 0, zone = 0;
    if (!reader.number(latDegrees) || !reader.literal(',') || !reader.number(latMinutes) ||
        !reader.number(lonDegrees) || !reader.literal(',') || !reader.number(lonMinutes) ||
        !reader.number(zone))
        return false;
    // Minutes outside 0-59 would make a coordinate that only looks valid (43,75 as 4375).
    if (latMinutes < 0 || latMinutes > 59 || lonMinutes < 0 || lonMinutes > 59)
        return false;
    const long latitude = latDegrees * 100 + latMinutes;
    const long longitude = lonDegrees * 100 + lonMinutes;
    if (latitude < INT16_MIN || latitude > INT16_MAX || longitude < INT16_MIN ||
        longitude > INT16_MAX || zone < INT16_MIN || zone > INT16_MAX)
        return false;
    std::string_view field = line.substr(0, nameLength);
    field = field.substr(0, field.find('\0')); // the name ends at a terminator in the file
    const std::string_view name = trimmed(field);
    place = SpecialPlace{};
    std::copy(name.begin(), name.end(), place.name.begin());
    place.latitude = static_cast<std::int16_t>(latitude);
    place.longitude = static_cast<std::int16_t>(longitude);
    place.timeZone = static_cast<std::int16_t>(zone);
    return true;
}

int firstSelectable(const std::vector<const char*>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (locations::selectable(names[i]))
            return static_cast<int>(i);
    return 0;
}

// The previous release listed eight stations as a second area of the coastal group, whose
// special places came third. Its special places are today's second coastal item. Its station
// p ("D B p") reads as today's special place p, as every earlier release wrote it, or, where
// the profile has no such place, as the coastal group's first entry.
constexpr int PreviousSpecialArea = 2;

void migratePreviousRelease(ProfileContents& contents, const LocationDatabase& database) {
    if (contents.regionIndex == locations::coastalRegionIndex(database) &&
        database.coastalAreas.size() == 1 && contents.areaIndex == PreviousSpecialArea)
        contents.areaIndex = PreviousSpecialArea - 1;
}

// Turns the indexes read into a selection that names a real, selectable entry.
void validateSelection(ProfileContents& contents, const LocationDatabase& database) {
    const int regionCount = static_cast<int>(database.regions.size());
    auto areaCount = [&](int r) {
        return r < regionCount ? static_cast<int>(database.regions[r].areas.size())
                               : static_cast<int>(locations::tideAreas(database, r).size());
    };
    int& r = contents.regionIndex;
    int& a = contents.areaIndex;
    int& p = contents.placeIndex;
    migratePreviousRelease(contents, database);
    if (a < 0)
        a = 0;
    if (r < 0 || r >= locations::regionListCount(database))
        r = 0;
    if (a > areaCount(r))
        a = 0;
    auto names = locations::areaEntryNames(database, contents.specialPlaces, r, a);
    const int length = static_cast<int>(names.size());
    if (p < 0 || p >= length)
        p = 0;
    bool found = false;
    if (length > 0) {
        for (int wraps = 0; wraps < 3 && !found;) {
            if (locations::selectable(names[p])) {
                found = true;
            } else if (++p == length) {
                p = 0;
                ++wraps;
            }
        }
    }
    if (!found) {
        a = 0;
        p = firstSelectable(locations::areaEntryNames(database, contents.specialPlaces, r, 0));
    }
}

} // namespace

bool validPortName(std::string_view name) {
    constexpr std::string_view devices[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"};
    if (std::find(std::begin(devices), std::end(devices), name) != std::end(devices))
        return true;
    // "F%02d%02d.DAT": F, four digits, .DAT
    return name.size() == 9 && name[0] == 'F' &&
           std::all_of(name.begin() + 1, name.begin() + 5,
                       [](char c) { return c >= '0' && c <= '9'; }) &&
           name.substr(5) == ".DAT";
}

bool validSpecialPlace(const SpecialPlace& place, const LocationDatabase& database) {
    const auto end = std::find(place.name.begin(), place.name.end(), '\0');
    if (end == place.name.end())
        return false;
    return locations::selectable(place.name.data()) && place.latitude % 100 < 60 &&
           place.longitude % 100 < 60 &&
           locations::isInState(database.stateBounds, place.latitude, place.longitude) &&
           place.timeZone >= MinimumTimeZone && place.timeZone <= MaximumTimeZone;
}

ProfileContents parseProfile(std::string_view text, const LocationDatabase& database) {
    const auto lines = splitLines(text);
    const std::optional<Settings> read =
        readSettings(lines.empty() ? std::string_view{} : lines[0]);
    const Settings settings = read.value_or(Settings{});
    ProfileContents contents;
    if (!read && !lines.empty())
        ++contents.droppedLines;
    contents.regionIndex = settings.regionIndex;
    contents.areaIndex = settings.areaIndex;
    contents.placeIndex = settings.placeIndex;
    if (settings.printerIndex >= 0 && settings.printerIndex < printing::PrinterCount)
        contents.printer.printerIndex = static_cast<int>(settings.printerIndex);
    if (validPortName(settings.portName))
        contents.printer.portName = settings.portName;

    auto& table = contents.specialPlaces;
    // Line 2 is the ruler; hand-edited lines beyond the table's slots are ignored.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        SpecialPlace place;
        if (table.count < locations::MaxSpecialPlaces && readSpecialPlace(lines[i], place) &&
            validSpecialPlace(place, database))
            table.slots[table.count++] = place;
        else if (!trimmed(lines[i]).empty())
            ++contents.droppedLines;
    }
    validateSelection(contents, database);
    return contents;
}

std::string formatProfile(const ProfileContents& contents) {
    std::string text;
    char line[128];
    std::snprintf(line, sizeof line, "%c %c %c %3d %-12s%-7s%-5s%-9s\n",
                  static_cast<char>('A' + contents.regionIndex),
                  static_cast<char>('A' + contents.areaIndex),
                  static_cast<char>('A' + contents.placeIndex), contents.printer.printerIndex,
                  contents.printer.portName.c_str(), "LAT", "LON", "TimeZone");
    text += line;
    text += Ruler;
    text += '\n';
    const auto& table = contents.specialPlaces;
    for (int i = 0; i < table.count; ++i) {
        const SpecialPlace& place = table.slots[i];
        std::snprintf(line, sizeof line, "%-20s %2d,%02d %3d,%02d %2d\n", place.name.data(),
                      place.latitude / 100, place.latitude % 100, place.longitude / 100,
                      place.longitude % 100, place.timeZone);
        text += line;
    }
    return text;
}

namespace {

bool samePlace(const SpecialPlace& a, const SpecialPlace& b) {
    return a.name == b.name && a.latitude == b.latitude && a.longitude == b.longitude &&
           a.timeZone == b.timeZone;
}

bool holds(const locations::SpecialPlaceTable& table, const SpecialPlace& place) {
    for (int i = 0; i < table.count; ++i)
        if (samePlace(table.slots[i], place))
            return true;
    return false;
}

bool sameSelection(const ProfileContents& a, const ProfileContents& b) {
    return a.regionIndex == b.regionIndex && a.areaIndex == b.areaIndex &&
           a.placeIndex == b.placeIndex;
}

} // namespace

ProfileContents mergeProfile(const ProfileContents& loaded, const ProfileContents& current,
                             const ProfileContents& onDisk, const LocationDatabase& database) {
    ProfileContents merged = onDisk;
    merged.droppedLines = 0;
    if (current.printer.printerIndex != loaded.printer.printerIndex)
        merged.printer.printerIndex = current.printer.printerIndex;
    if (current.printer.portName != loaded.printer.portName)
        merged.printer.portName = current.printer.portName;

    auto& table = merged.specialPlaces;
    locations::SpecialPlaceTable kept;
    for (int i = 0; i < table.count; ++i) {
        const SpecialPlace& place = table.slots[i];
        const bool removedHere =
            holds(loaded.specialPlaces, place) && !holds(current.specialPlaces, place);
        if (!removedHere && !holds(kept, place))
            kept.slots[kept.count++] = place;
    }
    for (int i = 0; i < current.specialPlaces.count; ++i) {
        const SpecialPlace& place = current.specialPlaces.slots[i];
        if (!holds(loaded.specialPlaces, place) && !holds(kept, place) &&
            kept.count < locations::MaxSpecialPlaces)
            kept.slots[kept.count++] = place;
    }
    // Where the disk's own selection is a special place, it follows that place to its slot.
    const auto followPlace = [&](const ProfileContents& from) {
        merged.regionIndex = from.regionIndex;
        merged.areaIndex = from.areaIndex;
        merged.placeIndex = from.placeIndex;
        if (!locations::isSpecialArea(database, from.regionIndex, from.areaIndex) ||
            from.placeIndex < 0 || from.placeIndex >= from.specialPlaces.count)
            return;
        const SpecialPlace& chosen =
            from.specialPlaces.slots[static_cast<std::size_t>(from.placeIndex)];
        merged.placeIndex = 0;
        for (int i = 0; i < kept.count; ++i)
            if (samePlace(kept.slots[i], chosen))
                merged.placeIndex = i;
    };
    followPlace(sameSelection(current, loaded) ? onDisk : current);
    table = kept;
    // The table's changes may have taken the chosen place away: the usual fallback then.
    return parseProfile(formatProfile(merged), database);
}

} // namespace profile
