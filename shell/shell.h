#pragma once
// The program shell: start-up, the main menu loop and the way out.

#include "chart/chart.h"
#include "date/date.h"
#include "locations/locations.h"
#include "platform/file_writer.h"
#include "printing/printing.h"
#include "tides/tides.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shell {

// ---- Command line ------------------------------------------------------------------------------
//
// The program takes only --profile FILE (the profile to use instead of "userpro.fil" in the
// current directory; TIDEWICK_PROFILE is its environment form, the option wins), --units
// feet|metric (the unit of tide heights; TIDEWICK_UNITS is its environment form, the option
// wins), --help and --version. Help, version and refusals are settled before the terminal is
// touched.

enum class CommandAction { Run, Help, Version, Refuse };

// What decides where a profile lives when none is named: whether the working folder holds one
// (the classic layout), and the user's configuration folders (null when unset).
struct ProfileHome {
    bool workingFolderHasProfile = false;
    const char* xdgConfigHome = nullptr; // XDG_CONFIG_HOME
    const char* home = nullptr;          // HOME
    std::string accountHome;             // the account's home folder, where HOME is unset or empty
};

// The run's own: the working folder as it is and the environment.
ProfileHome profileHomeFromEnvironment();

// The profile of the user's configuration folder: $XDG_CONFIG_HOME/tidewick/userpro.fil, with
// ~/.config for XDG_CONFIG_HOME when it is unset, empty or relative; profile::ProfileFileName when
// there is no home either.
std::filesystem::path configProfile(const ProfileHome& where);

struct CommandLine {
    CommandAction action = CommandAction::Run;
    std::filesystem::path profile;
    bool profileInConfigFolder = false; // the profile's folder is made when it is missing
    tides::HeightUnit units = tides::HeightUnit::Feet; // of every tide height the run shows
    std::string error;                                 // for Refuse: one line naming the argument
};

// Reads the arguments after the program name ("--profile FILE" or "--profile=FILE", "--units
// UNIT" or "--units=UNIT"); environmentProfile and environmentUnits are the values of
// TIDEWICK_PROFILE and TIDEWICK_UNITS, or null when unset.
CommandLine parseCommandLine(std::span<const std::string_view> args, const char* environmentProfile,
                             const char* environmentUnits,
                             const ProfileHome& where = profileHomeFromEnvironment());

// An argument as an error message echoes it: in single quotes, control characters (C1 ones
// too), bytes that are no well-formed UTF-8 and backslashes written as \xNN and \\, so nothing
// given can move the terminal's cursor or garble its text.
std::string quotedArgument(std::string_view text);
// A message as an error line prints it: control characters and bytes that are no well-formed
// UTF-8 as \xNN, the rest (backslashes too, so a quoted argument stays as it is) unchanged.
// For messages that name a file or other text given to the program unquoted.
std::string printableText(std::string_view text);

// The unit of tide heights TIDEWICK_UNITS asks for (environmentUnits, null when unset):
// "metric" gives metres, anything else (or nothing) feet.
tides::HeightUnit heightUnitSetting(const char* environmentUnits);

// The profile a run uses: the one given on its command line, else TIDEWICK_PROFILE
// (environmentProfile, null when unset; empty counts as unset), else profile::ProfileFileName where
// the working folder has one, else configProfile.
std::filesystem::path chosenProfile(const std::optional<std::filesystem::path>& given,
                                    const char* environmentProfile,
                                    const ProfileHome& where = profileHomeFromEnvironment());

// Makes the configuration folder of a profile (and the folders above it), private to the
// user as configuration folders are; false when it cannot be made.
bool makeProfileFolder(const std::filesystem::path& profile);

// The usage text of --help (a refusal prints it after the error line).
std::string commandUsage();

// The program's version, as --version prints it for both commands ("1.0").
std::string_view programVersion();

// ---- Program entry and main menu -------------------------------------------------------------

// The main menu's entries in menu order; the list letters them A to H.
enum class MenuEntry { Location, Date, Chart, Search, SpecialPlaces, Printer, Information, Quit };
inline constexpr int MenuEntryCount = 8;

// Code 4 of code page 437 is the diamond around the last entry; 185 and 204 join the title
// to the double frame.
inline constexpr std::array<std::string_view, MenuEntryCount> MainMenuTexts = {
    "Pick a location for predictions",     "Set the date for the predictions",
    "Graphically display the predictions", "Search DataBase for a Specific name",
    "Add or Remove a Special selection",   "Assign a printer and output port",
    "Read information about this program", "\x04 Quit/Exit/End/Abort/Stop/Escape \x04"};
inline constexpr std::string_view MainMenuTitle = "\xB9 Tidewick's Fishin' Predictions \xCC";
static_assert(MainMenuTexts.size() == MenuEntryCount);

// Where the menu stands and how it looks.
inline constexpr int MenuRow = 7, MenuColumn = 18;
inline constexpr int MenuItemAttr = 0x70, MenuFrameAttr = 0x6E, MenuHighlightAttr = 0x4E;
inline constexpr int MainScreenAttr = 0x1E;

