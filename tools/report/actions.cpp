// The action table and the command as a whole.

#include <array>
#include <cstdio>

#include "locations/locations.h"
#include "shell/shell.h"
#include "tools/report/report.h"

namespace report {

namespace {

// The text report, unless a file output has standard output to itself.
bool wantsTable(const Options& options) {
    return !writesToStandardOutput(options);
}

int printReport(const Options& options, const Report& report, std::FILE* out, std::FILE* err) {
    std::string text = options.json ? formatJson(report) : formatText(report);
    if (std::fputs(text.c_str(), out) == EOF || std::fflush(out) != 0) {
        std::fprintf(err, "tidewick-report: cannot write the report\n");
        return OutputFailed;
    }
    return 0;
}

// name, wanted, run
constexpr std::array<Action, 3> Actions = {
    {
     {"report", wantsTable, printReport},
     {"png", wantsPng, writeChartPng},
     {"printer", wantsPrinterFile, writeChartPrinterFile},
     // Further outputs follow here, each with its own test of the options that ask for it.
    }
};
static_assert(Actions.size() == 3);

} // namespace

std::span<const Action> actionTable() {
    return Actions;
}

int runCommand(std::span<const std::string_view> args, std::FILE* out, std::FILE* err) {
    ParseResult parsed = parseArguments(args);
    if (!parsed.error.empty()) {
        std::fprintf(err, "tidewick-report: %s\n%s", parsed.error.c_str(), usageText().c_str());
        return BadArguments;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(usageText().c_str(), out);
        return 0;
    }

    // --place also knows the special places of the profile in the current directory.
    const locations::SpecialPlaceTable specials = options.placeName
                                                      ? readSpecialPlaces(shell::ProfileFileName)
                                                      : locations::SpecialPlaceTable{};
    PlaceResult place = resolvePlace(options, locations::builtInDatabase(), specials);
    if (!place.place) {
        std::fprintf(err, "tidewick-report: %s\n", place.error.c_str());
        return BadArguments;
    }

    platform::TimeZone zone = platform::timeZoneFromEnvironment();
    Report report = buildReport(*place.place, *options.date, options.tides, zone);
    for (const Action& action : Actions) {
        if (!action.wanted(options))
            continue;
        if (int status = action.run(options, report, out, err); status != 0)
            return status;
    }
    return 0;
}

} // namespace report
