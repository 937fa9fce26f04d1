/*
 * Feeds argument lists and environment values to the command-line parser as plain data and
 * compares the action, profile, unit and error it returns. Tables hold the cases: a string split
 * at bars stands for the arguments, and the environment and home folders are passed as parameters,
 * so the process's own environment is not touched. The remaining tests cover where a profile lives
 * when none is named, the making of its folder on disk, the usage text and the escaping of text
 * meant for the terminal.
 */
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <string_view>
#include <vector>

namespace {

using shell::CommandAction;

// One row of the profile table. The last field has two meanings, chosen by action, and the test
// reads it for Run and Refuse alone.
struct Case {
    const char* args;        // the arguments, separated by '|'
    const char* environment; // TIDEWICK_PROFILE, null when unset
    CommandAction action;
    const char* profileOrError; // the profile for Run, the error for Refuse, "" otherwise
};

// Cuts text at each bar: "--profile|a" gives "--profile" and "a", and "" gives no arguments at
// all. The views point into the text passed in, here string literals, so nothing is copied. An
// empty argument appears only before a bar; one after a final bar is dropped.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> args;
    while (!text.empty()) {
        const std::size_t bar = text.find('|');
        // Without a bar, find returns npos and substr takes the whole rest, which is the last
        // argument.
        args.push_back(text.substr(0, bar));
        text = bar == std::string_view::npos ? "" : text.substr(bar + 1);
    }
    return args;
}

// An empty TIDEWICK_PROFILE counts as unset, and the option wins over the variable. --profile
// takes the next argument whatever it looks like, even --help. Arguments are judged from left to
// right, so an unknown option is refused although --help follows. In the escaped cases, C2 9B is
// valid UTF-8 but a control character that terminals obey, so it is escaped like the lone FF; the
// é stays, and a typed backslash is doubled so that it cannot be taken for an escape.
constexpr Case Cases[] = {
  // args, TIDEWICK_PROFILE, action, profile or error
    {                       "",  nullptr,     CommandAction::Run,"userpro.fil"                                                                 },
    {                       "",       "",     CommandAction::Run,                           "userpro.fil"},
    {                       "", "/e.fil",     CommandAction::Run,                                "/e.fil"},
    {        "--profile|a.fil", "/e.fil",     CommandAction::Run,                                 "a.fil"},
    {      "--profile=b c.fil",  nullptr,     CommandAction::Run,                               "b c.fil"},
    {       "--profile|--help",  nullptr,     CommandAction::Run,                                "--help"},
    {                 "--help",  nullptr,    CommandAction::Help,                                      ""},
    {  "--profile|a|--version",  nullptr, CommandAction::Version,                                      ""},
    {        "--colour|--help",  nullptr,  CommandAction::Refuse,             "unknown option '--colour'"},
    {                     "-h",  nullptr,  CommandAction::Refuse,                   "unknown option '-h'"},
    {                  "chart",  nullptr,  CommandAction::Refuse,           "unexpected argument 'chart'"},
    {              "--profile",  nullptr,  CommandAction::Refuse,          "--profile needs a value FILE"},
    {             "--profile=",  nullptr,  CommandAction::Refuse,     "--profile: the file name is empty"},
    {"--profile|a|--profile|b",  nullptr,  CommandAction::Refuse,                "--profile: given twice"},
    {           "--profilex=a",  nullptr,  CommandAction::Refuse,         "unknown option '--profilex=a'"},
 // What the terminal would act on or garble comes back escaped, UTF-8 text as it is.
    { "--c\x1b[2J\xff\xc2\x9b",  nullptr,  CommandAction::Refuse,
     "unknown option '--c\\x1b[2J\\xff\\xc2\\x9b'"                                                       },
    {          "caf\xc3\xa9\\",  nullptr,  CommandAction::Refuse, "unexpected argument 'caf\xc3\xa9\\\\'"},
};

TEST(CommandLine, ProfileHelpVersionAndRefusals) {
    for (const Case& c : Cases) {
        // Names the failing row by its input, since the checks below are the same for all rows.
        SCOPED_TRACE(std::string(c.args) +
                     " / TIDEWICK_PROFILE=" + (c.environment ? c.environment : "(unset)"));
        const std::vector<std::string_view> args = split(c.args);
        // The classic layout: the working folder holds a profile.
        const shell::CommandLine parsed = shell::parseCommandLine(
            args, c.environment, nullptr, {true, "/xdg", "/home/angler", {}});
        // The profile and the error are compared only for the action that gives them a meaning;
        // for Help and Version the action is the whole result.
        EXPECT_EQ(parsed.action, c.action);
        if (c.action == CommandAction::Run) {
            EXPECT_EQ(parsed.profile, c.profileOrError);
        }
        if (c.action == CommandAction::Refuse) {
            EXPECT_EQ(parsed.error, c.profileOrError);
        }
    }
}

