// --place: finding a name in the place database and the special places.

#include <algorithm>
#include <cctype>
#include <string>

#include "locations/locations.h"
#include "profile/profile.h"
#include "report/report.h"
#include "shell/shell.h"
#include "tides/tides.h"

namespace report {

namespace {

constexpr std::size_t MaxSuggestions = 5;

struct Candidate {
    locations::EntryRef entry;
    std::string_view displayName;
};

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// The text without surrounding blanks, in lower case: how a lenient match compares names.
std::string folded(std::string_view text) {
    constexpr std::string_view Blanks = " \t";
    std::string_view::size_type first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return "";
    std::string_view::size_type last = text.find_last_not_of(Blanks);
    return lowered(text.substr(first, last - first + 1));
}

// Whether a candidate has the name: exactly, or (lenient) ignoring case and surrounding blanks.
bool hasName(const Candidate& candidate, std::string_view query, bool lenient) {
    if (!lenient)
        return candidate.entry.name == query || candidate.displayName == query;
    std::string wanted = folded(query);
    return folded(candidate.entry.name) == wanted || folded(candidate.displayName) == wanted;
}

bool inArea(const Candidate& candidate, const std::optional<std::string>& area, bool lenient) {
    if (!area)
        return true;
    return lenient ? folded(candidate.entry.areaName) == folded(*area)
                   : candidate.entry.areaName == *area;
}

// Edit distance between two texts (insertions, deletions and substitutions).
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Whether the C string text is exactly name: stops at the first letter that differs, as most do
// in a lookup over every entry, without measuring the text first.
bool sameText(const char* text, std::string_view name) {
    for (const char c : name)
        if (*text++ != c)
            return false;
    return *text == '\0';
}

// Visits every entry --place may name: the database's selectable ones, then the special places
// in use.
template <typename Visit>
void forEachCandidateEntry(const locations::LocationDatabase& database,
                           const locations::SpecialPlaceTable& specials, Visit&& visit) {
    locations::forEachEntry(database, [&](const locations::EntryRef& entry) {
        if (locations::selectable(entry.name))
            visit(entry);
    });
    if (database.regions.empty())
        return;
    auto special_area = static_cast<int>(database.regions[0].areas.size());
    for (int slot = 0; slot < specials.count; ++slot)
        visit(locations::EntryRef{specials.slots[static_cast<std::size_t>(slot)].name.data(),
                                  locations::SpecialAreaName, 0, special_area, slot});
}

// The entries named query exactly (their own name or the name they show): the usual lookup,
// which needs no list of every entry.
std::vector<Candidate> candidatesNamed(const locations::LocationDatabase& database,
                                       const locations::SpecialPlaceTable& specials,
                                       std::string_view query) {
    std::vector<Candidate> named;
    forEachCandidateEntry(database, specials, [&](const locations::EntryRef& entry) {
        // Only a name beginning with '.' shows another text than itself.
        if (sameText(entry.name, query) ||
            (entry.name[0] == '.' && locations::placeDisplayName(entry.name) == query))
            named.push_back({entry, locations::placeDisplayName(entry.name)});
    });
    return named;
}

std::vector<Candidate> allCandidates(const locations::LocationDatabase& database,
                                     const locations::SpecialPlaceTable& specials) {
    std::vector<Candidate> candidates;
    forEachCandidateEntry(database, specials, [&](const locations::EntryRef& entry) {
        candidates.push_back({entry, locations::placeDisplayName(entry.name)});
    });
    return candidates;
}

std::string describe(const locations::CurrentLocation& location) {
    return std::string(locations::placeDisplayName(location.placeName)) + " (" + location.areaName +
           ", " + std::to_string(location.latitude) + " " + std::to_string(location.longitude) +
           ")";
}

locations::CurrentLocation selectCandidate(const Candidate& candidate,
                                           const locations::LocationDatabase& database,
                                           const locations::SpecialPlaceTable& specials) {
    locations::CurrentLocation location;
    location.regionIndex = static_cast<std::int16_t>(candidate.entry.regionIndex);
    location.areaIndex = static_cast<std::int16_t>(candidate.entry.areaIndex);
    location.placeIndex = static_cast<std::int16_t>(candidate.entry.placeIndex);
    locations::applySelection(location, database, specials);
    return location;
}

// Names like the one asked for: containing it, contained in it (unless wholeOnly), or a few
// letters away; the closest first, at most MaxSuggestions.
std::vector<std::string> closeMatches(std::string_view query,
                                      const std::vector<std::string_view>& names,
                                      bool wholeOnly = false) {
    std::string wanted = lowered(query);
    std::size_t limit = std::max<std::size_t>(2, wanted.size() / 3);
    std::vector<std::pair<std::size_t, std::string>> scored;
    for (std::string_view candidate : names) {
        std::string name = lowered(candidate);
        std::size_t distance = editDistance(wanted, name);
        if (!wholeOnly &&
            (name.find(wanted) != std::string::npos || wanted.find(name) != std::string::npos))
            distance = 0;
        if (distance <= limit)
            scored.emplace_back(distance, std::string(candidate));
    }
    std::sort(scored.begin(), scored.end());
    std::vector<std::string> close;
    for (const auto& [distance, name] : scored)
        if (std::find(close.begin(), close.end(), name) == close.end() &&
            close.size() < MaxSuggestions)
            close.push_back(name);
    return close;
}

// A station's other names: its official name and its NOAA id; none for a place that is no
// station.
std::vector<std::string> stationNames(const locations::CurrentLocation& location) {
    if (location.currentStation != nullptr)
        return {std::string(location.currentStation->name),
                std::string(location.currentStation->id)};
    if (location.stationId != 0)
        if (const tides::StationListing* station = tides::findStationListing(location.stationId))
            return {std::string(station->name), std::to_string(station->id)};
    return {};
}

// The station entries among candidates whose official name or NOAA id is the query: exactly,
// or (lenient) ignoring case and surrounding blanks.
std::vector<const Candidate*> stationsNamed(std::string_view query,
                                            const std::vector<Candidate>& candidates,
                                            const locations::LocationDatabase& database,
                                            bool lenient) {
    const int stations = locations::stationRegionIndex(database);
    std::vector<const Candidate*> named;
    for (const Candidate& candidate : candidates) {
        if (candidate.entry.regionIndex < stations)
            continue;
        for (const std::string& name : stationNames(selectCandidate(candidate, database, {})))
            if (lenient ? folded(name) == folded(query) : name == query) {
                named.push_back(&candidate);
                break;
            }
    }
    return named;
}

// The close matches of an unknown name: the edition's names first, then the stations' place
// names, then their official names (long, and so only a few letters away, not the query
// within them), at most MaxSuggestions in all; a name with a comma in quotes.
std::string closeMatchText(std::string_view query, const std::vector<Candidate>& candidates,
                           const locations::LocationDatabase& database) {
    const int stations = locations::stationRegionIndex(database);
    std::vector<std::string_view> edition;
    std::vector<std::string_view> station_places;
    std::vector<std::string> official;
    for (const Candidate& candidate : candidates) {
        if (candidate.entry.regionIndex < stations) {
            edition.push_back(candidate.displayName);
            continue;
        }
        station_places.push_back(candidate.displayName);
        const std::vector<std::string> names =
            stationNames(selectCandidate(candidate, database, {}));
        if (!names.empty())
            official.push_back(names.front());
    }
    const std::vector<std::string_view> official_names(official.begin(), official.end());
    std::vector<std::string> close;
    for (const std::vector<std::string>& found :
         {closeMatches(query, edition), closeMatches(query, station_places),
          closeMatches(query, official_names, true)})
        for (const std::string& name : found)
            if (std::find(close.begin(), close.end(), name) == close.end() &&
                close.size() < MaxSuggestions)
                close.push_back(name);
    std::string text;
    for (const std::string& name : close)
        text += (text.empty() ? "" : ", ") +
                (name.find(',') != std::string::npos ? report::quoted(name) : name);
    return text;
}

// A name that is both an entry of the edition and a tide or current station's is the edition's
// entry, unless --area picks the station.
void preferEditionEntries(std::vector<locations::CurrentLocation>& matches,
                          const Options& options) {
    const auto isStation = [](const locations::CurrentLocation& match) {
        return match.stationId != 0 || match.currentStation != nullptr;
    };
    if (options.areaName || std::all_of(matches.begin(), matches.end(), isStation))
        return;
    matches.erase(std::remove_if(matches.begin(), matches.end(), isStation), matches.end());
}

} // namespace

locations::SpecialPlaceTable readSpecialPlaces(const std::filesystem::path& profile) {
    const std::optional<std::string> text = profile::readProfileText(profile);
    if (!text)
        return {};
    return profile::parseProfile(*text, locations::builtInDatabase()).specialPlaces;
}

std::filesystem::path profilePath(const Options& options, const char* environmentProfile) {
    std::optional<std::filesystem::path> given;
    if (options.profilePath)
        given = *options.profilePath;
    return shell::chosenProfile(given, environmentProfile);
}

ArgumentCheck profileRefusal(const std::filesystem::path& profile) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(profile, error);
    if (!std::filesystem::exists(status))
        return {};
    if (!std::filesystem::is_regular_file(status))
        return refused("the profile " + report::quoted(profile.string()) +
                       " is not a regular file");
    // Read whole, a file of any size would take its size in memory; no profile comes near this.
    if (std::filesystem::file_size(profile, error) > profile::MaxProfileBytes)
        return refused("the profile " + report::quoted(profile.string()) +
                       " is larger than a profile can be (1 MB)");
    return {};
}

