#pragma once
// Harmonic tide heights for coastal places, produced column by column in step with the
// chart's six-minute columns.
//
// The height is the station's mean level plus one cosine wave per constituent. Node factors
// and equilibrium arguments are tabulated for one year and computed from the mean orbits of
// the Moon and the Sun for any other. Phases are kept in table units: one revolution is 8192
// units, and a quarter-wave cosine table is folded into the four quadrants. The column sweep
// is single precision, the precision of the chart that consumes it. Everything here is pure.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tides {

// ---- Constants -------------------------------------------------------------------------------

inline constexpr int ConstituentCount = 37;

// Table units in one revolution of a constituent's phase.
inline constexpr float UnitsPerRevolution = 8192.0f;

// Degrees to table units (8192 / 360, in single precision).
inline constexpr float UnitsPerDegree = 22.755556f;

// Quarter wave plus the two entries beyond it that the quadrant rules can reach.
inline constexpr int CosineTableSize = 2050;

// The year whose node factors and equilibrium arguments the constituent table holds.
inline constexpr int TabulatedYear = 1994;

// ---- Records ---------------------------------------------------------------------------------

// One tidal constituent of the standard NOS list, with its factors for the tabulated year.
struct TideConstituent {
    std::string_view name;
    float speed_units_per_h = 0;              // table units per hour
    float speed_deg_per_h = 0;                // the same speed in degrees per hour
    std::int16_t node_factor_thousandths = 0; // node factor for TabulatedYear
    std::int16_t equilibrium_tenths_deg = 0;  // equilibrium argument for TabulatedYear
};

// A constituent's node factor f and equilibrium argument V0 + u for one year: V0 for the
// meridian of Greenwich at 00:00 UTC on 1 January, f and u for the middle of the year.
struct YearFactor {
    double nodeFactor = 1.0;
    double equilibriumDeg = 0.0; // 0 <= V0 + u < 360
};
using YearFactors = std::array<YearFactor, ConstituentCount>; // in constituent table order

// The same in table units, as a chart uses them.
struct TableFactor {
    std::int16_t node_factor_thousandths = 1000;
    std::int16_t equilibrium_tenths_deg = 0; // 0 ... 3599
};
using TableFactors = std::array<TableFactor, ConstituentCount>;

struct SubordinateCorrections;

// The harmonic constants of a tide station, in the order of the constituent table; or, for a
// subordinate station, no constituents and the corrections against its reference.
struct TideStation {
    std::int16_t scaleTenths = 0;         // how far above the mean level the chart's scale reaches
    std::int16_t meanLevelTenths = 0;     // mean level above the station datum
    std::int16_t meanLevelHundredths = 0; // the same to the hundredth, as the station gives it
    std::array<std::int16_t, ConstituentCount> amplitudes{}; // thousandths of a foot; 0 = unused
    std::array<std::int16_t, ConstituentCount> epochs{};     // phase lags, tenths of a degree
    const SubordinateCorrections* subordinate = nullptr;     // set for a subordinate station
};

// One constituent that the station uses, ready for the column sweep.
struct ActiveConstituent {
    float amplitude_ft = 0; // station amplitude times node factor
    float start_phase = 0;  // table units at 1 January 00:00 local standard time
    float phase = 0;        // table units at the current column, 0 <= phase < 8192
    float step = 0;         // table units per six-minute column
};

// How a subordinate station's turn differs from its reference's: minutes added to the time,
// and the height above the datum multiplied by level (Ratio) or raised by level feet (Add).
enum class LevelCorrection : std::uint8_t { Ratio, Add };
struct TurnCorrection {
    std::int16_t minutes = 0;
    float level = 1.0f;
    LevelCorrection kind = LevelCorrection::Ratio;
};

// A high or low of a subordinate station: its reference's, corrected.
struct CorrectedTurn {
    double hours = 0;     // station time, as TideWork counts it
    double height_ft = 0; // above the datum
    bool high = false;
};

// The working state of a subordinate station's chart: its reference's constituents in double
// precision, the turns found so far and the column's time.
struct SubordinateWork {
    bool active = false;
    double hours = 0; // station time of the current column
    double meanLevel_ft = 0;
    int count = 0;                                       // reference constituents in use
    std::array<double, ConstituentCount> amplitude_ft{}; // times the node factor
    std::array<double, ConstituentCount> speed_rad_h{};
    std::array<double, ConstituentCount> phase_rad{}; // at station time 0
    TurnCorrection high;
    TurnCorrection low;
    double searched = 0;                   // reference time up to which every turn is known
    double slopeAtSearched = 0;            // the reference's rate of change there
    std::array<CorrectedTurn, 16> turns{}; // [0, turnCount) in time order
    int turnCount = 0;
};

