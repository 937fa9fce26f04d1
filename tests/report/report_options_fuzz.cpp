// libFuzzer target for the report's command line: the input split at NUL bytes into
// arguments (options, dates, place and area names, file names). Parsing never crashes; an
// accepted command's date, when it names one, is in range, and the place it names resolves or
// is refused with a message. Nothing is written. Built by `make fuzz` (clang only).

#include "report/report.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const report::ParseResult parsed = report::parseArguments(args, 2026);
    if (!parsed.check.ok()) {
        check(!parsed.check.message.empty());
        return 0;
    }
    const report::Options& options = parsed.options;
    if (options.help || options.version || options.listPlaces)
        return 0;
    // Without --date (or with today, tomorrow, +N) the day is taken from the clock later.
    if (options.date) {
        const date::CivilDate day = *options.date;
        check(date::yearOf(day) >= date::FirstYear && date::yearOf(day) <= date::LastYear);
        check(date::monthOf(day) >= 1 && date::monthOf(day) <= 12 && date::dayOf(day) >= 1 &&
              date::dayOf(day) <= 31);
        check(day.ok()); // a day its month has
    }
    const report::PlaceResult place =
        report::resolvePlace(options, locations::builtInDatabase(), {});
    check(place.place.has_value() || !place.check.message.empty());
    (void)report::quoted(text);
    return 0;
}
