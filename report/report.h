#pragma once
// tidewick-report: prints what the chart computes for a place and a start day — the four days'
// sun and moon events, phase and nearness, and for a coastal place the tide of every chart
// column — as text or as one JSON document.
//
// The command is a table of options (options.cpp) filling one Options record, a place lookup,
// one computation into a Report, and a table of actions (actions.cpp) that each write their
// output. A new output adds its fields to Options, its rows to the option table and its row to
// the action table.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "astronomy/astronomy.h"
#include "chart/chart.h"
#include "date/calendar.h"
#include "graphics/graphics.h"
#include "locations/locations.h"
#include "platform/file_writer.h"
#include "platform/local_time.h"
#include "platform/result.h"

namespace tides {
struct TideStation;
} // namespace tides
namespace currents {
struct CurrentStation;
} // namespace currents

namespace report {

class OutputFiles; // the run's outputs, below

// ---- Options ---------------------------------------------------------------------------------

// --month: a month (day 1), or the current month on the place's clock.
struct MonthRequest {
    std::optional<date::CivilDate> first;
};

// --date +N takes at most this many days from today.
inline constexpr int MaxDaysAhead = 366;

// Everything the command line can say. Empty optionals were not given.
struct Options {
    int currentYear = date::FirstYear; // the year of --date MM-DD (set by parseArguments)
    // The place, either by packed coordinates and zone ...
    std::optional<std::int16_t> latitude;          // degrees x 100 + minutes, north positive
    std::optional<std::int16_t> longitude;         // degrees x 100 + minutes, west positive
    std::optional<std::int16_t> timeZone;          // whole hours behind Greenwich
    std::optional<std::int16_t> tideTimeOffset;    // hours x 100 + minutes against the station
    std::optional<std::int16_t> tideHeightPercent; // of the station's tide height
    // ... or by a name of the place database or of the special places.
    std::optional<std::string> placeName;
    std::optional<std::string> areaName; // picks one of several places of the same name

    std::optional<date::CivilDate> date; // --date YYYY-MM-DD, or MM-DD in the current year
    std::optional<int> daysFromToday;    // --date today, tomorrow or +N
    std::optional<MonthRequest> month;   // --month: the month's calendar instead of the report
    bool tides = false;                  // print the tide of every chart column
    bool json = false;                   // one JSON document instead of text
    bool help = false;
    bool version = false;
    bool listPlaces = false;                // print the database's places instead of a report
    std::optional<std::string> profilePath; // the special places' profile (default userpro.fil)

    // The day table and best times of a range of days (day_table.cpp).
    std::optional<int> days;                 // 1-366 days from --date
    bool csv = false;                        // the day table as CSV
    std::optional<std::string> calendarPath; // --ical FILE
    std::optional<int> alarmMinutes;         // a reminder before each period and best time
    // Of the day table's tide heights and a tide station's chart scale.
    tides::HeightUnit units = tides::HeightUnit::Feet;

    // The chart as a PNG picture (chart_png.cpp).
    std::optional<std::string> pngPath;
    std::optional<int> chartMode;             // 0-3, the chart version; default the plain one
    std::optional<graphics::Adapter> adapter; // the screen the chart is drawn for; default VGA

