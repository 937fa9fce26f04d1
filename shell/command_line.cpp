// The program's command line: the profile's path, help and version.

#include "profile/profile.h"
#include "shell/shell.h"

#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

ProfileHome profileHomeFromEnvironment() {
    ProfileHome where;
    std::error_code error;
    // A link, FIFO or folder by that name counts too: the profile checks refuse it by name.
    where.workingFolderHasProfile =
        std::filesystem::exists(std::filesystem::symlink_status(profile::ProfileFileName, error));
    where.xdgConfigHome = std::getenv("XDG_CONFIG_HOME");
    where.home = std::getenv("HOME");
    if (where.home == nullptr || *where.home == '\0') {
        const passwd* account = ::getpwuid(::getuid());
        where.home = account != nullptr ? account->pw_dir : nullptr;
    }
    return where;
}

std::filesystem::path configProfile(const ProfileHome& where) {
    std::filesystem::path folder;
    // A relative XDG_CONFIG_HOME is to be ignored: it would follow the working folder.
    if (where.xdgConfigHome != nullptr && where.xdgConfigHome[0] == '/')
        folder = where.xdgConfigHome;
    else if (where.home != nullptr && where.home[0] == '/')
        folder = std::filesystem::path(where.home) / ".config";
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

CommandLine parseCommandLine(std::span<const std::string_view> args, const char* environmentProfile,
                             const ProfileHome& where) {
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
    line.profile = chosenProfile(profile, environmentProfile, where);
    line.profileInConfigFolder =
        line.profile != profile::ProfileFileName && line.profile == configProfile(where);
    return line;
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
    return "usage: tidewick [--profile FILE]\n"
           "Predicts the hours at which fish and game are most active at a New Hampshire place\n"
           "and draws them as a chart, in a full-screen text interface.\n"
           "  --profile FILE  the profile to read and write (default TIDEWICK_PROFILE when it is\n"
           "                  set, else userpro.fil in the current directory where one exists,\n"
           "                  else $XDG_CONFIG_HOME/tidewick/userpro.fil, ~/.config by default)\n"
           "  --help          this text\n"
           "  --version       the program's version\n";
}

} // namespace shell
