// The option table and the parsing of the command line into Options.

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "date/date.h"
#include "platform/local_time.h"
#include "report/report.h"
#include "shell/shell.h"

namespace report {

namespace {

// ---- Values ------------------------------------------------------------------------------------

std::optional<long> parseInteger(std::string_view text) {
    // std::from_chars takes a leading minus but not a plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: 12x stops before the end, a number too large for long sets
    // ec, and an empty text or a lone plus has no digits. Each gives nullopt, never a partial
    // value.
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// A packed value (degrees or hours x 100 + minutes) of magnitude at most max_packed. The range
// is checked before any arithmetic, so no value wraps or overflows on the way.
std::optional<std::int16_t> parsePacked(std::string_view text, long max_packed) {
    std::optional<long> value = parseInteger(text);
    if (!value || *value < -max_packed || *value > max_packed)
        return std::nullopt;
    // The sign has to go first because % keeps it: -4375 % 100 is -75, which would pass the test
    // for more than 59 minutes.
    long magnitude = *value < 0 ? -*value : *value;
    // 4312 is 43 degrees 12 minutes and passes; 4375 would mean 75 minutes and is refused.
    if (magnitude % 100 > 59)
        return std::nullopt;
    // Fits as long as callers keep max_packed within 32767; the largest limit used here is 18000.
    return static_cast<std::int16_t>(*value);
}

// Stores a packed value of at most max_packed; a bad one is refused as not a <what>.
ArgumentCheck applyPacked(std::optional<std::int16_t>& field, std::string_view value,
                          long max_packed, std::string_view what) {
    std::optional<std::int16_t> packed = parsePacked(value, max_packed);
    // Bad digits, a value out of range and minutes above 59 all share this message, so the text
    // passed as what has to spell out every rule.
    if (!packed)
        return refused(quoted(value) + " is not a " + std::string(what));
    return setOnce(field, *packed);
}

// ---- Appliers ----------------------------------------------------------------------------------

ArgumentCheck applyLatitude(Options& options, std::string_view value) {
    // The limit admits 90 degrees 0 minutes exactly: 9000 passes and 9001 doesn't.
    return applyPacked(options.latitude, value, 9000,
                       "packed latitude (degrees x 100 + minutes, north positive, minutes 0-59, "
                       "at most 90 degrees)");
}

ArgumentCheck applyLongitude(Options& options, std::string_view value) {
    // West is positive here, the opposite of the decimal degrees in the reports, so 71 degrees 32
    // minutes west is entered as 7132.
    return applyPacked(options.longitude, value, 18000,
                       "packed longitude (degrees x 100 + minutes, west positive, minutes 0-59, "
                       "at most 180 degrees)");
}

ArgumentCheck applyZone(Options& options, std::string_view value) {
    std::optional<long> hours = parseInteger(value);
    // The sign is reversed from the usual UTC offset: 5 means UTC-5 and -14 means UTC+14, which is
    // why the range reaches further on the negative side.
    if (!hours || *hours < -14 || *hours > 12)
        return refused(quoted(value) +
                       " is not a time zone (whole hours behind Greenwich, -14 to 12)");
    return setOnce(options.timeZone, static_cast<std::int16_t>(*hours));
}

ArgumentCheck applyTideOffset(Options& options, std::string_view value) {
    // Hours are packed like degrees: -2359 to 2359.
    return applyPacked(options.tideTimeOffset, value, 2359,
                       "tide time offset (hours x 100 + minutes, later positive, minutes 0-59, "
                       "under 24 hours either way)");
}

ArgumentCheck applyTidePercent(Options& options, std::string_view value) {
    std::optional<long> percent = parseInteger(value);
    // Zero is refused too, as it would flatten every tide; 100 leaves the station's heights
    // unchanged.
    if (!percent || *percent < 1 || *percent > 200)
        return refused(quoted(value) + " is not a tide height percentage (1 to 200)");
    return setOnce(options.tideHeightPercent, static_cast<std::int16_t>(*percent));
}

// The value as a message shows it: bare when it is plain printable text, else quoted.
std::string shown(std::string_view value) {
    // Bytes of a UTF-8 character fail this test whether char is signed (they are negative) or
    // unsigned (they exceed 0x7F), so such text is quoted, as are an empty value and one with a
    // blank.
    const bool plain = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
        return c > ' ' && c < 0x7F && c != '\'' && c != '\\';
    });
    return plain ? std::string(value) : quoted(value);
}

// today, tomorrow (in any case) or +N: days from today on the place's clock.
// The words in any case: TODAY and Tomorrow too.
bool sameWord(std::string_view value, std::string_view word) {
    // Only value is lowered, so word must be given in lower case. Passing both ends makes
    // different lengths unequal, so "tod" does not match "today".
    return std::equal(value.begin(), value.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

std::optional<int> parseDaysFromToday(std::string_view value) {
    if (sameWord(value, "today"))
        return 0;
    if (sameWord(value, "tomorrow"))
        return 1;
    // The plus is required and digits alone may follow it, so 5, + and +-5 are not day counts and
    // go on to be judged as dates.
    if (value.size() < 2 || value.front() != '+' ||
        value.find_first_not_of("0123456789", 1) != value.npos)
        return std::nullopt;
    return parseInteger(value);
}

ArgumentCheck applyDate(Options& options, std::string_view value) {
    // --date fills one of two fields depending on its form, so both are checked; otherwise --date
    // today followed by --date 06-21 would leave both set.
    if (options.date || options.daysFromToday)
        return refused("given twice");
    // The relative forms are tried first; only a value that is none of them is read as a calendar
    // date.
    if (std::optional<int> ahead = parseDaysFromToday(value)) {
        if (*ahead > MaxDaysAhead)
            return refused(shown(value) + " is more than " + std::to_string(MaxDaysAhead) +
                           " days from today");
        options.daysFromToday = *ahead;
        return {};
    }
    // YYYY-MM-DD or MM-DD: unsigned numbers around one or two dashes.
    std::optional<long> year, month, day;
    const auto dashes = std::count(value.begin(), value.end(), '-');
    // Allowing digits and dashes alone keeps out signs and blanks that parseInteger or a reader
    // might take differently. Any other shape leaves the three numbers unset, and the check below
    // refuses it.
    if ((dashes == 1 || dashes == 2) && value.find_first_not_of("0123456789-") == value.npos) {
        std::string_view rest = value;
        if (dashes == 2) {
            const auto first = rest.find('-');
            // The year needs four characters: 26-06-21 leaves it unset and is refused rather than
            // read as the year 26.
            if (first == 4)
                year = parseInteger(rest.substr(0, first));
            rest.remove_prefix(first + 1);
        } else {
            // MM-DD takes the year stored by parseArguments, so parsing does not read the clock
            // itself.
            year = options.currentYear;
        }
        // Both forms now have MM-DD left in rest. For 2026-06-21 that is 06-21, giving month 6 and
        // day 21; a lone 2026-06 gives month 2026 and is refused below.
        const auto dash = rest.find('-');
        month = parseInteger(rest.substr(0, dash));
        day = parseInteger(rest.substr(dash + 1));
    }
    // Must come before the code below, which dereferences all three values and indexes monthNames
    // with the month.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1)
        return refused(shown(value) + " is not a date (YYYY-MM-DD, MM-DD, today)");
    if (*year < date::FirstYear || *year > date::LastYear)
        return refused(quoted(value) + " is outside " + std::to_string(date::FirstYear) +
                       "-01-01 ... " + std::to_string(date::LastYear) + "-12-31");
    const int year_number = static_cast<int>(*year);
    const int month_index = static_cast<int>(*month) - 1;
    // The day's upper limit depends on the year as well: 2028-02-29 is accepted, 2026-02-29 is
    // refused with the month named.
    if (*day > date::daysInMonth(month_index, year_number))
        return refused(quoted(value) + ": " + std::string(date::monthNames[month_index]) + " " +
                       std::to_string(year_number) + " has no day " + std::to_string(*day));
    options.date = date::civilDate(year_number, month_index, static_cast<int>(*day));
    return {};
}

// YYYY-MM, or nothing for the current month.
ArgumentCheck applyMonth(Options& options, std::string_view value) {
    if (options.month)
        return refused("given twice");
    if (value.empty()) {
        // A request without a first day records that --month was given; startDay later picks the
        // month from the place's clock, which is not known while parsing.
        options.month = MonthRequest{};
        return {};
    }
    std::optional<long> year, month;
    // The fixed length and dash position mean a month needs its leading zero: 2026-06 passes,
    // 2026-6 does not.
    if (value.size() == 7 && value[4] == '-' &&
        value.find_first_not_of("0123456789-") == value.npos) {
        year = parseInteger(value.substr(0, 4));
        month = parseInteger(value.substr(5));
    }
    if (!year || !month || *month < 1 || *month > 12)
        return refused(shown(value) + " is not a month (YYYY-MM)");
    if (*year < date::FirstYear || *year > date::LastYear)
        return refused(shown(value) + " is outside " + std::to_string(date::FirstYear) +
                       "-01 ... " + std::to_string(date::LastYear) + "-12");
    // Stored as the 1st of the month, which startDay returns as it is.
    options.month =
        MonthRequest{date::civilDate(static_cast<int>(*year), static_cast<int>(*month) - 1, 1)};
    return {};
}

ArgumentCheck applyPlace(Options& options, std::string_view value) {
    // Reached by --place= or an empty argument; without this check an empty name would count as a
    // given place and rule out --lat and --lon.
    if (value.empty())
        return refused("the place name is empty");
    return setOnce(options.placeName, std::string(value));
}

ArgumentCheck applyArea(Options& options, std::string_view value) {
    if (value.empty())
        return refused("the area name is empty");
    return setOnce(options.areaName, std::string(value));
}

ArgumentCheck applyTides(Options& options, std::string_view) {
    // The parser has already refused any value for a flag, so the parameter is unused here and in
    // the flags below. Repeating a flag changes nothing.
    options.tides = true;
    return {};
}

ArgumentCheck applyJson(Options& options, std::string_view) {
    options.json = true;
    return {};
}

ArgumentCheck applyHelp(Options& options, std::string_view) {
    options.help = true;
    return {};
}

ArgumentCheck applyVersion(Options& options, std::string_view) {
    options.version = true;
    return {};
}

ArgumentCheck applyListPlaces(Options& options, std::string_view) {
    options.listPlaces = true;
    return {};
}

ArgumentCheck applyUnits(Options& options, std::string_view value) {
    // The accepted names are decided by heightUnitNamed. Nothing checks for an earlier --units, so
    // the last one given counts.
    const std::optional<tides::HeightUnit> unit = tides::heightUnitNamed(value);
    if (!unit)
        return refused(quoted(value) + " is not a unit of height (feet or metric)");
    options.units = *unit;
    return {};
}

ArgumentCheck applyProfile(Options& options, std::string_view value) {
    if (value.empty())
        return refused("the file name is empty");
    return setOnce(options.profilePath, std::string(value));
}

// name, value, help, applier
constexpr std::array<OptionRow, 25> Table = {
    {
     {"--lat", "PACKED", "latitude, degrees x 100 + minutes, north positive (4312)",
     applyLatitude},
     {"--lon", "PACKED", "longitude, degrees x 100 + minutes, west positive (7132)",
     applyLongitude},
     {"--zone", "HOURS", "time zone, whole hours behind Greenwich (5)", applyZone},
     {"--tide-offset", "HHMM",
     "tide time against the station, hours x 100 + minutes (default 0)", applyTideOffset},
     {"--tide-percent", "PERCENT", "tide height as a percentage of the station's (default 100)",
     applyTidePercent},
     {"--place", "NAME", "a place of the database or a special place, instead of --lat/--lon",
     applyPlace},
     {"--area", "AREA", "the area of --place, when several places share its name", applyArea},
     {"--date", "DATE",
     "the start day: YYYY-MM-DD (2026-06-21), MM-DD this year, today, tomorrow or +N days "
     "(default today, on the place's clock)",
     applyDate},
     {"--month", "[YYYY-MM]",
     "a calendar of the month (default this month): each day's rating, quarter phases and "
     "best time",
     applyMonth},
     {"--tides", "", "also the tide of each of the 638 chart columns", applyTides},
     {"--json", "", "one JSON document instead of text", applyJson},
     {"--help", "", "this text (also -h)", applyHelp},
     {"--days", "N",
     "the day table of N days (1-366, at most to 2100-12-31) from --date with the ranked best "
     "times, instead of the four chart days",
     applyDays},
     {"--csv", "", "the day table as CSV", applyCsv},
     {"--ical", "FILE", "also write the day table's periods and best times as a calendar file",
     applyCalendar},
     {"--alarm", "MINUTES", "a reminder MINUTES before each event of --ical", applyAlarm},
     {"--units", "feet|metric",
     "tide heights in feet (the default) or metres above mean lower low water: the day table's "
     "and a tide station's chart scale; a current's speeds in knots or metres per second",
     applyUnits},
     {"--png", "FILE",
     "also draw the chart into FILE as a PNG picture ('-': standard output, without the "
     "report)",
     applyPng},
     {"--mode", "0..3",
     "the chart version for --png: 0/1 inland with/without species, "
     "2/3 coastal species/tide (default 0 inland, 3 coastal)",
     applyChartMode},
     {"--adapter", "cga|ega|vga", "the screen --png draws for (default vga)", applyAdapter},
     {"--printer", "INDEX",
     "also write the chart in the command language of printer INDEX (0-123) to --out",
     applyPrinter},
     {"--out", "FILE", "the file of --printer ('-': standard output, without the report)",
     applyPrinterOut},
     {"--profile", "FILE",
     "the profile whose special places --place knows (default: ./userpro.fil where one "
     "exists, else $XDG_CONFIG_HOME/tidewick/userpro.fil)",
     applyProfile},
     {"--list-places", "",
     "print the places --place takes: NAME, AREA, LAT, LON (decimal degrees) by tabs",
     applyListPlaces},
     {"--version", "", "the program's version", applyVersion},
     }
};
static_assert(Table.size() == 25);

const OptionRow* findOption(std::string_view name) {
    // Names must match in full, dashes included; abbreviations such as --lati are not accepted.
    for (const OptionRow& option : Table)
        if (option.name == name)
            return &option;
    return nullptr;
}

// Whole-command rules, checked once every option has been read.
ArgumentCheck checkCombination(const Options& options) {
    // These three need no place, so the rules below, which would demand one, are skipped. Each
    // option's own value has been checked by then and a bad one still refused.
    if (options.help || options.version || options.listPlaces)
        return {};
    // A named place brings its own position, zone and tide corrections, so giving one of them as
    // well would leave two answers.
    if (options.placeName) {
        if (options.latitude)
            return refused("--lat cannot be combined with --place");
        if (options.longitude)
            return refused("--lon cannot be combined with --place");
        if (options.timeZone)
            return refused("--zone cannot be combined with --place");
        if (options.tideTimeOffset)
            return refused("--tide-offset cannot be combined with --place");
        if (options.tideHeightPercent)
            return refused("--tide-percent cannot be combined with --place");
    } else {
        // An area only narrows a search by name, so alone it has nothing to act on.
        if (options.areaName)
            return refused("--area needs --place");
        if (!options.latitude)
            return refused("missing --lat PACKED (or --place NAME)");
        if (!options.longitude)
            return refused("missing --lon PACKED");
        if (!options.timeZone)
            return refused("missing --zone HOURS");
    }
    // The first refusal is returned and the later checks don't run, so their order decides which
    // message the user sees when several rules are broken.
    if (ArgumentCheck month = checkMonthCombination(options); !month.ok())
        return month;
    if (ArgumentCheck png = checkPngCombination(options); !png.ok())
        return png;
    if (ArgumentCheck dayTable = checkDayTableCombination(options); !dayTable.ok())
        return dayTable;
    if (ArgumentCheck printer = checkPrinterCombination(options); !printer.ok())
        return printer;
    return checkOutputCombination(options);
}

} // namespace

std::string quoted(std::string_view text) {
    return shell::quotedArgument(text);
}

std::span<const OptionRow> optionTable() {
    // The span refers to the constant table itself, which lives as long as the program, so callers
    // may keep it.
    return Table;
}

int clockYear() {
    // The zone is the machine's own, not the place's: this year completes an MM-DD date while the
    // options are still being read, before a place is settled.
    const platform::LocalTime today =
        platform::localTime(platform::timeZoneFromEnvironment(), platform::now());
    // A clock set outside the supported years still yields a year that applyDate accepts.
    return std::clamp(today.year, date::FirstYear, date::LastYear);
}

date::CivilDate startDay(const Options& options, const platform::TimeZone& placeClock,
                         platform::Instant now) {
    // An explicit date comes first, then an explicit month; only without both does the clock
    // matter. checkMonthCombination keeps the two from being given together.
    if (options.date)
        return *options.date;
    if (options.month && options.month->first)
        return *options.month->first;
    // Uses the place's clock, so near midnight the day can differ from the one on the user's own
    // machine.
    const platform::LocalTime today = platform::localTime(placeClock, now);
    // Adding to a day count carries over month ends: +3 on 29 June gives 2 July. The clamp comes
    // last so that it sees the day after the offset.
    const date::CivilDate day = date::clampToPredictionYears(
        std::chrono::sys_days{date::civilDate(today.year, today.month, today.day)} +
        std::chrono::days{options.daysFromToday.value_or(0)});
    // Here --month was given without a value, so the current day is moved back to the 1st.
    return options.month ? day.year() / day.month() / std::chrono::day{1} : day;
}

ParseResult parseArguments(std::span<const std::string_view> args, int current_year) {
    ParseResult result;
    // Has to be set before the loop, because applyDate reads it as soon as it meets an MM-DD
    // value.
    result.options.currentYear = current_year;
    std::optional<std::string_view> firstReportOption; // besides --help, --version, --list-places
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i] == "-h" ? "--help" : args[i];
        // A value is consumed together with its option below, so whatever stands here without two
        // dashes belongs to nothing and is refused.
        if (!arg.starts_with("--")) {
            result.check = refused("unexpected argument " + quoted(arg));
            return result;
        }
        std::string_view name = arg;
        std::optional<std::string_view> value;
        // Splits at the first equals sign only, so --out=a=b names the file a=b.
        if (std::string_view::size_type equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        const OptionRow* option = findOption(name);
        if (option == nullptr) {
            result.check = refused("unknown option " + quoted(name));
            return result;
        }
        if (option->valueName.empty()) {
            // Even --json= is refused, since an empty value after the equals sign still counts as
            // given.
            if (value) {
                result.check = refused(std::string(name) + " takes no value");
                return result;
            }
            // Appliers always receive a value, so flags get an empty one and *value below is never
            // read unset.
            value = "";
        } else if (!value && option->valueName.starts_with('[')) {
            // An optional value ("--month [YYYY-MM]") is the next argument unless that is an
            // option of its own.
            if (i + 1 < args.size() && !args[i + 1].starts_with("--"))
                value = args[++i];
            else
                value = "";
        } else if (!value) {
            // The next argument is the value even when it starts with '-' (a negative offset).
            if (i + 1 == args.size()) {
                result.check =
                    refused(std::string(name) + " needs a value " + std::string(option->valueName));
                return result;
            }
            // Advancing i here keeps the loop from reading the value again as an option of its
            // own.
            value = args[++i];
        }
        // Options apply in the order given and the first refusal ends parsing. The applier's
        // message gets the option's name in front, as in "--date: given twice".
        if (const ArgumentCheck check = option->apply(result.options, *value); !check.ok()) {
            result.check = refused(std::string(name) + ": " + check.message);
            return result;
        }
        // Remembers the first option that asks for a report, for the message below. The name is
        // taken from the table, so it never includes the =value part.
        if (name != "--help" && name != "--version" && name != "--list-places" &&
            !firstReportOption)
            firstReportOption = option->name;
    }
    // --list-places prints the database's names and nothing else: what else was asked for
    // would be silently ignored.
    if (result.options.listPlaces && !result.options.help && !result.options.version &&
        firstReportOption) {
        result.check =
            refused("--list-places cannot be combined with " + std::string(*firstReportOption));
        return result;
    }
    // Runs after the loop because these rules look at pairs of options, which may come in either
    // order.
    result.check = checkCombination(result.options);
    return result;
}

std::string usageText() {
    std::string text = "usage: tidewick-report (--lat PACKED --lon PACKED --zone HOURS | --place "
                       "NAME) [--date DATE | --month [YYYY-MM]] [options]\n"
                       "       tidewick-report --list-places | --help | --version\n";
    for (const OptionRow& option : Table) {
        std::string left = "  " + std::string(option.name);
        if (!option.valueName.empty())
            left += " " + std::string(option.valueName);
        // Help texts start at column 26, or one blank after a longer left part. "  --lat PACKED"
        // has 14 characters and gets 12 blanks.
        left.resize(std::max<std::size_t>(left.size() + 1, 26), ' ');
        text += left + std::string(option.help) + "\n";
    }
    // snprintf cuts the text off silently if it outgrows this buffer, so check the size when
    // adding to the rules.
    char rules[1600];
    // The figures come from the chart's constants so that the help follows them. The period
    // constants are half lengths in minutes: a half of 60 gives 60 * 2 / 60 = 2 hours, and a total
    // that isn't whole hours would be rounded down. A literal percent sign must be written %%
    // here.
    std::snprintf(
        rules, sizeof rules,
        "\nThe day table (--days, --csv, --ical): major periods are %d hours centred on the moon\n"
        "overhead and underfoot (its true meridian transits), minor periods %d hour centred on\n"
        "moonrise and moonset. They follow angling tradition (the solunar convention), not\n"
        "science. A day is rated 1 (poor) to 4 (best): 1, plus 2 when the chart's phase figure\n"
        "is within 10 of new (0) or full (100), or 1 within 25; plus 1 when a period falls\n"
        "within %d minutes of sunrise or sunset; plus 1 when the moon is near perigee\n"
        "(nearness 0.8 or more); at most 4. Best times are the stretches where the chart's\n"
        "smoothed activity curve reaches %.1f, ranked by the score at their peak, with the\n"
        "factors active there as reasons. lit%% is the lit fraction of the moon's disk, elong%%\n"
        "the chart's elongation figure. A time on the day before or after its row's reads\n"
        "\"(-1) 23:11\" or \"(+1) 00:42\"; one in the hour that repeats when daylight time ends\n"
        "carries its zone, \"01:58 EDT\" and \"01:58 EST\". The CSV gives the periods' starts\n"
        "and ends as local date-times with their offset (2027-01-07T23:11-05:00). The days\n"
        "end at 2100-12-31: --days that would run past it is refused.\n",
        chart::MajorHalfMinutes * 2 / 60, chart::MinorHalfMinutes * 2 / 60,
        chart::SunNearnessMinutes, static_cast<double>(chart::BestTimeThreshold));
    return text + rules;
}

} // namespace report