    // The chart in a printer's command language (chart_printer.cpp).
    std::optional<int> printerIndex; // 0-123 into the printer catalogue
    std::optional<std::string> printerOutPath;
};

// Whether an argument, or the arguments together, can be used; when Refused the message says
// why (an option's own message does not repeat its name).
enum class ArgumentStatus { Accepted, Refused };
using ArgumentCheck = platform::Result<ArgumentStatus>;

inline ArgumentCheck refused(std::string message) {
    return {ArgumentStatus::Refused, std::move(message)};
}

// One row of the option table. A flag has an empty valueName; apply then gets an empty value.
struct OptionRow {
    std::string_view name;      // "--lat"
    std::string_view valueName; // "PACKED"
    std::string_view help;      // one line for the usage text
    // Stores the value, or refuses it.
    ArgumentCheck (*apply)(Options& options, std::string_view value);
};

// Stores the value of an option that may be given once; "given twice" when it already was.
template <class T> ArgumentCheck setOnce(std::optional<T>& field, T value) {
    if (field)
        return refused("given twice");
    field = std::move(value);
    return {};
}

// An argument as an error message echoes it, as shell::quotedArgument writes it.
std::string quoted(std::string_view text);

// The option table, in usage order.
std::span<const OptionRow> optionTable();

struct ParseResult {
    Options options;
    ArgumentCheck check; // refused: one line naming the argument
};

// The year of today's local date (TZ as set), within date::FirstYear ... LastYear.
int clockYear();

// Parses the arguments after the program name ("--name VALUE" or "--name=VALUE") and checks
// that they describe one place and one date; --date MM-DD is a day of current_year.
ParseResult parseArguments(std::span<const std::string_view> args, int current_year = clockYear());

// The usage text built from the option table.
std::string usageText();

// The line that follows every refusal of the arguments, in place of the usage text.
inline constexpr std::string_view HelpPointer = "Try 'tidewick-report --help'.";

// The start day the options ask for, on the place's clock (placeClock) at the instant now:
// --date, else today moved on by --date +N (within the prediction years); for --month, the
// month's first day.
date::CivilDate startDay(const Options& options, const platform::TimeZone& placeClock,
                         platform::Instant now);

// ---- Place -----------------------------------------------------------------------------------

// The place a report is made for, as the current location would hold it.
struct ReportPlace {
    std::string name; // display name; empty for bare coordinates
    std::string areaName;
    std::int16_t latitude = 0;
    std::int16_t longitude = 0;
    std::int16_t timeZone = 0;
    const tides::TideStation* tideStation = nullptr; // set for a coastal place
    std::int16_t tideTimeOffset = 0;
    std::int16_t tideHeightPercent = 100;
    std::int32_t stationId = 0; // a tide station's NOS number; 0 for every other place
    // A current station: the place is the station (no tide station then).
    const currents::CurrentStation* currentStation = nullptr;
    // A tide place's current station within currents::NearbyCurrentKm, whose slacks it lists.
    const currents::CurrentStation* nearbyCurrent = nullptr;
    // A tide or current station's own position; latitude and longitude keep whole minutes.
    std::optional<locations::DecimalPosition> stationPosition;
};

// The place's position in decimal degrees: a station's own, else its packed one.
locations::DecimalPosition decimalPosition(const ReportPlace& place);

// The place's current station for a JSON place record: ", \"currentStation\": {...}" with its
// NOAA id, name, kind, reference, flood and ebb directions and licence, or for a tide place
// ", \"nearbyCurrentStation\": {...}" with the id and name of the station near it; empty for
// any other place.
std::string currentStationJson(const ReportPlace& place);

// The place's tide station for a JSON place record: ", \"station\": {...}" with its NOS
// number, official name, state, reference and datum; empty for a place that is no station.
std::string stationJson(const ReportPlace& place);

struct PlaceResult {
    std::optional<ReportPlace> place;
    ArgumentCheck check; // refused: names the argument; lists close matches for an unknown name
};

// The special places of a profile file ("userpro.fil"); none when there is no such file or it
// is not a regular file.
locations::SpecialPlaceTable readSpecialPlaces(const std::filesystem::path& profile);

// The profile the command reads: --profile, else TIDEWICK_PROFILE (environmentProfile, null
// when unset), else "userpro.fil" in the current directory.
std::filesystem::path profilePath(const Options& options, const char* environmentProfile);

// Whether the profile can be read (it can when there is none); a directory, FIFO or
// device by that name is refused rather than opened.
ArgumentCheck profileRefusal(const std::filesystem::path& profile);

// The places --place takes from the place database, one per line in database order:
// NAME<TAB>AREA<TAB>LAT<TAB>LON, in decimal degrees, north and east positive.
std::string placeNameList(const locations::LocationDatabase& database);

// The place of the options: the coordinates given, or the database or special place named.
// Bare coordinates with tide corrections are reckoned against the built-in station.
PlaceResult resolvePlace(const Options& options, const locations::LocationDatabase& database,
                         const locations::SpecialPlaceTable& specials);

// ---- Report ----------------------------------------------------------------------------------

inline constexpr int DayCount = 4; // day 0 is the day before the start day

struct TideColumn {
    int column = 0;             // the chart sweep's columns 1 ... 638
    platform::LocalTime clock;  // the column's local clock time
    float stationHeight_ft = 0; // above the station datum
    float placeHeight_ft = 0;   // after the place's height percentage
};

struct Report {
    ReportPlace place;
    date::CivilDate start;
    std::array<date::CivilDate, DayCount> days{};
    astronomy::DayAstronomyRecords astronomy{};
    bool hasTides = false;
    float tideStartHours = 0; // station hours since 1 January at column 1
    std::vector<TideColumn> tides;
    // The day table: filled when --days, --csv or --ical asks for it.
    std::vector<chart::DaySummary> summaries;
    platform::TimeZone zone = platform::defaultTimeZone(); // the clock the table is shown on
    tides::HeightUnit units = tides::HeightUnit::Feet;     // of the table's tide heights
    chart::SpeedUnit speedUnit = chart::SpeedUnit::Knots;  // of a current's speeds, by units
    // The run's team of threads, which writes a long table's rows in parts; none: one thread.
    platform::WorkTeam* team = nullptr;
};

// Calendar date of day i (0 ... 3) of a chart with this start day of the prediction year.
date::CivilDate reportDay(date::CivilDate start, int day_index);

// What a run prints besides its place and days: the four chart days' astronomy, or a day table
// or month, whose days come from their summaries and need none of it.
enum class ReportContent { FourDays, DayTable };

// Runs the astronomy (for FourDays) and, when asked, the tides for the place and start day;
// zone is the local-time zone of the run (the TZ setting), which gives the chart's clock.
Report buildReport(const ReportPlace& place, date::CivilDate start, bool with_tides,
                   const platform::TimeZone& zone, ReportContent content = ReportContent::FourDays);

// The report as text, and as one JSON document.
std::string formatText(const Report& report);
// Spaces after what text holds from start on, up to width characters: the padding of printf's
// "%-*s" for the field written there.
void padField(std::string& text, std::size_t start, std::size_t width);
std::string formatJson(const Report& report);
// The tide of every chart column, as formatText ends with it.
std::string formatTideColumns(const Report& report);
// text as a JSON string: quoted, with quotes, backslashes and control characters escaped.
std::string jsonString(std::string_view text);

// ---- Day table (day_table.cpp) ---------------------------------------------------------------

// The place as the chart takes it.
chart::ChartPlace chartPlaceOf(const ReportPlace& place);
// The first day of the table: --date.
std::chrono::year_month_day tableStart(date::CivilDate start);
// Whether the options ask for the day table (--days, --csv or --ical).
bool wantsDayTable(const Options& options);
// The day table's days: --days, or the start day alone.
int tableDays(const Options& options);

// The day table with the ranked best times, as text, JSON and CSV (day rows only).
std::string formatDayTable(const Report& report);
std::string formatDayTableJson(const Report& report);
std::string formatDayTableCsv(const Report& report);

// The options and the action of the calendar file.
ArgumentCheck applyDays(Options& options, std::string_view value);
ArgumentCheck applyCsv(Options& options, std::string_view value);
ArgumentCheck applyCalendar(Options& options, std::string_view value);
ArgumentCheck applyAlarm(Options& options, std::string_view value);
ArgumentCheck checkDayTableCombination(const Options& options);
// --days from start stops at the last day of the prediction years.
ArgumentCheck checkDayRange(date::CivilDate start, int days);
bool wantsCalendar(const Options& options);
int writeCalendarFile(const Options& options, const Report& report, OutputFiles& outputs,
                      std::FILE* err);

// ---- Month calendar (month_calendar.cpp) ----------------------------------------------------

ArgumentCheck checkMonthCombination(const Options& options);
// The number of days of the month that starts on first.
int monthDays(date::CivilDate first);

// The month of report.summaries as a week grid (Sunday first): each day's number, rating as
// stars, the phase symbol on the day of a principal phase and the peak of its best time.
std::string formatMonthCalendar(const Report& report);
// The same days as records.
std::string formatMonthJson(const Report& report);
std::string formatMonthCsv(const Report& report);

// A place's packed coordinate as decimal degrees, east and north positive ("43.2", "-71.5333").
std::string decimalDegreesText(std::int16_t packed, bool west_positive);
// Decimal degrees as JSON and --list-places give them: at most four decimals, no trailing zeros.
std::string decimalDegreesText(double degrees);

// ---- Actions ---------------------------------------------------------------------------------

// The command's exit statuses besides 0.
inline constexpr int OutputFailed = 1; // an output could not be made or written
inline constexpr int BadArguments = 2; // the arguments, or the place they name, cannot be used

// One output of the command; every wanted action runs, in table order.
struct Action {
    std::string_view name;
    bool (*wanted)(const Options& options);
    // Makes the action's output and stores it in outputs; returns the exit status (0 =
    // success). Messages go to err.
    int (*run)(const Options& options, const Report& report, OutputFiles& outputs, std::FILE* err);
};

std::span<const Action> actionTable();

// ---- Output files ----------------------------------------------------------------------------
//
// A file output's name "-" means standard output; the text report is then left out, so that
// the file's bytes come alone, and at most one output may have it. Any other name is written
// through platform's file writer, and no two outputs may name the same file. All of a run's
// files are prepared (checked, each with its temporary) before anything is computed, filled
// by the actions, and put in place together at the end, after standard output has had its
// bytes: a refused or failed output leaves none of the others, nothing printed and nothing
// replaced.

inline constexpr std::string_view StandardOutputName = "-";

// Whether an output file goes to standard output.
bool writesToStandardOutput(const Options& options);

// At most one output on standard output, and no file named by two outputs.
ArgumentCheck checkOutputCombination(const Options& options);

class OutputFiles {
  public:
    // Prepares every file output the options name; refused: the message names the file and the
    // reason, and nothing was changed.
    ArgumentCheck prepare(const Options& options);
    // Holds bytes as the whole output named path ("-": standard output); 0, or OutputFailed
    // after a message to err.
    int store(const std::string& path, std::string_view bytes, std::FILE* err);
    // Sends the bytes of FIFOs and devices, then standard output's to out, then puts every
    // file in place; 0, or OutputFailed after a message to err (a failed step leaves the later
    // ones undone: nothing printed when a device refuses, no file replaced when standard
    // output fails).
    int commit(std::FILE* out, std::FILE* err);