// The last choice before the first menu run; it maps to the chart entry.
inline constexpr int FirstLastChoice = 3;

inline constexpr std::string_view ProfileNotWritableMessage =
    "Sorry, couldn't create a file named \"USERPRO.FIL\"!\n";

// The other subsystems' operations the shell calls. An empty action returns at once, so the
// program runs before every subsystem is wired in.
using Action = std::function<void()>;
struct ProgramParts {
    // Entries Location to Information (Quit has no action).
    std::array<Action, MenuEntryCount - 1> actions;
    // The chart entry, when set, in place of its plain action: when graphics could not be set
    // up, its message (possibly empty) is printed as the program ends with exit status 1.
    std::function<chart::ChartOutcome()> showChart;
    Action loadProfile;
    std::function<platform::WriteResult()> openProfileForWriting; // the profile can be written
    std::function<platform::WriteResult()> saveProfile;           // the profile was written
    std::function<std::string()> profileNotice; // shown once on the status line when not empty
    Action showPrinterLine;
    Action initDateFromClock;
    Action showStatusLines;
    // Tells the user, once the terminal is given back, that the profile could not be written
    // (main keeps the text until the session has ended).
    std::function<void(std::string_view)> reportFailure;
};

// The program's own wiring of the parts, with the profile kept in the file profile and tide
// heights shown in units.
ProgramParts programParts(const std::filesystem::path& profile, tides::HeightUnit units);

// The entry the menu highlights after the entry lastChoice was carried out.
int highlightAfter(int lastChoice);

// Runs the main menu, open as the pick list menu, until Quit or Esc, or until the chart could
// not set up graphics: then returns that failure.
chart::ChartOutcome runMenuLoop(int menu, const ProgramParts& parts);

// The whole program: takes over the screen, runs the menu, restores the screen. Returns the
// exit status (1 when the profile could not be written).
int runProgram(const ProgramParts& parts);

// ---- The chart's inputs ----------------------------------------------------------------------

// The chart's place of a location record: its display name, position and, for a coastal
// entry, the tide correction.
chart::ChartPlace chartPlaceFrom(const locations::CurrentLocation& location,
                                 const locations::LocationDatabase& database);
// The chart of the current location and the prediction date, in the zone of TZ, its tide
// heights in units.
chart::ChartRequest currentChartRequest(tides::HeightUnit units);
// The day ratings (1-4) of a month at the current location, for the date picker's calendar.
std::vector<int> currentPlaceRatings(int year, int month);
// 'P' on the chart of request: printing::printChart with the chart's status line, completion
// text and date (a file port is named after the chart's own date).
chart::PrinterAccess chartPrinterAccess(const chart::ChartRequest& request);
// The lines of the 'B' window: per day its rating, phase and lit fraction, then its best times
// (start, peak, end, score on the 0-100 scale of the chart of that version and screen class,
// reasons), each line at most width characters: reasons that do not fit go on in the lines
// below, under the first.
std::vector<std::string>
bestTimesLines(const std::vector<chart::DaySummary>& days, const platform::TimeZone& zone,
               std::size_t width, chart::ChartMode version,
               chart::ScreenClass screenClass = chart::ScreenClass::Rows480);
// The 'B' window's lines of a tide place: a station's number and official name, then per day
// its highs and lows in unit above the datum, each line at most width characters.
std::vector<std::string> tideLines(const chart::ChartPlace& place,
                                   const std::vector<chart::DaySummary>& days,
                                   const platform::TimeZone& zone, tides::HeightUnit unit,
                                   std::size_t width);
// The 'B' window's lines of a current station (its NOAA id, name and unit, then per day its
// slacks and strongest floods and ebbs with speed and direction) or of a tide place near one
// (that station, then per day its slack times); none for any other place. At most width
// characters a line, the degree sign that of code page 437.
std::vector<std::string> currentLines(const chart::ChartPlace& place,
                                      const std::vector<chart::DaySummary>& days,
                                      const platform::TimeZone& zone, chart::SpeedUnit unit,
                                      std::size_t width);
// All the 'B' window's lines of the request's start day and the next: tide lines, current
// lines, best times, each at most width characters, the scores on the given chart's scale.
std::vector<std::string> bestTimesWindowLines(const chart::ChartRequest& request, std::size_t width,
                                              chart::ChartMode version,
                                              chart::ScreenClass screenClass);
// The 'B' window's lines that do not fit its rows scroll: the first line shown after a key
// (Up or Down a line, PgUp or PgDn a page, Home, End; extended keys) or wheelSteps notches (three
// lines a notch, positive down), never past the last full page.
int scrolledFirstLine(int first, int lineCount, int rows, int key, int wheelSteps);
// The frame's hint of a window showing rows of lineCount lines from first on: empty when all
// fit, else which way more lie (code page 437 arrows), always as wide.
std::string scrollHint(int first, int lineCount, int rows);
// 'B' on the chart: the best times of the request's start day and the next in a text window,
// its tide heights in the request's units, until Esc or 'B'; what does not fit scrolls.
void showBestTimesWindow(const chart::ChartRequest& request);
// Whether the run has advised on the picture yet (once a run is enough for each advice).
struct PictureAdvice {
    bool given = false;       // on its size
    bool choiceGiven = false; // on the choice of a picture mode
};
// The main menu's chart action: the visit of the current request with the printer, its tide
// heights in units, after the advice on the picture when the run has not had it.
[[nodiscard]] chart::ChartOutcome showChart(PictureAdvice& advice, tides::HeightUnit units);