// The working state of one tide chart: rebuilt by prepareTides, advanced by nextTideHeight.
struct TideWork {
    int count = 0;           // active constituents, at most ConstituentCount
    float mean_level_ft = 0; // added to every height (meanLevelFeet of the station)
    std::array<ActiveConstituent, ConstituentCount> active{}; // [0, count) in table order
    SubordinateWork subordinate; // in use for a subordinate station instead of the above
};

// Which cosine table entry a phase reads, and whether its value is subtracted.
struct CosineRead {
    int index = 0;
    bool negative = false;
};

// ---- Tables ----------------------------------------------------------------------------------

namespace detail {
// One station row: a constituent's amplitude and epoch.
struct StationConstant {
    std::int16_t amplitude_thousandths_ft = 0;
    std::int16_t epoch_tenths_deg = 0;
};

// mean_level_hundredths: a station known to the hundredth; otherwise its tenths.
constexpr TideStation makeStation(std::int16_t scale_tenths, std::int16_t mean_level_tenths,
                                  const std::array<StationConstant, ConstituentCount>& rows,
                                  std::int16_t mean_level_hundredths = -1) {
    TideStation station;
    station.scaleTenths = scale_tenths;
    station.meanLevelTenths = mean_level_tenths;
    station.meanLevelHundredths = mean_level_hundredths >= 0
                                      ? mean_level_hundredths
                                      : static_cast<std::int16_t>(mean_level_tenths * 10);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        station.amplitudes[j] = rows[j].amplitude_thousandths_ft;
        station.epochs[j] = rows[j].epoch_tenths_deg;
    }
    return station;
}
} // namespace detail

// Constituents: the 37 constituents in the standard order, with the node factors (thousandths)
// and equilibrium arguments (tenths of a degree) of the prediction year.
// detail::BuiltInStationConstants: the built-in station's amplitude and epoch per constituent.
#include "tides/tide_tables.inc"

static_assert(Constituents.size() == ConstituentCount);
static_assert(detail::BuiltInStationConstants.size() == ConstituentCount);

// The station of the one coastal area of the built-in place database.
inline constexpr TideStation BuiltInStation = detail::makeStation(
    detail::BuiltInScaleTenths, detail::BuiltInMeanLevelTenths, detail::BuiltInStationConstants);

// ---- Harmonic stations -----------------------------------------------------------------------

// A reference station of the national tide service with its own harmonic constants, whose
// epochs are taken for the local standard meridian of zone 5 as the built-in station's are.
struct HarmonicStation {
    std::int32_t id = 0;                  // NOS station number
    std::string_view name;                // the station's official name
    std::int16_t latitude = 0;            // degrees * 100 + minutes, north
    std::int16_t longitude = 0;           // degrees * 100 + minutes, west positive
    std::int16_t meanLevelHundredths = 0; // mean sea level above MLLW, hundredths of a foot
    TideStation constants;
};

// A subordinate station's highs and lows are its reference's, each kind corrected on its own.
struct SubordinateCorrections {
    const HarmonicStation* reference = nullptr;
    TurnCorrection high;
    TurnCorrection low;
};

// Any station of the tables, reference or subordinate, as the places list it.
struct StationListing {
    std::int32_t id = 0;               // NOS station number
    std::string_view name;             // the station's official name
    std::string_view state;            // two letters
    std::int16_t latitude = 0;         // degrees * 100 + minutes, north
    std::int16_t longitude = 0;        // degrees * 100 + minutes, west positive
    const TideStation* tide = nullptr; // what to predict with
    std::int32_t referenceId = 0;      // a subordinate's reference; 0 for a reference station
    // The position as the data gives it, decimal degrees, north and east positive: the packed
    // fields above keep whole minutes only.
    double latitudeDegrees = 0;
    double longitudeDegrees = 0;
};

// NoaaStations: the stations of the New Hampshire coast and its neighbours, generated at build
// time from tides/data/noaa_stations.tsv. NoaaStationConstituents: their constituent order.
#include "tides/noaa_stations.inc"

namespace detail {
constexpr bool sameConstituentOrder() {
    for (std::size_t j = 0; j < Constituents.size(); ++j)
        if (Constituents[j].name != NoaaStationConstituents[j])
            return false;
    return true;
}
} // namespace detail
static_assert(detail::sameConstituentOrder(), "station rows follow the constituent table");

// The harmonic station with NOS number id, or nullptr.
constexpr const HarmonicStation* findHarmonicStation(std::int32_t id) {
    for (const HarmonicStation& station : NoaaStations)
        if (station.id == id)
            return &station;
    return nullptr;
}