std::string placeNameList(const locations::LocationDatabase& database) {
    std::string text;
    for (const Candidate& candidate : allCandidates(database, {})) {
        const locations::CurrentLocation place = selectCandidate(candidate, database, {});
        text += std::string(candidate.displayName) + "\t" + candidate.entry.areaName + "\t" +
                decimalDegreesText(locations::decimalPosition(place).latitude) + "\t" +
                decimalDegreesText(locations::decimalPosition(place).longitude) + "\n";
    }
    return text;
}

PlaceResult resolvePlace(const Options& options, const locations::LocationDatabase& database,
                         const locations::SpecialPlaceTable& specials) {
    PlaceResult result;
    if (!options.placeName) {
        ReportPlace place;
        place.latitude = options.latitude.value_or(0);
        place.longitude = options.longitude.value_or(0);
        place.timeZone = options.timeZone.value_or(0);
        place.tideStation = &tides::BuiltInStation;
        place.tideTimeOffset = options.tideTimeOffset.value_or(0);
        place.tideHeightPercent = options.tideHeightPercent.value_or(100);
        result.place = place;
        return result;
    }

    const std::string& query = *options.placeName;
    std::vector<Candidate> candidates = candidatesNamed(database, specials, query);
    if (candidates.empty())
        candidates = allCandidates(database, specials);
    // An exact name wins; only when none has it do case and surrounding blanks not count.
    std::vector<const Candidate*> named;
    for (bool lenient : {false, true}) {
        for (const Candidate& candidate : candidates)
            if (hasName(candidate, query, lenient))
                named.push_back(&candidate);
        if (!named.empty())
            break;
    }
    // Then a station's official name or NOAA id.
    for (bool lenient : {false, true}) {
        if (!named.empty())
            break;
        named = stationsNamed(query, candidates, database, lenient);
    }
    std::vector<locations::CurrentLocation> matches;
    for (bool lenient : {false, true}) {
        for (const Candidate* candidate : named)
            if (inArea(*candidate, options.areaName, lenient))
                matches.push_back(selectCandidate(*candidate, database, specials));
        if (!matches.empty())
            break;
    }

    preferEditionEntries(matches, options);
    if (matches.empty() && !named.empty()) {
        // The name is known, in other areas than the one asked for: list those.
        result.check = refused("--place: no place named " + report::quoted(query) + " in area " +
                               report::quoted(*options.areaName) + "; areas with that name:");
        for (const Candidate* candidate : named)
            result.check.message +=
                (candidate == named.front() ? " " : ", ") + std::string(candidate->entry.areaName);
        return result;
    }
    if (matches.empty()) {
        result.check = refused("--place: no place named " + report::quoted(query));
        // The edition's names come first, as in a lookup; the tide and current stations' only
        // where none is close.
        const std::string close = closeMatchText(folded(query), candidates, database);
        if (!close.empty())
            result.check.message += "; close matches: " + close;
        return result;
    }
    if (matches.size() > 1) {
        result.check = refused("--place: " + report::quoted(query) + " names " +
                               std::to_string(matches.size()) + " places, choose one with --area:");
        for (const locations::CurrentLocation& match : matches)
            result.check.message += (&match == &matches.front() ? " " : "; ") + describe(match);
        return result;
    }

    const locations::CurrentLocation& location = matches.front();
    bool coastal = locations::isTidePlace(location, database);
    if (options.tides && (!coastal || location.currentStation != nullptr)) {
        result.check = refused(
            "--tides: " + report::quoted(query) +
            (coastal ? " is a current station, without a tide" : " is not a coastal place"));
        return result;
    }
    if (coastal && location.tideStation == nullptr && location.currentStation == nullptr) {
        result.check = refused("--place: the coastal area of " + report::quoted(query) +
                               " has no tide station");
        return result;
    }
    ReportPlace place;
    place.name = locations::placeDisplayName(location.placeName);
    place.areaName = location.areaName;
    place.latitude = location.latitude;
    place.longitude = location.longitude;
    place.timeZone = location.timeZone;
    if (coastal) {
        place.tideStation = location.tideStation;
        place.tideTimeOffset = location.tideTimeOffset;
        place.tideHeightPercent = location.tideHeightPercent;
        place.stationId = location.stationId;
        place.currentStation = location.currentStation;
        place.stationPosition = locations::stationPosition(location);
        if (place.tideStation != nullptr)
            place.nearbyCurrent = locations::nearbyCurrentStation(location);
    }
    result.place = place;
    return result;
}

} // namespace report
