#pragma once
// Harmonic tide heights for coastal places, produced column by column in step with the
// chart's six-minute columns.
//
// The height is the station's mean level plus one cosine wave per constituent. Node factors
// and equilibrium arguments are tabulated for date::PredictionYear, so no astronomy is needed.
// Phases are kept in table units: one revolution is 8192 units, and a quarter-wave cosine
// table is folded into the four quadrants. Everything here is pure and single precision, the
// precision of the chart that consumes it.

#include <array>
#include <cstdint>
#include <string_view>

namespace tides {

// ---- Constants -------------------------------------------------------------------------------

inline constexpr int ConstituentCount = 37;

// Table units in one revolution of a constituent's phase.
inline constexpr float UnitsPerRevolution = 8192.0f;

// Degrees to table units (8192 / 360, in single precision).
inline constexpr float UnitsPerDegree = 22.755556f;

// Quarter wave plus the two entries beyond it that the quadrant rules can reach.
inline constexpr int CosineTableSize = 2050;

// ---- Records ---------------------------------------------------------------------------------

// One tidal constituent of the standard NOS list, with its factors for the prediction year.
struct TideConstituent {
    std::string_view name;
    float speed_units_per_h = 0;              // table units per hour
    float speed_deg_per_h = 0;                // the same speed in degrees per hour
    std::int16_t node_factor_thousandths = 0; // node factor for the prediction year
    std::int16_t equilibrium_tenths_deg = 0;  // equilibrium argument for the prediction year
};

// The harmonic constants of a tide station, in the order of the constituent table.
struct TideStation {
    std::int16_t scaleTenths = 0;     // how far above the mean level the chart's scale reaches
    std::int16_t meanLevelTenths = 0; // mean level above the station datum
    std::array<std::int16_t, ConstituentCount> amplitudes{}; // thousandths of a foot; 0 = unused
    std::array<std::int16_t, ConstituentCount> epochs{};     // phase lags, tenths of a degree
};

// One constituent that the station uses, ready for the column sweep.
struct ActiveConstituent {
    float amplitude_ft = 0; // station amplitude times node factor
    float start_phase = 0;  // table units at 1 January 00:00 local standard time
    float phase = 0;        // table units at the current column, 0 <= phase < 8192
    float step = 0;         // table units per six-minute column
};

// The working state of one tide chart: rebuilt by prepareTides, advanced by nextTideHeight.
struct TideWork {
    int count = 0;           // active constituents, at most ConstituentCount
    float mean_level_ft = 0; // added to every height (meanLevelFeet of the station)
    std::array<ActiveConstituent, ConstituentCount> active{}; // [0, count) in table order
};

// Which cosine table entry a phase reads, and whether its value is subtracted.
struct CosineRead {
    int index = 0;
    bool negative = false;
};

// ---- Tables ----------------------------------------------------------------------------------

// The 37 constituents in the standard order. Node factors (thousandths) and equilibrium
// arguments (tenths of a degree) are those of the prediction year.
// clang-format off
//   name      speed      speed   node  equilibrium
//             units/h    deg/h   factor  argument
inline constexpr std::array<TideConstituent, ConstituentCount> Constituents = {{
    {"M2",     659.5494f,  28.9841f, 1024,  2780},
    {"S2",     682.6667f,  30.0000f, 1000,     0},
    {"N2",     647.1619f,  28.4397f, 1024,  3350},
    {"K1",     342.2679f,  15.0411f,  937,   180},
    {"M4",    1319.0988f,  57.9682f, 1048,  1960},
    {"O1",     317.2815f,  13.9430f,  897,  2561},
    {"M6",    1978.6482f,  86.9523f, 1072,  1140},
    {"MK3",   1001.8173f,  44.0252f,  959,  2960},
    {"S4",    1365.3334f,  60.0000f, 1000,     0},
    {"MN4",   1306.7112f,  57.4238f, 1048,  2529},
    {"NU2",    648.8196f,  28.5126f, 1024,  1374},
    {"S6",    2048.0000f,  90.0000f, 1000,     0},
    {"MU2",    636.4321f,  27.9682f, 1024,  1943},
    {"2N2",    634.7743f,  27.8954f, 1024,   319},
    {"OO1",    367.2542f,  16.1391f,  689,  3277},
    {"LAM2",   670.2791f,  29.4556f, 1024,  2386},
    {"S1",     341.3333f,  15.0000f, 1000,  1800},
    {"M1",     329.8803f,  14.4967f, 1285,   791},
    {"J1",     354.6554f,  15.5854f,  914,  3249},
    {"MM",      12.3875f,   0.5444f, 1081,  3030},
    {"SSA",      1.8691f,   0.0821f, 1000,  2008},
    {"SA",       0.9345f,   0.0411f, 1000,  2804},
    {"MSF",     23.1173f,   1.0159f, 1024,   820},
    {"MF",      24.9864f,   1.0980f,  786,  3058},
    {"RHO",    306.5518f,  13.4715f,  897,  1155},
    {"Q1",     304.8940f,  13.3987f,  897,  3131},
    {"T2",     681.7322f,  29.9589f, 1000,    24},
    {"R2",     683.6011f,  30.0411f, 1000,  1776},
    {"2Q1",    292.5064f,  12.8543f,  897,   100},
    {"P1",     340.3988f,  14.9589f, 1000,  3496},
    {"2SM2",   705.7839f,  31.0159f, 1024,   820},
    {"M3",     989.3241f,  43.4762f, 1036,  2370},
    {"L2",     671.9372f,  29.5285f, 1079,   304},
    {"2MK3",   976.8309f,  42.9271f,  982,  1780},
    {"K2",     684.5358f,  30.0821f,  841,  2153},
    {"M8",    2638.1975f, 115.9364f, 1098,   320},
    {"MS4",   1342.2161f,  58.9841f, 1024,  2780},
}};
// clang-format on
static_assert(Constituents.size() == ConstituentCount);

namespace detail {
struct StationConstant {
    std::int16_t amplitude_thousandths_ft = 0;
    std::int16_t epoch_tenths_deg = 0;
};

constexpr TideStation makeStation(std::int16_t scale_tenths, std::int16_t mean_level_tenths,
                                  const std::array<StationConstant, ConstituentCount>& rows) {
    TideStation station;
    station.scaleTenths = scale_tenths;
    station.meanLevelTenths = mean_level_tenths;
    for (std::size_t j = 0; j < rows.size(); ++j) {
        station.amplitudes[j] = rows[j].amplitude_thousandths_ft;
        station.epochs[j] = rows[j].epoch_tenths_deg;
    }
    return station;
}

// The built-in station's constants, one row per constituent of the table above.
// clang-format off
//   amplitude epoch
//   1/1000 ft 1/10 deg
inline constexpr std::array<StationConstant, ConstituentCount> BuiltInStationConstants = {{
    {4478,  3179}, // M2
    { 699,  3482}, // S2
    {1028,  2900}, // N2
    { 458,  1261}, // K1
    {  34,   638}, // M4
    { 370,  1127}, // O1
    {  49,   526}, // M6
    {  12,   249}, // MK3
    {   0,     0}, // S4
    {  18,   567}, // MN4
    { 220,  2973}, // NU2
    {   0,     0}, // S6
    {  38,  2413}, // MU2
    { 138,  2700}, // 2N2
    {  16,  1396}, // OO1
    {  74,  3571}, // LAM2
    {  14,   680}, // S1
    {  26,  1194}, // M1
    {  30,  1328}, // J1
    {   0,     0}, // MM
    {  52,  1006}, // SSA
    { 107,  1248}, // SA
    {   0,     0}, // MSF
    {   0,     0}, // MF
    {  14,  1070}, // RHO
    {  63,   998}, // Q1
    {  64,  3135}, // T2
    {   6,  3480}, // R2
    {  10,   993}, // 2Q1
    { 154,  1257}, // P1
    {  13,  3006}, // 2SM2
    {   0,     0}, // M3
    { 215,  3573}, // L2
    {  17,    34}, // 2MK3
    { 187,  3484}, // K2
    {   0,     0}, // M8
    {  12,  1012}, // MS4
}};
// clang-format on
static_assert(BuiltInStationConstants.size() == ConstituentCount);
} // namespace detail

// The station of the one coastal area of the built-in place database.
inline constexpr TideStation BuiltInStation =
    detail::makeStation(91, 49, detail::BuiltInStationConstants);

} // namespace tides

