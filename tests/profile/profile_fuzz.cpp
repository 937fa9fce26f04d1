// libFuzzer target for the profile reader: any text must give a usable profile, with a
// selection that names a selectable entry, a printer of the catalogue, a port the program may
// write to and only special places that pass the checks; writing it and reading it back must
// give the same profile. Built by `make fuzz` (clang only).

#include "profile/profile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool sameContents(const profile::ProfileContents& a, const profile::ProfileContents& b) {
    if (a.regionIndex != b.regionIndex || a.areaIndex != b.areaIndex ||
        a.placeIndex != b.placeIndex || a.printer.printerIndex != b.printer.printerIndex ||
        a.printer.portName != b.printer.portName || a.specialPlaces.count != b.specialPlaces.count)
        return false;
    for (int i = 0; i < a.specialPlaces.count; ++i) {
        const auto& x = a.specialPlaces.slots[i];
        const auto& y = b.specialPlaces.slots[i];
        if (std::strcmp(x.name.data(), y.name.data()) != 0 || x.latitude != y.latitude ||
            x.longitude != y.longitude || x.timeZone != y.timeZone)
            return false;
    }
    return true;
}

void checkProfile(const profile::ProfileContents& contents) {
    const auto& database = locations::builtInDatabase();
    const auto& table = contents.specialPlaces;
    check(table.count >= 0 && table.count <= locations::MaxSpecialPlaces);
    for (int i = 0; i < table.count; ++i) {
        const auto& place = table.slots[i];
        check(profile::validSpecialPlace(place, database));
        const std::string_view name(place.name.data());
        check(name.empty() || (name.front() != ' ' && name.back() != ' '));
    }
    check(contents.printer.printerIndex >= 0 &&
          contents.printer.printerIndex < printing::PrinterCount);
    check(profile::validPortName(contents.printer.portName));
    // The inland regions, then the coastal group, the tide stations and the current stations.
    const int regions = static_cast<int>(database.regions.size());
    check(contents.regionIndex >= 0 && contents.regionIndex < locations::regionListCount(database));
    const int areas =
        contents.regionIndex >= regions
            ? static_cast<int>(locations::tideAreas(database, contents.regionIndex).size())
            : static_cast<int>(database.regions[contents.regionIndex].areas.size());
    check(contents.areaIndex >= 0 && contents.areaIndex <= areas);
    const auto names =
        locations::areaEntryNames(database, table, contents.regionIndex, contents.areaIndex);
    check(contents.placeIndex >= 0 && contents.placeIndex < static_cast<int>(names.size()));
    check(locations::selectable(names[static_cast<std::size_t>(contents.placeIndex)]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto contents = profile::parseProfile(text, locations::builtInDatabase());
    checkProfile(contents);
    const auto again =
        profile::parseProfile(profile::formatProfile(contents), locations::builtInDatabase());
    check(sameContents(contents, again));
    return 0;
}