// One row of the units table. The variable and the option are treated differently: "furlongs" in
// TIDEWICK_UNITS quietly becomes feet, while the same word after --units is refused. Values are
// matched by exact case, so "Metric" is refused too, and "--units|--help" takes --help as the
// value instead of showing the help.
struct UnitsCase {
    const char* args;        // the arguments, separated by '|'
    const char* environment; // TIDEWICK_UNITS, null when unset
    CommandAction action;
    tides::HeightUnit units; // for Run
    const char* error;       // for Refuse
};

// Short names that keep the rows of the table below on one line each.
constexpr tides::HeightUnit Feet = tides::HeightUnit::Feet, Metres = tides::HeightUnit::Metres;

// The refusals name the value in the message "--units: 'VALUE' is not a unit of height (feet or
// metric)"; the table gives VALUE.
// clang-format off
constexpr UnitsCase UnitsCases[] = {
    // args                          TIDEWICK_UNITS  action                 units   error or VALUE
    {"",                             nullptr,        CommandAction::Run,    Feet,   ""},
    {"",                             "metric",       CommandAction::Run,    Metres, ""},
    {"",                             "furlongs",     CommandAction::Run,    Feet,   ""},
    {"--units|metric",               nullptr,        CommandAction::Run,    Metres, ""},
    {"--units=feet",                 "metric",       CommandAction::Run,    Feet,   ""},
    {"--units=metric",               "feet",         CommandAction::Run,    Metres, ""},
    {"--units|metric|--profile|a",   nullptr,        CommandAction::Run,    Metres, ""},
    {"--units",                      nullptr,        CommandAction::Refuse, Feet,   "--units needs a value feet|metric"},
    {"--units|feet|--units|metric",  nullptr,        CommandAction::Refuse, Feet,   "--units: given twice"},
    {"--unitsx=m",                   nullptr,        CommandAction::Refuse, Feet,   "unknown option '--unitsx=m'"},
    {"--units=",                     nullptr,        CommandAction::Refuse, Feet,   "''"},
    {"--units|furlongs",             "metric",       CommandAction::Refuse, Feet,   "'furlongs'"},
    {"--units|Metric",               nullptr,        CommandAction::Refuse, Feet,   "'Metric'"},
    {"--units|m\xe9tre",             nullptr,        CommandAction::Refuse, Feet,   "'m\\xe9tre'"},
    {"--units|--help",               nullptr,        CommandAction::Refuse, Feet,   "'--help'"},
};
// clang-format on

std::string expectedRefusal(std::string_view error) {
    // A leading quote marks a bare VALUE that needs the sentence around it: "'furlongs'" becomes
    // "--units: 'furlongs' is not a unit of height (feet or metric)". Other texts are complete
    // messages already and pass unchanged.
    if (!error.starts_with('\''))
        return std::string(error);
    return "--units: " + std::string(error) + " is not a unit of height (feet or metric)";
}

TEST(CommandLine, UnitsFromTheOptionOrTheEnvironment) {
    for (const UnitsCase& c : UnitsCases) {
        SCOPED_TRACE(std::string(c.args) +
                     " / TIDEWICK_UNITS=" + (c.environment ? c.environment : "(unset)"));
        const std::vector<std::string_view> args = split(c.args);
        // The profile variable is left unset and the units variable takes the third place;
        // swapping the two would still compile, as both are plain strings.
        const shell::CommandLine parsed = shell::parseCommandLine(
            args, nullptr, c.environment, {true, "/xdg", "/home/angler", {}});
        EXPECT_EQ(parsed.action, c.action);
        if (c.action == CommandAction::Run) {
            EXPECT_EQ(parsed.units, c.units);
        }
        if (c.action == CommandAction::Refuse) {
            EXPECT_EQ(parsed.error, expectedRefusal(c.error));
        }
    }
}

