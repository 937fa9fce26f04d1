// The action table and the command as a whole.

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <unistd.h>

#include "locations/locations.h"
#include "report/report.h"
#include "shell/shell.h"

namespace report {

namespace {

// The most days of a month's table: its team's threads are known before its month is.
constexpr int MaxMonthDays = 31;

// The text report, unless a file output has standard output to itself.
bool wantsTable(const Options& options) {
    return !writesToStandardOutput(options);
}

int printReport(const Options& options, const Report& report, OutputFiles& outputs,
                std::FILE* err) {
    std::string text;
    if (options.month)
        text = options.csv    ? formatMonthCsv(report)
               : options.json ? formatMonthJson(report)
                              : formatMonthCalendar(report);
    else if (!wantsDayTable(options))
        text = options.json ? formatJson(report) : formatText(report);
    else if (options.csv)
        text = formatDayTableCsv(report);
    else if (options.json)
        text = formatDayTableJson(report);
    else
        text = formatDayTable(report) + formatTideColumns(report);
    return outputs.store(std::string(StandardOutputName), text, err);
}

// name, wanted, run
constexpr std::array<Action, 4> Actions = {
    {
     {"report", wantsTable, printReport},
     {"png", wantsPng, writeChartPng},
     {"printer", wantsPrinterFile, writeChartPrinterFile},
     {"calendar", wantsCalendar, writeCalendarFile},
     // Further outputs follow here, each with its own test of the options that ask for it.
    }
};
static_assert(Actions.size() == 4);

struct Refusal {
    int status = 0; // 0: nothing refused
    std::string message;
};

// What the actions would refuse for these options and this place.
Refusal checkOutputs(const Options& options, const ReportPlace& place) {
    if (options.chartMode && (options.pngPath || options.printerIndex)) {
        // Each kind of place has its two versions: 0 and 1 inland, 2 and 3 on the coast.
        const bool coastalMode = *options.chartMode >= 2;
        const bool coastalPlace = place.tideStation != nullptr || place.currentStation != nullptr;
        if (coastalMode != coastalPlace)
            return {BadArguments, "--mode " + std::to_string(*options.chartMode) + " is for " +
                                      (coastalMode ? "coastal" : "inland") + " places"};
    }
    return {};
}

// A refusal of the arguments: one line saying why, and where the usage is.
int refuseArguments(const std::string& message, std::FILE* err) {
    std::fprintf(err, "tidewick-report: %s\n%s\n", shell::printableText(message).c_str(),
                 std::string(HelpPointer).c_str());
    return BadArguments;
}

} // namespace

std::span<const Action> actionTable() {
    return Actions;
}

int runCommand(std::span<const std::string_view> args, std::FILE* out, std::FILE* err) {
    ParseResult parsed = parseArguments(args);
    if (!parsed.check.ok()) {
        return refuseArguments(parsed.check.message, err);
    }
    const Options& options = parsed.options;
    if (options.help || options.version || options.listPlaces) {
        const std::string text =
            options.help      ? usageText()
            : options.version ? "tidewick-report " + std::string(shell::programVersion()) + "\n"
                              : placeNameList(locations::builtInDatabase());
        if (std::fputs(text.c_str(), out) == EOF || std::fflush(out) != 0) {
            const char* what = options.help ? "usage" : options.version ? "version" : "place names";
            std::fprintf(err, "tidewick-report: cannot write the %s: %s\n", what,
                         std::strerror(errno));
            return OutputFailed;
        }
        return 0;
    }

    // A long table's threads start now, while the place is looked up: the first thread they
    // start costs tens of microseconds, more while others already work. They end with the
    // process.
    std::optional<platform::WorkTeam> team;
    if (wantsDayTable(options) || options.month)
        team.emplace(chart::summaryThreads(options.month ? MaxMonthDays : tableDays(options)),
                     platform::WorkTeam::End::WithProcess);

    // --place also knows the special places of the profile.
    locations::SpecialPlaceTable specials;
    if (options.placeName) {
        const std::filesystem::path profile = profilePath(options, std::getenv("TIDEWICK_PROFILE"));
        if (const ArgumentCheck refusal = profileRefusal(profile); !refusal.ok()) {
            return refuseArguments(refusal.message, err);
        }
        specials = readSpecialPlaces(profile);
    }
    PlaceResult place = resolvePlace(options, locations::builtInDatabase(), specials);
    if (!place.place) {
        return refuseArguments(place.check.message, err);
    }

    if (Refusal refusal = checkOutputs(options, *place.place); refusal.status != 0) {
        if (refusal.status == BadArguments)
            return refuseArguments(refusal.message, err);
        std::fprintf(err, "tidewick-report: %s\n", shell::printableText(refusal.message).c_str());
        return refusal.status;
    }
    OutputFiles outputs;
    if (const ArgumentCheck prepared = outputs.prepare(options); !prepared.ok()) {
        std::fprintf(err, "tidewick-report: %s\n", shell::printableText(prepared.message).c_str());
        return OutputFailed;
    }

    // An unusable TZ (a malformed rule, a zone name beyond MaxZoneNameLength, a file that is
    // not a zone) is said once and left out: every clock is then the place's own rules.
    if (const char* tz = std::getenv("TZ"); tz != nullptr && !platform::usableTz(tz)) {
        std::fprintf(err,
                     "tidewick-report: TZ is not a usable time zone (a rule with names of "
                     "3-%zu letters, or a zone file); using the place's own rules\n",
                     platform::MaxZoneNameLength);
        ::unsetenv("TZ");
    }
    platform::TimeZone zone = platform::timeZoneFromEnvironment();
    // Today is the place's today: its own clock, as the chart's and the table's.
    const platform::TimeZone place_clock = platform::placeTimeZone(place.place->timeZone, zone);
    const date::CivilDate start = startDay(options, place_clock, platform::now());
    // A start of today or +N days is known only now.
    if (options.days)
        if (const ArgumentCheck range = checkDayRange(start, *options.days); !range.ok())
            return refuseArguments(range.message, err);
    const bool table = wantsDayTable(options) || options.month;
    Report report = buildReport(*place.place, start, options.tides, zone,
                                table ? ReportContent::DayTable : ReportContent::FourDays);
    if (table) {
        report.zone = place_clock;
        report.units = options.units;
        report.speedUnit = chart::speedUnitFor(options.units);
        const int days = options.month ? monthDays(start) : tableDays(options);
        report.team = &*team;
        report.summaries =
            chart::summarizeDays(chartPlaceOf(*place.place), tableStart(start), days, zone, *team);
    }
    for (const Action& action : Actions) {
        if (!action.wanted(options))
            continue;
        if (int status = action.run(options, report, outputs, err); status != 0)
            return status;
    }
    return outputs.commit(out, err);
}

} // namespace report
