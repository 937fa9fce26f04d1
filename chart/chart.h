#pragma once
// The prediction chart: the visit to graphics mode, the layout of the three screen heights, the
// chart frame, the activity curve swept over 64 hours in 640 six-minute columns, the sun and moon
// bars with the moon legend, and the keys on the finished chart.
//
// The computation (clock, sweep, smoothing, seasons) is pure and declared first, so that tests
// and tools can run it without a terminal; the drawing goes into the graphics framebuffer.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "astronomy/astronomy.h"
#include "currents/currents.h"
#include "platform/cores.h"
#include "platform/local_time.h"
#include "platform/result.h"
#include "tides/tides.h"

#include <optional>

namespace chart {

// ---- Screen classes and layout ---------------------------------------------------------------

// 640x200 (CGA), 640x350 (EGA) and 640x480 (VGA).
enum class ScreenClass : int { Rows200 = 0, Rows350 = 1, Rows480 = 2 };

// Every vertical position of the chart for one screen class (y values are screen rows).
struct ChartLayout {
    std::int16_t scaleHeight = 0;     // from the scale's zero line to its top value (negative: up)
    std::int16_t headingSize = 0;     // character size of the triplex heading (0 = user size)
    std::int16_t statusTop = 0;       // top of the status band and of the status text
    std::int16_t statusBottom = 0;    // bottom of the status band; top of the day captions
    std::int16_t scaleTitleY = 0;     // the scale title ("Height (ft)" or "Best")
    std::int16_t turnMarkTop = 0;     // top of the tide turn marks
    std::int16_t plotTop = 0;         // the yellow line; bottom of the turn marks; cursor top
    std::int16_t hourTickTop = 0;     // top of every hour tick
    std::int16_t shortTickBottom = 0; // bottom of the short hour ticks
    std::int16_t longTickBottom = 0;  // bottom of the long hour ticks; the "M" and "N" labels
    std::int16_t hourDigitY = 0;      // the "4" and "8" labels
    std::int16_t midnightTop = 0;     // top of the thick midnight line
    std::int16_t scaleZeroY = 0;      // row of scale value 0
    std::int16_t curveScale = 0;      // pixels per unit of smoothed activity
    std::int16_t moonWordY = 0;       // the two "MOON" labels
    std::int16_t curveBase = 0;       // baseline of the curve; bottom of midnight/cursor/tide lines
    std::int16_t moonBarTop = 0;      // top of the moon-up bar
    std::int16_t moonTextY = 0;       // the moon rise and set texts
    std::int16_t moonBarBottom = 0;   // bottom of the moon-up bar
    std::int16_t sunBarTop = 0;       // top of the sun-up bar
    std::int16_t sunTextY = 0;        // the sun texts and the two "SUN" labels
    std::int16_t sunBarBottom = 0;    // bottom of the sun-up bar
    std::int16_t bottomLineY = 0;     // the white line under the bars
    std::int16_t moonLegendY = 0;     // the moon legend line
};

// One row per screen class, indexed by ScreenClass.
inline constexpr std::array<ChartLayout, 3> ChartLayouts = {
#include "chart/chart_layout_table.inc"
};
static_assert(ChartLayouts.size() == 3);
static_assert(sizeof(ChartLayout) == 24 * sizeof(std::int16_t));

// The class of a screen whose last row is screenHeight (199, 349 or 479).
constexpr ScreenClass screenClassFor(int screenHeight) {
    if (screenHeight > 350)
        return ScreenClass::Rows480;
    if (screenHeight > 200)
        return ScreenClass::Rows350;
    return ScreenClass::Rows200;
}

constexpr const ChartLayout& chartLayout(ScreenClass screenClass) {
    return ChartLayouts[static_cast<std::size_t>(screenClass)];
}

// ---- Chart versions --------------------------------------------------------------------------

// The four versions; 'T' flips the lowest bit, so each kind of place has two.
enum class ChartMode : std::int16_t {
    InlandSpecies = 0,
    InlandPlain = 1,
    CoastalSpecies = 2,
    CoastalTide = 3,
};

constexpr ChartMode otherVersion(ChartMode mode) {
    return static_cast<ChartMode>(static_cast<std::int16_t>(mode) ^ 1);
}
// The plain version of a place: the tide for a coastal place, the freshwater species inland.
constexpr ChartMode plainVersionFor(bool tidePlace) {
    return tidePlace ? ChartMode::CoastalTide : ChartMode::InlandSpecies;
}
constexpr bool showsSpecies(ChartMode mode) {
    return mode == ChartMode::InlandSpecies || mode == ChartMode::CoastalSpecies;
}

// ---- Species seasons -------------------------------------------------------------------------

// From day `day` of the year on, the level is level + (D - day) * slope / 4 (truncated).
struct SeasonBreakpoint {
    std::int16_t day = 0;   // day of the year, 0 = 1 January
    std::int16_t level = 0; // percent
    std::int16_t slope = 0; // quarters of a level unit per day
};

struct SpeciesSeason {
    std::string_view name;
    std::array<SeasonBreakpoint, 8> breakpoints{};
};

// The freshwater species first, then the saltwater ones.
inline constexpr std::array<SpeciesSeason, 18> SpeciesSeasons = {
#include "chart/species_seasons_table.inc"
};
inline constexpr std::size_t FreshwaterSpeciesCount = 8;
static_assert(SpeciesSeasons.size() == 18);
static_assert(SpeciesSeasons[FreshwaterSpeciesCount - 1].name == "White Bass");
static_assert(SpeciesSeasons[FreshwaterSpeciesCount].name == "Speckled Trout");

// The species the legend of a version lists: freshwater inland, saltwater on the coast.
std::span<const SpeciesSeason> speciesListFor(ChartMode mode);

// The seasonal level (0..100) of a species on day D of the year (D may run past 365).
int seasonLevel(const SpeciesSeason& species, int day);

struct RankedSpecies {
    const SpeciesSeason* species = nullptr;
    int level = 0;
};
// The species sorted by their level on day D, highest first; ties keep the table order.
std::vector<RankedSpecies> rankSpecies(std::span<const SpeciesSeason> species, int day);

// ---- Clock -----------------------------------------------------------------------------------

// Seconds since 1970-01-01 00:00 UTC.
using UtcSeconds = std::int64_t;

inline constexpr int ChartColumns = 640; // screen columns 0..639; the sweep draws 1..638
inline constexpr int LastSweepColumn = 638;
inline constexpr int ColumnSeconds = 360; // six minutes a column

// Seconds since 1970 UTC of local standard midnight starting the start day, for a zone
// zoneOffsetSeconds behind Greenwich.
platform::Instant startDayMidnight(date::CivilDate startDay, int zoneOffsetSeconds);
// The instant of column 1: 16:00 local standard time on the day before the start day.
constexpr platform::Instant firstColumnInstant(platform::Instant startMidnight) {
    return startMidnight - 8 * 3600;
}

// The local clock of one column.
struct ColumnTime {
    int hour = 0;
    int minute = 0;
};

// The local clock of columns 1..638 from the instant of column 1 (entry 0 and 639 unused).
std::array<ColumnTime, ChartColumns> columnClock(platform::Instant firstColumn,
                                                 const platform::TimeZone& zone);
// The four day captions: empty, the start day, the next day, empty.
std::array<std::string, 4> dayCaptions(platform::Instant startMidnight,
                                       const platform::TimeZone& zone);
// The day of the year the species legend rates: that of the last column's local date, plus 2,
// counted as in a year without 29 February (the seasons go by month and day; 29 February rates
// as 28 February).
int speciesLegendDay(platform::Instant firstColumn, const platform::TimeZone& zone);

// "am Sat Jan 01 pm" from a standard date-time text ("Sat Jan 01 00:00:00 1994").
std::string dayCaption(std::string_view standardDateTime);

// The title above the chart: "Chart of Concord Predictions { 2026 }" (names cut at 63 bytes).
std::string chartTitle(std::string_view placeName, int year);
// The cursor readout of a column: "16:00", "0:06".
std::string columnTimeText(ColumnTime time);
// A rise or set time in decimal hours as " 7:30", to the nearest minute ("24:00" for 24.0).
std::string formatClockTime(double hours);

// ---- Activity curve --------------------------------------------------------------------------

// Activity per screen column: in activity units during the sweep, in pixels after smoothCurve.
using ActivityCurve = std::array<float, ChartColumns>;

// Five passes of the 1-2-4-2-1 filter over columns 2..637 (the two outer columns at each end
// stay 0 and pull their neighbours down), then scaling to pixels: curveScale / 20, and 1.5
// times that outside the tide version. heartbeat runs before each pass and once at the end.
void smoothCurve(ActivityCurve& curve, int curveScale, ChartMode mode,
                 const std::function<void()>& heartbeat);

// The row of the plotted curve in every column: trunc(activity) pixels over curveBase, kept
// between plotTop and curveBase, so that a curve too high for its plot runs along its top
// line instead of through the heading.
std::array<int, ChartColumns> curveRows(const ActivityCurve& curve, const ChartLayout& rows);

// ---- The sweep -------------------------------------------------------------------------------

// The daily base of a day: 1 at new and full moon, 0 at the quarters, plus half a unit for
// every hour of daylight beyond ten.
float dayBaseActivity(const astronomy::DayAstronomy& day);

// A current runs strongly enough for the flow or ebb bonus above these speeds (knots, both
// positive): a third of the station's mean strongest flood and ebb of the year.
struct CurrentBonusSpeeds {
    float floodKnots = 0;
    float ebbKnots = 0;
};
CurrentBonusSpeeds currentBonusSpeeds(const currents::CurrentStation& station, int year);

struct ChartPlace;
// The top value of the chart's scale: the place's highest tide in feet in CoastalTide (for a
// current station the fastest it can run, in whole knots), else 100.
float chartScaleTop(ChartMode mode, const ChartPlace& place);

// The tide's row factor: heights in feet times this give row offsets on a 480-row scale.
float tideRowFactor(int tideHeightPercent, float pixelsPerUnit, int screenHeight);

// A current station's speed at columns 1 ... LastSweepColumn of a chart whose column 1 is at
// firstColumn (UTC seconds), in knots, flood positive.
std::vector<float> currentColumnKnots(const currents::CurrentStation& station,
                                      std::int64_t firstColumn);

// What raises the activity of a column: the sweep's windows and tide bonuses, and the day's
// base from a moon near new or full and near perigee.
enum class ActivityFactor {
    MoonOverhead,
    MoonUnderfoot,
    Moonrise,
    Moonset,
    Sunrise,
    Sunset,
    TideFlow,
    TideEbb,
    Phase,
    Nearness,
};

// "moon overhead", "tide flow", "new or full moon", ...
std::string_view activityFactorName(ActivityFactor factor);

// What the sweep draws while it rates the columns. Every hook is optional (a no-op here), so
// the sweep runs without graphics.
class SweepPainter {
  public:
    virtual ~SweepPainter() = default;
    virtual void column(int /*c*/) {} // before any work on column c (the break poll)
    virtual void hourMark(int /*c*/, int /*hour*/, int /*day*/) {}
    virtual void moonBar(int /*c*/) {}
    virtual void sunBar(int /*c*/) {}
    // A moon run from column start (opened on day startDay) ends at column end on day endDay.
    virtual void moonRunTexts(int /*start*/, int /*end*/, int /*startDay*/, int /*endDay*/) {}
    // A sun run ends at column end > 80 on day `day`.
    virtual void sunRunTexts(int /*start*/, int /*end*/, int /*day*/) {}
    virtual void tideDot(int /*c*/, int /*row*/) {}     // row: offset on the 480-row scale
    virtual void tideRunLine(int /*c*/, int /*row*/) {} // the tide runs fast at c
    virtual void tideTurnMark(int /*c*/) {}             // the tide turned at c
};

// A rise or a set of the sun or the moon.
struct SkyEvent {
    double at = 0; // seconds since 1970 UTC, with their fraction
    bool rise = false;
};
// The rises and sets of the days around a chart, each list in time order.
struct SkyEvents {
    std::vector<SkyEvent> moon;
    std::vector<SkyEvent> sun;
};

struct SweepInput {
    std::span<const astronomy::DayAstronomy, 4> days; // day 0 is the day before the start day
    std::span<const ColumnTime, ChartColumns> clock;  // local clock of columns 1..638
    std::function<float()> tideHeight; // feet at the next column; empty outside CoastalTide
    float tideRowFactor = 0;
    // A current station's chart: knots at the next column (flood positive) in place of the
    // tide, and the speeds above which the flood and the ebb earn their bonus.
    std::function<float()> currentKnots;
    float currentRowFactor = 0; // knots times this give row offsets on a 480-row scale
    CurrentBonusSpeeds bonusSpeeds;
    platform::Instant firstColumn = 0; // the instant of column 1
    // The events that decide when a body is up, from before the chart's start to after its
    // end, so that a run open at an edge ends at its true rise or set beyond it (none: both
    // bodies count as up throughout).
    const SkyEvents* events = nullptr;
};

// Whether a body is up at t by its events: from a rise to the next set, both included. Before
// the first event it is up when that is a set; with no events at all it counts as up.
bool upAt(std::span<const SkyEvent> events, double t);

// ---- The chart's record ----------------------------------------------------------------------
//
// One sweep fills one ChartModel (collect, record, draw): what every column shows, the runs of
// the moon and the sun, where each factor added its bonus and the rated activity. The screen,
// the picture files and the printers draw it through drawSweep; the day summary, its best
// times and the B window read its factor spans and activity. Nothing sweeps twice.

// What the sweep recorded at one column.
struct SweepColumn {
    bool moonUp = false;
    bool sunUp = false;
    std::int8_t markHour = -1; // an even hour's mark at this column: its hour; -1 none
    std::int8_t markDay = 0;   // the day index the mark counts in
    bool tide = false;         // the tide was rated here (CoastalTide)
    bool tideRuns = false;     // the tide runs fast here: a run line to the base
    bool turnBefore = false;   // the tide turned at the column before
    int tideRow = 0;           // the tide's offset on the 480-row scale
};

// A moon run from column start (opened on day startDay) to column end on day endDay.
struct MoonRun {
    int start = 0;
    int end = 0;
    int startDay = 0;
    int endDay = 0;
};
// A sun run from column start to column end on day `day`; its texts show when end > 80.
struct SunRun {
    int start = 0;
    int end = 0;
    int day = 0;
};
// A factor added its bonus to the columns first..last (clipped to the chart).
struct FactorSpan {
    ActivityFactor factor = ActivityFactor::MoonOverhead;
    int first = 0;
    int last = 0;
};

struct ChartModel {
    ActivityCurve activity{}; // rated, in activity units (columns 1..638)
    std::array<SweepColumn, ChartColumns> columns{};
    std::vector<MoonRun> moonRuns; // in the order they end
    std::vector<SunRun> sunRuns;   // in the order they end
    std::vector<FactorSpan> factors;
};

// Rates columns 1..638 and records what they show: the day's base, the tide's flow and ebb,
// and the moon and sun windows added when a moon or sun run ends. Up or down is decided by the
// instants of the events, so a clock hour that repeats or is missing on a switch day changes
// nothing; a run open at the first or last column takes the column of its true rise or set
// beyond the chart for its windows (the texts stay at the edge).
ChartModel sweepChart(const SweepInput& input);
// Draws a swept chart through painter, hook by hook in the order of the columns.
void drawSweep(const ChartModel& model, SweepPainter& painter);
// sweepChart, its activity added to curve (which the caller has zeroed), then drawSweep.
void sweepColumns(const SweepInput& input, ActivityCurve& curve, SweepPainter& painter);

// ---- Moon legend -----------------------------------------------------------------------------

// The line under the chart: how much of the moon's disk is lit (litFraction, 0 ... 1, at
// local noon) on the start day and the next day, with "FULL", "NEW", "nearest" and "farthest"
// on the days of those extremes of the phase figure and the nearness (code page 437 text).
std::string moonLegendText(std::span<const astronomy::DayAstronomy, 4> days,
                           std::array<double, 2> litFraction);

// ---- A chart and its visit -------------------------------------------------------------------

// What the chart needs of a place.
struct ChartPlace {
    std::string name; // as shown in the title ("Dover Point")
    astronomy::PackedPlace position;
    bool tidePlace = false; // a coastal entry: the tide fields below are meaningful
    const tides::TideStation* tideStation = nullptr;
    int tideTimeOffset = 0;     // hours x 100 + minutes against the station
    int tideHeightPercent = 0;  // of the station's tide
    std::int32_t stationId = 0; // a tide station's own place: its NOS number, else 0
    // A current station (also a tidePlace, without a tide station): its current is charted.
    const currents::CurrentStation* currentStation = nullptr;
    // A tide place within currents::NearbyCurrentKm of a current station: that station, for its
    // slacks.
    const currents::CurrentStation* nearbyCurrent = nullptr;
};

// How a current's speed is written: knots ("kn"), or metres per second ("m/s").
enum class SpeedUnit { Knots, MetresPerSecond };
inline constexpr double MetresPerSecondPerKnot = 1852.0 / 3600.0;

// The speed unit that goes with a unit of height: metres give metres per second.
constexpr SpeedUnit speedUnitFor(tides::HeightUnit unit) {
    return unit == tides::HeightUnit::Metres ? SpeedUnit::MetresPerSecond : SpeedUnit::Knots;
}

// A speed in knots in the unit (its size; the sign is the caller's).
double speedIn(SpeedUnit unit, double knots);
std::string_view speedUnitText(SpeedUnit unit); // "kn", "m/s"

// One event as the day table and the best-times window list it: "slack 07:30" or "ebb 3.1 kn
// 102° at 10:22" (the speed unsigned, the direction the station's flood or ebb direction).
// degree is the degree sign in the text's character set.
std::string currentEventText(const currents::CurrentStation& station,
                             const currents::CurrentEvent& event, const std::string& clock,
                             SpeedUnit unit, std::string_view degree);

// ---- Day summary -----------------------------------------------------------------------------
//
// The answer to "when should I go?" as data rather than a picture: per calendar day the sun and
// moon events, the moon's true transits, phase and lit fraction, the solunar periods and a
// rating, the best times found on the chart's own smoothed activity curve, and at the coast
// the highs and lows. The periods follow angling tradition (the solunar convention), not
// science: majors are centred on the moon's transits, minors on moonrise and moonset.

inline constexpr int MajorHalfMinutes = 60; // a major period is 2 hours
inline constexpr int MinorHalfMinutes = 30; // a minor period is 1 hour
// A best time is a stretch of the smoothed activity at or above this (activity units: a day's
// base is 0 to 3, a moon window adds 1.5 to 6, the sun 2 or 5, a running tide 3 or 5).
inline constexpr float BestTimeThreshold = 5.0f;
// A period within this of sunrise or sunset counts for more.
inline constexpr int SunNearnessMinutes = 60;

// The whole minute nearest to t (half a minute rounds up), by floor division so that
// instants before 1970 round the same way as later ones.
constexpr UtcSeconds nearestMinute(UtcSeconds t) {
    const UtcSeconds shifted = t + 30;
    return (shifted / 60 - (shifted % 60 < 0 ? 1 : 0)) * 60;
}

// The clock of a zone at t rounded to the minute, and its "HH:MM": one rule for every time the
// day table and the best-times window show.
platform::LocalTime clockAtMinute(const platform::TimeZone& zone, UtcSeconds t);
std::string minuteClockText(const platform::TimeZone& zone, UtcSeconds t);

// Whether the local reading of t also belongs to another instant: the hour a clock switch
// repeats.
bool clockRepeats(const platform::TimeZone& zone, UtcSeconds t);
// The time of t to the minute as the row of rowDate shows it: "05:06"; on the day before or
// after "(-1) 23:11" / "(+1) 00:42"; in a repeated hour with the zone's name, "01:58 EDT".
std::string dayClockText(const platform::TimeZone& zone, UtcSeconds t,
                         std::chrono::year_month_day rowDate);
// The same text added to the end of out.
void appendDayClockText(std::string& out, const platform::TimeZone& zone, UtcSeconds t,
                        std::chrono::year_month_day rowDate);

enum class PeriodKind { Major, Minor };

struct SolunarPeriod {
    PeriodKind kind = PeriodKind::Major;
    ActivityFactor event = ActivityFactor::MoonOverhead; // overhead/underfoot or rise/set
    UtcSeconds centre = 0;
    UtcSeconds start = 0;
    UtcSeconds end = 0;
    bool operator==(const SolunarPeriod&) const = default;
};

struct BestTime {
    UtcSeconds start = 0;
    UtcSeconds peak = 0;
    UtcSeconds end = 0;
    float score = 0; // the smoothed activity at the peak, in activity units
    std::vector<ActivityFactor> reasons;
    bool operator==(const BestTime&) const = default;
};

struct TideExtreme {
    UtcSeconds time = 0;
    float height_ft = 0; // at the place: the station's height times its percentage
    bool high = false;
    bool operator==(const TideExtreme&) const = default;
};

struct DaySummary {
    std::chrono::year_month_day date;
    UtcSeconds midnight = 0;     // the local midnight that starts the day
    UtcSeconds nextMidnight = 0; // and the one that ends it (23 to 25 hours later)
    astronomy::DayAstronomy sky; // the chart's figures of the day
    std::optional<UtcSeconds> sunrise, sunset, moonrise, moonset; // the first; sky has all
    std::vector<UtcSeconds> moonOverhead, moonUnderfoot;          // none, one or (rarely) two each
    astronomy::MoonPhase phase = astronomy::MoonPhase::New;
    double litFraction = 0;             // of the moon's disk at local noon, 0 ... 1
    int rating = 1;                     // 1 poor ... 4 best, see rateDay
    std::vector<SolunarPeriod> periods; // in time order
    std::vector<BestTime> bestTimes;    // in time order
    std::vector<TideExtreme> tides;     // coastal places only, in time order
    // A current station's slacks and strongest floods and ebbs; a tide place's nearby current
    // station's slacks. In time order.
    std::vector<currents::CurrentEvent> currents;
    bool operator==(const DaySummary&) const = default;
};

// What the day's rating rests on.
struct RatingInputs {
    float phasePercent = 0;             // the chart's figure: 0 new, 100 full
    float moonNearness = 0;             // 0 apogee ... 1 perigee
    bool periodNearSunOrSunset = false; // a period within SunNearnessMinutes of sunrise or sunset
};

// 1 plus a point each for: phase within 25 % of new or full (two points within 10 %), a period
// near sunrise or sunset, nearness of 0.8 or more (the moon near perigee); at most 4.
int rateDay(const RatingInputs& inputs);
// "poor", "fair", "good", "best".
std::string_view ratingName(int rating);

// The local clock of the columns of charts consecutive days apart, from the first chart's
// column 1: entry k is column k of the first chart, and chart i's columns start at entry
// 240 i. Equal to columnClock for each chart, at a tenth of the zone look-ups.
std::vector<ColumnTime> columnClockRun(UtcSeconds firstColumn, int charts,
                                       const platform::TimeZone& zone);

// count consecutive days from first at a place, on the clock of zone. The astronomy of each
// calendar day and the moon's transits are computed once and shared by the overlapping charts;
// the days are computed on up to threads threads (0: one a core the process may run on), with the
// same result.
std::vector<DaySummary> summarizeDays(const ChartPlace& place, std::chrono::year_month_day first,
                                      int count, const platform::TimeZone& zone,
                                      unsigned threads = 0);
// The same on a team the caller made for its run (its threads then serve the run's other work).
std::vector<DaySummary> summarizeDays(const ChartPlace& place, std::chrono::year_month_day first,
                                      int count, const platform::TimeZone& zone,
                                      platform::WorkTeam& team);
// The threads a run of count days is worth, up to threads (0: one a usable core): a short run
// (the days of one chart) stays on the calling thread.
unsigned summaryThreads(int count, unsigned threads = 0);

// The astronomy of one chart: its four days (the day before the start day to two days after
// it), the rises and sets from the day before the first to the day after the last, so that a
// run open at an edge ends at its true event, and the moon's lit fraction at noon of the start
// day and the next. zone is the place's clock; heartbeat runs during the searches.
struct ChartAstronomy {
    astronomy::DayAstronomyRecords days{};
    SkyEvents events;
    std::array<double, 2> litFraction{};
};
ChartAstronomy computeChartAstronomy(const ChartPlace& place, date::CivilDate startDay,
                                     const platform::TimeZone& zone,
                                     const std::function<void()>& heartbeat = {});

// One chart: where, when, which version, and the zone of the local clock.
struct ChartRequest {
    ChartPlace place;
    int year = date::FirstYear; // full year
    int month = 0;              // 0 = January
    int startDay = 1;
    std::optional<ChartMode> mode; // nothing: the plain version of the place
    // Of the height scale of a tide station's own place; the edition's entries keep feet.
    tides::HeightUnit units = tides::HeightUnit::Feet;
    // The zone of TZ; the chart keeps the place's own clock, platform::placeTimeZone of it.
    platform::TimeZone zone = platform::defaultTimeZone();
    // The instant now, where the cursor starts and the "now" mark stands when the chart shows
    // it; none for a chart without a clock (a picture file, a test).
    std::optional<platform::Instant> now;
};

// What a visit adds to a build in the terminal: the break poll at every column and status
// change, the pauses, and showing the framebuffer. Each hook is optional; a build without a
// terminal (a picture file, a test) leaves them empty.
struct ChartScreenHooks {
    std::function<void()> pollBreak; // notices a pending break key
    std::function<void(int)> pause;  // waits that many milliseconds
    std::function<void()> present;   // shows the framebuffer
};

// The chart's shared record: screen, version and the state of the build on screen.
struct ChartState {
    std::int16_t screenWidth = 639;  // last column
    std::int16_t screenHeight = 479; // last row
    ScreenClass screenClass = ScreenClass::Rows480;
    ChartMode mode = ChartMode::InlandSpecies;
    bool astronomyDone = false; // the next build reuses `days`
    bool workingShown = false;  // "Working" stands in the readout box
    std::int16_t textHeightH = 8;
    // Scales of the build.
    float scaleTop = 100.0f;
    float pixelsPerUnit = -1.83f;
    float meanLevelFeet = 0.0f;
    platform::Instant chartClock = 0; // instant of column 1 once the frame is built
    std::array<std::string, 4> dayLabels;
    // The build on screen.
    ChartRequest request;
    astronomy::DayAstronomyRecords days{};
    SkyEvents events;                    // of the day before day 0 to the day after day 3
    std::array<double, 2> litFraction{}; // of the moon's disk at noon of days 1 and 2
    ChartModel model;                    // what the build's sweep recorded
    ActivityCurve activity{};            // the model's activity smoothed into pixels
    std::vector<std::string> timeTexts;  // per column, held for one build
    // The cursor of the key loop.
    std::int16_t cursorColumn = LastSweepColumn;
    bool cursorShown = false;
    // The readout line of each column for the status line, made as the key loop starts.
    std::vector<std::string> cursorReadouts;
    ChartScreenHooks screen; // set by a visit for its builds
};
ChartState& chartState();

// How a chart visit ended. A graphics failure ends the program with exit status 1 once the
// terminal is given back, after printing the message (" Graphics System Error: ...\n"; empty
// for a failed registration).
enum class ChartStatus { Ok, GraphicsFailed };
using ChartOutcome = platform::Result<ChartStatus>;

// What 'P' on the chart calls: prints the graphics screen (on a printer problem it shows the
// message on the status line and waits for a key); false when that key says to leave the
// chart. Empty: 'P' does nothing.
struct PrinterAccess {
    std::function<bool()> printChart;
};

// What 'B' on the chart calls: a text window of the charted days' best times, until the user
// asks for the chart again. Empty: 'B' leaves the chart like any other key.
struct BestTimesAccess {
    std::function<void()> showBestTimes;
};

// The column (1 ... 637) of a chart whose column 1 starts at firstColumn that shows the instant
// t; none when the chart does not show it.
std::optional<int> columnShowing(platform::Instant firstColumn, platform::Instant t);

// What the cursor's readout line tells of a column.
struct CursorReading {
    int weekday = 0; // 0 = Sunday
    ColumnTime clock;
    int activity = 0;             // on the chart's 0-100 scale
    std::optional<float> tide_ft; // the place's tide height, at tide places
    bool rising = false;
    tides::HeightUnit unit = tides::HeightUnit::Feet; // of the tide as the readout gives it
    bool namesDatum = false;                          // a tide station's: "m MLLW"
    std::optional<float> current_kn;                  // a current station's speed, flood positive
};
// "Sat 06:24 \xFA activity 72 \xFA tide 5.1 ft rising" (code page 437's middle dot); a tide
// station's "... tide 1.57 m MLLW rising"; at a current station "... \xFA flood 2.3 kn", "ebb
// 1.1 kn" or "slack" (under 0.05 kn).
std::string cursorReadoutText(const CursorReading& reading);
// The activity of a curve height (pixels above curveBase) on the chart's 0-100 scale, as its
// "Best" axis reads: 0 at the curve's base, 100 at the scale's top; limited to 0 ... 100.
int activityOnScale(float curvePixels, const ChartLayout& layout);

// An activity in activity units (a best time's score) on the 0-100 scale of the chart of that
// version and screen class, where its curve would stand at that activity.
int activityUnitsOnScale(float units, ChartMode mode, ScreenClass screenClass);

// The completion text of the status line.
inline constexpr std::string_view CompletionText =
    "Complete: arrows move cursor, T toggles, P prints, B best times, others leave";

// A tide station's own place, whose chart names the datum of its heights (an edition entry's
// and a current station's do not).
constexpr bool namesTideDatum(const ChartPlace& place) {
    return place.stationId != 0 && place.currentStation == nullptr;
}
// The unit of the tide heights a chart shows: a tide station's own place reads in the
// request's units, the edition's coastal entries in feet as they always did.
constexpr tides::HeightUnit chartHeightUnit(const ChartRequest& request) {
    return namesTideDatum(request.place) ? request.units : tides::HeightUnit::Feet;
}

// Draws the chart of request into the graphics framebuffer (opened with the detected adapter,
// see graphics::setAdapterOverride) and leaves graphics open for the caller to read and close;
// state receives the chart's record. No terminal is needed.
ChartOutcome renderChart(ChartState& state, const ChartRequest& request);

// The whole visit: break key armed, graphics opened, chart built and shown in the terminal,
// keys until the user leaves, graphics closed and the break key disarmed on every way out.
// A break key propagates as terminal::Break.
// 'B' shows the best times through bestTimes, then the chart again as it was.
ChartOutcome visitChart(const ChartRequest& request, const PrinterAccess& printer,
                        const BestTimesAccess& bestTimes = {});

// The "Working" heartbeat of long computations (the astronomy's during a build): shows or
// clears "Working" in the readout box of the chart of state.
void toggleWorking(ChartState& state);
// Replaces the status line of the chart of state.
void showStatus(const ChartState& state, std::string_view text);

} // namespace chart
