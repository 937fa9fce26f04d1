// The program's command line: the profile's path, help and version.

#include "profile/profile.h"
#include "shell/shell.h"

namespace shell {

namespace {

constexpr std::string_view ProfileOption = "--profile";

CommandLine refuse(std::string error) {
    CommandLine line;
    line.action = CommandAction::Refuse;
    line.error = std::move(error);
    return line;
}

} // namespace

CommandLine parseCommandLine(std::span<const std::string_view> args,
                             const char* environmentProfile) {
    CommandLine line;
    std::optional<std::filesystem::path> profile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "--version") {
            // Asked for help, the rest of the line does not matter.
            line.action = arg == "--help" ? CommandAction::Help : CommandAction::Version;
            return line;
        }
        std::optional<std::string_view> value;
        if (arg == ProfileOption) {
            if (i + 1 == args.size())
                return refuse("--profile needs a value FILE");
            value = args[++i];
        } else if (arg.starts_with(ProfileOption) && arg.size() > ProfileOption.size() &&
                   arg[ProfileOption.size()] == '=') {
            value = arg.substr(ProfileOption.size() + 1);
        } else if (arg.starts_with("-")) {
            return refuse("unknown option '" + std::string(arg) + "'");
        } else {
            return refuse("unexpected argument '" + std::string(arg) + "'");
        }
        if (profile)
            return refuse("--profile: given twice");
        if (value->empty())
            return refuse("--profile: the file name is empty");
        profile = std::filesystem::path(*value);
    }
    line.profile = chosenProfile(profile, environmentProfile);
    return line;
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
    return "usage: tidewick [--profile FILE]\n"
           "Predicts the hours at which fish and game are most active at a New Hampshire place\n"
           "and draws them as a chart, in a full-screen text interface.\n"
           "  --profile FILE  the profile to read and write (default userpro.fil in the current\n"
           "                  directory, or TIDEWICK_PROFILE when it is set)\n"
           "  --help          this text\n"
           "  --version       the program's version\n";
}

} // namespace shell
