// The program's command line: the profile's path, the unit of tide heights, help and version.

#include "profile/profile.h"
#include "shell/shell.h"

namespace shell {

namespace {

constexpr std::string_view ProfileOption = "--profile", UnitsOption = "--units";

CommandLine refuse(std::string error) {
    CommandLine line;
    line.action = CommandAction::Refuse;
    line.error = std::move(error);
    return line;
}

// Whether arg gives option, as "--name" (the value follows) or "--name=VALUE".
bool givesOption(std::string_view arg, std::string_view option) {
    return arg == option ||
           (arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '=');
}

// The options given so far.
struct Given {
    std::optional<std::filesystem::path> profile;
    std::optional<tides::HeightUnit> units;
};

// Takes the value of option into given: a line to run, or the refusal of the value.
CommandLine takeValue(std::string_view option, std::string_view value, Given& given) {
    if (option == UnitsOption) {
        if (given.units)
            return refuse("--units: given twice");
        given.units = tides::heightUnitNamed(value);
        if (!given.units)
            return refuse("--units: '" + std::string(value) +
                          "' is not a unit of height (feet or metric)");
        return {};
    }
    if (given.profile)
        return refuse("--profile: given twice");
    if (value.empty())
        return refuse("--profile: the file name is empty");
    given.profile = std::filesystem::path(value);
    return {};
}

} // namespace

CommandLine parseCommandLine(std::span<const std::string_view> args, const char* environmentProfile,
                             const char* environmentUnits) {
    Given given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "--version") {
            // Asked for help, the rest of the line does not matter.
            CommandLine line;
            line.action = arg == "--help" ? CommandAction::Help : CommandAction::Version;
            return line;
        }
        const std::string_view option = givesOption(arg, ProfileOption) ? ProfileOption
                                        : givesOption(arg, UnitsOption) ? UnitsOption
                                                                        : std::string_view{};
        if (option.empty()) {
            if (arg.starts_with("-"))
                return refuse("unknown option '" + std::string(arg) + "'");
            return refuse("unexpected argument '" + std::string(arg) + "'");
        }
        std::string_view value;
        if (arg != option) {
            value = arg.substr(option.size() + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return refuse(std::string(option) + " needs a value " +
                          (option == ProfileOption ? "FILE" : "feet|metric"));
        }
        if (CommandLine taken = takeValue(option, value, given);
            taken.action == CommandAction::Refuse)
            return taken;
    }
    CommandLine line;
    line.profile = chosenProfile(given.profile, environmentProfile);
    line.units = given.units.value_or(heightUnitSetting(environmentUnits));
    return line;
}

tides::HeightUnit heightUnitSetting(const char* environmentUnits) {
    const std::optional<tides::HeightUnit> unit =
        tides::heightUnitNamed(environmentUnits != nullptr ? environmentUnits : "");
    return unit.value_or(tides::HeightUnit::Feet);
}

std::filesystem::path chosenProfile(const std::optional<std::filesystem::path>& given,
                                    const char* environmentProfile) {
    if (given)
        return *given;
    if (environmentProfile != nullptr && *environmentProfile != '\0')
        return environmentProfile;
    return profile::ProfileFileName;
}

std::string commandUsage() {
    return "usage: tidewick [--profile FILE] [--units feet|metric]\n"
           "Predicts the hours at which fish and game are most active at a New Hampshire place\n"
           "and draws them as a chart, in a full-screen text interface.\n"
           "  --profile FILE  the profile to read and write (default userpro.fil in the current\n"
           "                  directory, or TIDEWICK_PROFILE when it is set)\n"
           "  --units UNIT    tide heights in feet (feet, the default) or metres (metric) above\n"
           "                  mean lower low water: the highs and lows of the chart's B window\n"
           "                  and a tide station's chart scale (default TIDEWICK_UNITS)\n"
           "  --help          this text\n"
           "  --version       the program's version\n";
}

} // namespace shell
