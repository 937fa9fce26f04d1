// The sound-alike match: a four-character code per name, matches in database order, narrowed
// by exact letters when there are more than a list can show.

#include "locations/locations.h"

#include <cstring>

namespace locations {
namespace {

// Longer typed text gets an empty code, which nameMatches rejects by its size; longer stored names
// are cut to this length instead.
constexpr std::size_t LongestCodedText = 30;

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
    // The zeros pad short codes, and empty text keeps the '?', which equals no letter and so
    // matches no name.
    std::string code = "?000";
    if (text.empty())
        return code;
    code[0] = upperCase(text[0]);
    char previous = classDigit(text[0]);
    std::size_t written = 0;
    for (std::size_t i = 1; i < text.size() && written < 3; ++i) {
        const char digit = classDigit(text[i]);
        // The comparison is with the class of the preceding character, zeros included, so a
        // doubled consonant counts once but a vowel between two of one class lets both count:
        // "Dover Point" gives D161, its v and P both coded 1.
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
    // Skips the '#' of a heading or the ".   " indentation, so both kinds of entry are matched by
    // their first letter.
    while (!name.empty() && !isLetter(name.front()))
        name.remove_prefix(1);
    if (name.empty() || upperCase(name.front()) != typedCode[0])
        return false;
    // Without the cut a long name would give an empty code, and the indexing below would run past
    // its end.
    const std::string code = soundCode(name.substr(0, LongestCodedText));
    for (std::size_t position = 1; position <= 3; ++position) {
        // Typed "Dover" is D160, so the last digit is not compared and "Dover Point" (D161)
        // matches.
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
        // Erasing moves the next match into slot i, so i advances only on a keep. Entries behind
        // the point where the list fits stay unchecked.
        for (std::size_t i = 0; i < matches.size() && matches.size() > limit;) {
            const char* name = matches[i].name;
            const bool keep = std::strlen(name) > p && name[p] == typed[p];
            if (keep)
                ++i;
            else
                matches.erase(matches.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Reached when the typed characters run out first: a single letter narrows nothing, so of 30
    // matches the first 7 go.
    if (matches.size() > limit) {
        result.droppedFromFront = true;
        matches.erase(matches.begin(), matches.end() - static_cast<std::ptrdiff_t>(limit));
    }
    return result;
}

std::string searchItemText(const EntryRef& match) {
    return std::string(placeDisplayName(match.name)) + ", " + match.areaName;
}

} // namespace locations