// cos(2 pi k / 8192) for the quarter wave k = 0 ... 2047 (six decimals), then 0.000069 and 0.
#include "tides/cosine_table.inc"

namespace tides {

static_assert(CosineTable.size() == CosineTableSize);
static_assert(CosineTable[0] == 1.0f && CosineTable[CosineTableSize - 1] == 0.0f);

// ---- Operations ------------------------------------------------------------------------------

// The station's mean level in feet: meanLevelTenths / 10.
float meanLevelFeet(const TideStation& station);

// A place's tide time offset (hours x 100 + minutes, signed) in hours: 130 gives 1.5.
float offsetHours(int tide_time_offset);

// Station time in hours since 1 January 00:00 local standard time whose tide the place has at
// the chart's first column, 16:00 on the day before the start day (month 0-11). A chart that
// starts on 1 January begins in the previous year: its start is negative.
float tideStartHours(int tide_time_offset, int month, int start_day);

// Sets every constituent the station uses to its phase at the chart's first column.
TideWork prepareTides(const TideStation& station, int tide_time_offset, int month, int start_day);

// Height in feet above the station datum at the current column, not scaled by the place's
// height percentage; then advances every phase by one column.
float nextTideHeight(TideWork& work);

// The cosine table entry and sign for a phase in table units (0 <= phase < 8192).
CosineRead cosineRead(float phase);

} // namespace tides
