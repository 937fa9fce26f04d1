// The program's command line: the profile's path, the unit of tide heights, help and version.

#include "profile/profile.h"
#include "shell/shell.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

constexpr std::string_view ProfileOption = "--profile", UnitsOption = "--units";

// Leaves the profile path unset: main prints the error with the usage text and ends with status 2
// before any profile is used.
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
            return refuse("--units: " + quotedArgument(value) +
                          " is not a unit of height (feet or metric)");
        return {};
    }
    if (given.profile)
        return refuse("--profile: given twice");
    if (value.empty())
        return refuse("--profile: the file name is empty");
    given.profile = std::filesystem::path(value);
    return {};
}

// The home folder of the running account, from the local account file. The report is linked
// statically, and a static program that asks the C library's account database would load that
// database's modules at run time; the local file is where the database looks first.
std::string accountHome() {
    FILE* accounts = std::fopen("/etc/passwd", "re");
    if (accounts == nullptr)
        return {};
    std::string home;
    const uid_t uid = ::getuid();
    while (const passwd* account = ::fgetpwent(accounts)) {
        if (account->pw_uid == uid) {
            home = account->pw_dir;
            break;
        }
    }
    std::fclose(accounts);
    return home;
}

} // namespace

ProfileHome profileHomeFromEnvironment() {
    ProfileHome where;
    std::error_code error;
    // A link, FIFO or folder by that name counts too: the profile checks refuse it by name.
    where.workingFolderHasProfile =
        std::filesystem::exists(std::filesystem::symlink_status(profile::ProfileFileName, error));
    where.xdgConfigHome = std::getenv("XDG_CONFIG_HOME");
    where.home = std::getenv("HOME");
    if (where.home == nullptr || *where.home == '\0')
        where.accountHome = accountHome();
    return where;
}

std::filesystem::path configProfile(const ProfileHome& where) {
    std::filesystem::path folder;
    // A relative XDG_CONFIG_HOME is to be ignored: it would follow the working folder.
    if (where.xdgConfigHome != nullptr && where.xdgConfigHome[0] == '/')
        folder = where.xdgConfigHome;
    else if (where.home != nullptr && where.home[0] == '/')
        folder = std::filesystem::path(where.home) / ".config";
    else if (where.accountHome.starts_with('/'))
        folder = std::filesystem::path(where.accountHome) / ".config";
    else
        return profile::ProfileFileName;
    return folder / "tidewick" / profile::ProfileFileName;
}

bool makeProfileFolder(const std::filesystem::path& profile) {
    const std::filesystem::path folder = profile.parent_path();
    std::error_code error;
    if (folder.empty() || std::filesystem::is_directory(folder, error))
        return true;
    // Folders made here are the user's alone, as configuration folders are.
    const mode_t old_mask = ::umask(077);
    std::filesystem::create_directories(folder, error);
    ::umask(old_mask);
    return !error;
}

namespace {

// The length of the well-formed UTF-8 sequence of a character above U+009F at the start of
// text, 0 where there is none (a stray or overlong byte, a surrogate, past U+10FFFF, cut short).
std::size_t printableSequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2)
            low = 0xA0; // U+0080-U+009F are control characters
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

void appendEscapedByte(std::string& out, unsigned char byte) {
    constexpr char Hex[] = "0123456789abcdef";
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 0xF];
}

// text with control characters and bytes that are no well-formed UTF-8 as \xNN, backslashes
// doubled when withBackslashes.
std::string escapedText(std::string_view text, bool withBackslashes) {
    std::string result;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const std::size_t length = printableSequenceLength(text.substr(i));
            if (length == 0)
                appendEscapedByte(result, byte);
            else
                result += text.substr(i, length);
            i += length == 0 ? 1 : length;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F)
            appendEscapedByte(result, byte);
        else if (byte == '\\' && withBackslashes)
            result += "\\\\";
        else
            result += static_cast<char>(byte);
        ++i;
    }
    return result;
}

} // namespace

std::string quotedArgument(std::string_view text) {
    return "'" + escapedText(text, true) + "'";
}

std::string printableText(std::string_view text) {
    return escapedText(text, false);
}

CommandLine parseCommandLine(std::span<const std::string_view> args, const char* environmentProfile,
                             const char* environmentUnits, const ProfileHome& where) {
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
                return refuse("unknown option " + quotedArgument(arg));
            return refuse("unexpected argument " + quotedArgument(arg));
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
    line.profile = chosenProfile(given.profile, environmentProfile, where);
    line.profileInConfigFolder =
        line.profile != profile::ProfileFileName && line.profile == configProfile(where);
    line.units = given.units.value_or(heightUnitSetting(environmentUnits));
    return line;
}

tides::HeightUnit heightUnitSetting(const char* environmentUnits) {
    const std::optional<tides::HeightUnit> unit =
        tides::heightUnitNamed(environmentUnits != nullptr ? environmentUnits : "");
    return unit.value_or(tides::HeightUnit::Feet);
}

std::filesystem::path chosenProfile(const std::optional<std::filesystem::path>& given,
                                    const char* environmentProfile, const ProfileHome& where) {
    if (given)
        return *given;
    if (environmentProfile != nullptr && *environmentProfile != '\0')
        return environmentProfile;
    if (where.workingFolderHasProfile)
        return profile::ProfileFileName;
    return configProfile(where);
}

std::string commandUsage() {
    return "usage: tidewick [--profile FILE] [--units feet|metric]\n"
           "Predicts the hours at which fish and game are most active at a New Hampshire place\n"
           "and draws them as a chart, in a full-screen text interface.\n"
           "  --profile FILE  the profile to read and write (default TIDEWICK_PROFILE when it is\n"
           "                  set, else userpro.fil in the current directory where one exists,\n"
           "                  else $XDG_CONFIG_HOME/tidewick/userpro.fil, ~/.config by default)\n"
           "  --units UNIT    tide heights in feet (feet, the default) or metres (metric) above\n"
           "                  mean lower low water: the highs and lows of the chart's B window,\n"
           "                  a tide station's chart scale and cursor readout (default\n"
           "                  TIDEWICK_UNITS)\n"
           "  --help          this text\n"
           "  --version       the program's version\n";
}

} // namespace shell