// Checks the order in which a profile is looked for when no option names one: TIDEWICK_PROFILE,
// then the working folder in the classic layout, then the XDG folder, then .config under the home
// folder. When none of these can be used, the bare file name in the working folder remains.
TEST(CommandLine, AProfileOfOnesOwnLivesInTheConfigurationFolder) {
    struct Home {
        bool classic;
        const char* xdg;
        const char* home;
        const char* environment; // TIDEWICK_PROFILE
        const char* profile;
        // True only for a path built from the configuration folder, not for one that was named or
        // lies in the working folder.
        bool inConfigFolder;
    };
    // An XDG folder that is null, empty or relative, like "conf", is passed over in favour of the
    // home folder, and a relative home folder is passed over as well. The XDG folder gets
    // /tidewick directly, while a home folder gets /.config/tidewick.
    constexpr Home cases[] = {
        {false,  "/xdg", "/home/a",  nullptr,            "/xdg/tidewick/userpro.fil",  true},
        {false, nullptr, "/home/a",  nullptr, "/home/a/.config/tidewick/userpro.fil",  true},
        {false,      "", "/home/a",  nullptr, "/home/a/.config/tidewick/userpro.fil",  true},
        {false,  "conf", "/home/a",  nullptr, "/home/a/.config/tidewick/userpro.fil",  true},
        { true,  "/xdg", "/home/a",  nullptr,                          "userpro.fil", false},
        {false,  "/xdg", "/home/a", "/e.fil",                               "/e.fil", false},
        {false, nullptr,   nullptr,  nullptr,                          "userpro.fil", false},
        {false, nullptr,     "rel",  nullptr,                          "userpro.fil", false},
    };
    for (const Home& c : cases) {
        SCOPED_TRACE(c.profile);
        const std::vector<std::string_view> none;
        const shell::CommandLine parsed =
            shell::parseCommandLine(none, c.environment, nullptr, {c.classic, c.xdg, c.home, {}});
        EXPECT_EQ(parsed.action, CommandAction::Run);
        EXPECT_EQ(parsed.profile, c.profile);
        EXPECT_EQ(parsed.profileInConfigFolder, c.inConfigFolder);
    }
    // --profile wins over everything.
    const std::vector<std::string_view> named = {"--profile", "mine.fil"};
    EXPECT_EQ(
        shell::parseCommandLine(named, nullptr, nullptr, {false, "/xdg", "/home/a", {}}).profile,
        "mine.fil");
}

// The fourth field is the account's home folder, which is used when HOME is null. It has to be
// absolute like the others, so "relative" leads back to the working folder.
TEST(CommandLine, WithoutHomeTheAccountsHomeFolderHoldsTheProfile) {
    shell::ProfileHome where{false, nullptr, nullptr, "/home/b"};
    EXPECT_EQ(shell::configProfile(where), "/home/b/.config/tidewick/userpro.fil");
    where.home = "/home/a"; // HOME, where set, comes first
    EXPECT_EQ(shell::configProfile(where), "/home/a/.config/tidewick/userpro.fil");
    where = {false, nullptr, nullptr, "relative"};
    EXPECT_EQ(shell::configProfile(where), "userpro.fil");
}

// Works on real folders below the temporary directory. The process id in the names keeps test runs
// at the same time out of each other's way.
TEST(CommandLine, TheConfigurationFolderIsMadeForTheUserAlone) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tidewick_config_" + std::to_string(::getpid()));
    const std::filesystem::path profile = root / "deeper" / "tidewick" / "userpro.fil";
    // Takes the path of the profile, not of its folder, and makes the missing levels above it:
    // root, deeper and tidewick do not exist yet.
    ASSERT_TRUE(shell::makeProfileFolder(profile));
    struct stat st {};
    ASSERT_EQ(::stat(profile.parent_path().c_str(), &st), 0);
    // The mask leaves the nine permission bits and drops the file type that st_mode also carries.
    // 0700 gives the owner full access and the group and others none.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder that exists already counts as success, so callers need not look for it first.
    EXPECT_TRUE(shell::makeProfileFolder(profile)); // already there
    EXPECT_FALSE(std::filesystem::exists(profile)); // the folder only; the profile comes later
    std::filesystem::remove_all(root);
    // A folder that cannot be: below a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tidewick_file_" + std::to_string(::getpid()));
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the next call tries to make a folder below it.
    std::ofstream(file.string()) << "x";
    EXPECT_FALSE(shell::makeProfileFolder(file / "tidewick" / "userpro.fil"));
    std::filesystem::remove(file);
}

// Only the start and the option names are fixed, which leaves the wording and layout of the rest
// free to change.
TEST(CommandLine, UsageNamesEveryOption) {
    const std::string usage = shell::commandUsage();
    EXPECT_TRUE(usage.starts_with("usage: tidewick "));
    for (const char* option : {"--profile FILE", "--units UNIT", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

} // namespace

namespace {

// Unlike the refusals of the parser, this leaves backslashes alone, since doubling them again
// would spoil text that has been quoted once.
TEST(CommandLine, MessagesPrintOnlyWhatCannotMoveTheCursor) {
    // Already quoted text stays as it is; raw control characters and broken UTF-8 do not.
    EXPECT_EQ(shell::printableText("cannot create '\\\\x': no"), "cannot create '\\\\x': no");
    // The line feed becomes \x0a, so a message stays on one line. E2 82 followed by a space is a
    // three-byte character cut short, and both bytes are escaped; E2 82 AC is complete, the euro
    // sign, and stays.
    EXPECT_EQ(shell::printableText("a\x1b[2J\nb\xe2\x82 \xe2\x82\xac"),
              "a\\x1b[2J\\x0ab\\xe2\\x82 \xe2\x82\xac");
}

} // namespace