namespace detail {
constexpr TideStation makeSubordinate(std::int16_t scale_tenths, std::int16_t mean_level_tenths,
                                      const SubordinateCorrections* corrections,
                                      std::int16_t mean_level_hundredths) {
    TideStation station;
    station.scaleTenths = scale_tenths;
    station.meanLevelTenths = mean_level_tenths;
    station.meanLevelHundredths = mean_level_hundredths;
    station.subordinate = corrections;
    return station;
}
} // namespace detail

// SubordinateCorrectionTable and SubordinateTideStations: the subordinate stations, and
// TideStationListing: every station within reach of the coast, generated at build time from
// tides/data/tide_stations.tsv.
#include "tides/tide_stations.inc"

// The station of either kind with NOS number id, or nullptr.
constexpr const StationListing* findStationListing(std::int32_t id) {
    for (const StationListing& station : TideStationListing)
        if (station.id == id)
            return &station;
    return nullptr;
}

} // namespace tides

// cos(2 pi k / 8192) for the quarter wave k = 0 ... 2047 (six decimals), then 0.000069 and 0.
#include "tides/cosine_table.inc"

namespace tides {

static_assert(CosineTable.size() == CosineTableSize);
static_assert(CosineTable[0] == 1.0f && CosineTable[CosineTableSize - 1] == 0.0f);

// ---- Operations ------------------------------------------------------------------------------

// The station's mean level in feet: meanLevelHundredths / 100.
float meanLevelFeet(const TideStation& station);

// A place's tide time offset (hours x 100 + minutes, signed) in hours: 130 gives 1.5.
float offsetHours(int tide_time_offset);

// f and V0 + u of every constituent for a year (1900-2100 at least), computed in double
// precision from the mean longitudes of the Moon, the Sun, the lunar perigee and node.
YearFactors computeYearFactors(int year);

// What a chart of a year uses, in table units: the constituent table's own columns for
// TabulatedYear, computeYearFactors rounded to the nearest unit for any other year.
TableFactors tableFactors(int year);

// Station time in hours since 1 January 00:00 local standard time of the start day's year
// whose tide the place has at the chart's first column, 16:00 on the day before the start
// day. A chart that starts on 1 January begins in the previous year: its start is negative,
// and the phases simply continue backwards with the start day's year's factors.
float tideStartHours(int tide_time_offset, std::chrono::year_month_day start_day);

// Sets every constituent the station uses to its phase at the chart's first column, with the
// factors of the start day's year.
TideWork prepareTides(const TideStation& station, int tide_time_offset,
                      std::chrono::year_month_day start_day);
// The same with the start day's year's tableFactors already at hand (a run of many charts in
// one year computes them once).
TideWork prepareTides(const TideStation& station, int tide_time_offset,
                      std::chrono::year_month_day start_day, const TableFactors& factors);

// Height in feet above the station datum at the current column, not scaled by the place's
// height percentage; then advances every phase by one column. For a subordinate station the
// height follows the cosine between its corrected highs and lows:
// h = (h1 + h2) / 2 + (h1 - h2) / 2 cos(pi (t - t1) / (t2 - t1)).
float nextTideHeight(TideWork& work);

// The next heights.size() heights of nextTideHeight at once, equal to that many calls of it in
// turn, and work advanced as far.
void nextTideHeights(TideWork& work, std::span<float> heights);

// The cosine table entry and sign for a phase in table units (0 <= phase < 8192).
CosineRead cosineRead(float phase);

// ---- Units ---------------------------------------------------------------------------------

// Every height of the tables is in feet above the station's datum, mean lower low water; a
// user may read them in metres.
enum class HeightUnit : std::uint8_t { Feet, Metres };
inline constexpr std::string_view HeightDatum = "MLLW";
inline constexpr double MetresPerFoot = 0.3048;

// A height in feet in the unit asked for.
constexpr double inUnit(double feet, HeightUnit unit) {
    return unit == HeightUnit::Metres ? feet * MetresPerFoot : feet;
}

// "ft" or "m".
constexpr std::string_view unitSymbol(HeightUnit unit) {
    return unit == HeightUnit::Metres ? "m" : "ft";
}

// The unit a name gives: "feet" (or "ft") and "metric" (or "metres", "meters", "m"); nullopt
// for any other.
std::optional<HeightUnit> heightUnitNamed(std::string_view name);

// ---- Highs and lows --------------------------------------------------------------------------

enum class TurnKind { High, Low };

// A turn of the tide: where the heights stop rising (High) or stop falling (Low).
struct TideTurn {
    double position = 0; // index into the heights, fractional: refined between samples
    float height_ft = 0; // at the refined position
    TurnKind kind = TurnKind::High;
};

// The highs and lows of heights sampled at equal steps (the chart's columns), each refined by
// the parabola through the extreme sample and its two neighbours. The first and the last
// sample have no neighbour on one side and are never turns.
std::vector<TideTurn> findTideTurns(std::span<const float> heights);

} // namespace tides