// ---- Status and information screens ----------------------------------------------------------
//
// The banners around the main menu say what the next prediction is made for; each is a centred
// line in a small frame. Texts are code-page-437 bytes (16 and 17 the pointers, 248 the degree
// sign).

// Banner rows of the main screen (the printer banner of row 19 uses showBanner as well).
inline constexpr int PredictionBannerRow = 2, AreaBannerRow = 5, LocatedBannerRow = 22;
inline constexpr std::uint8_t BannerAttr = 0x1E, BannerTextAttr = 0x6F;
inline constexpr int BannerFrameStyle = 2;
// The longest banner text whose frame stays within columns 1 to 78, off the main screen's frame.
inline constexpr int BannerMaxLength = 76;

// The corner texts written after the row-22 banner.
inline constexpr std::string_view VersionLabel = "Version:", ReleaseLabel = "Release:",
                                  ReleaseText = "'H'";
inline constexpr std::uint8_t CornerLabelAttr = 0x1E, CornerValueAttr = 0x1F;

// The information screen: its lines (the last without a line break), prompt and colours.
inline constexpr std::array<std::string_view, 20> InformationLines = {
    "                   Welcome to Tidewick's Fishin' Prediction",
    " This",
    " program finds and graphically displays astronomic data needed to predict",
    " optimum wildlife activity times. Location, month and day can be changed.",
    "       See the accompanying READ.ME file for more operating details.",
    " Areas under the lower curve indicate predicted game activity. Higher is",
    " better. The predictions account for MOONRISE, SUNRISE, TIDEFLOW, MOONSET,",
    " MOONPHASE, MOON_TRANSIT, EARTH-MOON_DISTANCE, SEASON, SUNSET and TIDE_EBB.",
    " The prediction curve is then mathematically smoothed. ESC, Enter, Arrows,",
    " Keys, and SpaceBar perform as expected. Typing a 'P', while viewing the",
    " graphics display, will format the display for the printer and send it to",
    " the selected output. A 'T' toggles the display. Each state has a version.",
    "                           Good Luck Fishin' !",
    "",
    " Also: a 'B' on the graphics display lists the best times of its two days",
    " and their ratings in words. The mouse points and clicks: in the menus it",
    " chooses, on the graphics display the cursor follows it and a click leaves.",
    " At a Tidal Currents station the chart plots the current's speed in knots,",
    " flood above the middle line, ebb below; FLOOD and EBB count above a third",
    " of its mean strongest flood or ebb. Currents: NOAA data, public domain.",
};
static_assert(InformationLines.size() == 20);
inline constexpr std::string_view InformationPrompt = "<<< Strike a key when ready to proceed >>>";
inline constexpr std::uint8_t InformationAttr = 0x1F;

// The banner texts (pure).
std::string predictionBannerText(const locations::CurrentLocation& location,
                                 const date::PredictionDate& date);
std::string areaBannerText(const locations::CurrentLocation& location,
                           const locations::LocationDatabase& database);
std::string locatedBannerText(const locations::CurrentLocation& location);

// Draws one banner centred on row (rows row - 1 to row + 1 are blanked first) and leaves the
// current text and frame attribute at BannerAttr. A text longer than BannerMaxLength is cut.
void showBanner(std::string_view text, int row);

// The banners of rows 2, 5 and 22 and the corner texts, from the current location and the
// prediction date.
void showStatusLines();
// A notice in the bottom banner's place until the status lines are drawn again; at most
// StatusNoticeMaxLength characters, to leave the corner labels room.
inline constexpr std::size_t StatusNoticeMaxLength = 54;
void showStatusNotice(std::string_view text);

// The information screen; returns after one key or mouse click.
void showInformation();

// The chart is drawn for 640 pixels across: a narrower picture loses its times and labels.
inline constexpr int ReadablePictureWidthPx = 640;
// How long the advice to enlarge the picture stays when no key is pressed.
inline constexpr int PictureAdviceMs = 4000;
// The advice for a picture widthPx pixels wide (at most 78 columns).
std::string pictureAdviceText(int widthPx);
// Once a run (advice.given), before the first chart whose picture would be narrower than
// ReadablePictureWidthPx: the advice on the screen's bottom row until a key or
// PictureAdviceMs pass. The caller restores the screen.
void adviseOnPictureSize(PictureAdvice& advice);
// Once a run (advice.choiceGiven), before the first chart, where tmux passes pictures on to a
// terminal whose kind tells no picture mode: how to choose one (terminal::pixelsChoiceAdvice),
// shown as the advice above.
void adviseOnPictureChoice(PictureAdvice& advice);

} // namespace shell