  private:
    struct File {
        std::string path;
        platform::PendingWrite write;
    };
    std::vector<File> files_;
    std::string standardOutput_;
};

// The options and the action of the chart picture (chart_png.cpp).
ArgumentCheck applyPng(Options& options, std::string_view value);
ArgumentCheck applyChartMode(Options& options, std::string_view value);
ArgumentCheck applyAdapter(Options& options, std::string_view value);
ArgumentCheck checkPngCombination(const Options& options);
bool wantsPng(const Options& options);
int writeChartPng(const Options& options, const Report& report, OutputFiles& outputs,
                  std::FILE* err);
// Draws the report's chart into the framebuffer as --mode and --adapter ask and leaves graphics
// open, state holding the chart's record; 0, or the exit status after a message to err.
int drawReportChart(const Options& options, const Report& report, std::FILE* err,
                    chart::ChartState& state);

// The options and the action of the printer file (chart_printer.cpp).
ArgumentCheck applyPrinter(Options& options, std::string_view value);
ArgumentCheck applyPrinterOut(Options& options, std::string_view value);
ArgumentCheck checkPrinterCombination(const Options& options);
bool wantsPrinterFile(const Options& options);
int writeChartPrinterFile(const Options& options, const Report& report, OutputFiles& outputs,
                          std::FILE* err);

// The whole command: exit status 0, 2 for bad arguments, or an action's failure status.
int runCommand(std::span<const std::string_view> args, std::FILE* out, std::FILE* err);

} // namespace report
