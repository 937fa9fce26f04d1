// Day numbers, calendar conversion and sidereal time.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "astronomy/astronomy.h"

namespace astronomy {

namespace {

// The Julian calendar runs up to 1582 October 4; the next day is Gregorian October 15.
bool beforeCalendarReform(int month, double day, int year) {
    return year < 1582 || (year == 1582 && month < 10) ||
           (year == 1582 && month == 10 && day < 15.0);
}

// Conversion to a 32-bit integer toward zero, as the day-count formulas expect.
std::int32_t truncToInt(double x) {
    return static_cast<std::int32_t>(std::trunc(x));
}

// The offsets of siderealTimeAtDayStart for the last two day starts asked for (one pair per
// thread): a day's search at a place off Greenwich spans two UT days and goes back and forth
// between them.
struct SiderealOffset {
    DayNumber dayStart = std::numeric_limits<double>::quiet_NaN(); // NaN: empty
    double offset_h = 0.0;
};
struct SiderealCache {
    std::array<SiderealOffset, 2> kept{};
    std::size_t older = 0;

    double offset(DayNumber d0) {
        for (const SiderealOffset& k : kept)
            if (k.dayStart == d0)
                return k.offset_h;
        SiderealOffset& slot = kept[older];
        slot = {d0, siderealTimeAtDayStart(d0)};
        older = 1 - older;
        return slot.offset_h;
    }
};
thread_local SiderealCache sidereal_cache;

} // namespace

DayNumber dayNumberFromDate(int month, double day, int year) {
    int y = year < 0 ? year + 1 : year;
    int m = month;
    if (month < 3) {
        m += 12;
        y -= 1;
    }
    std::int32_t b = 0;
    if (!beforeCalendarReform(month, day, year)) {
        std::int32_t a = y / 100;
        b = 2 - a + a / 4;
    }
    std::int32_t c = (y < 0 ? truncToInt(365.25 * y - 0.75) : truncToInt(365.25 * y)) - 694025;
    std::int32_t d = truncToInt(30.6001 * (m + 1));
    return static_cast<double>(b + c + d) + day - 0.5;
}

platform::Instant instantOfDayNumber(DayNumber d) {
    return std::llround((d - UnixEpochDayNumber) * 86400.0);
}

date::CivilDate dateFromDayNumber(DayNumber d) {
    double x = d + 0.5;
    double i = std::floor(x);
    if (i > -115860.0) {
        double a = std::floor(i / 36524.25 + 0.9983573) + 14.0;
        i = i + 1.0 + a - std::floor(a / 4.0);
    }
    double bq = std::floor(i / 365.25 + 0.802601);
    double c = i - std::floor(365.25 * bq + 0.750001) + 416.0;
    double g = std::floor(c / 30.6001);
    const double day = c - std::floor(30.6001 * g);
    const int month = g > 13.5 ? truncToInt(g - 13.0) : truncToInt(g - 1.0);
    int year = month < 2.5 ? truncToInt(bq + 1900.0) : truncToInt(bq + 1899.0);
    if (year < 1)
        year -= 1;
    return date::civilDateOf(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

double dayFractionOf(DayNumber d) {
    const double x = d + 0.5;
    return x - std::floor(x);
}

double reduceToRange(double value, double period) {
    while (value < 0.0)
        value += period;
    while (value >= period)
        value -= period;
    return value;
}

DayNumber dayStart(DayNumber d) {
    return std::floor(d - 0.5) + 0.5;
}

double hoursIntoDay(DayNumber d) {
    return (d - dayStart(d)) * 24.0;
}

double revolutionDegrees(double x) {
    return (x - std::trunc(x)) * 360.0;
}

double degreesFromPacked(std::int16_t packed) {
    int whole = packed / 100;
    return whole + (packed / 100.0 - whole) / 0.6;
}

// Newcomb's mean sidereal time at 0h UT, 6.6460656 + 2400.051262 T + 0.00002581 T^2 hours,
// evaluated at the start of the year and carried forward by 0.0657098 hours a day.
double siderealTimeAtDayStart(DayNumber d0) {
    int year = date::yearOf(dateFromDayNumber(d0));
    DayNumber january0 = dayNumberFromDate(1, 0.0, year);
    double t = january0 / 36525.0;
    double r = (t * 2.581e-05 + 0.051262) * t + 6.6460656;
    double b = (24.0 - r) - (t - (year - 1900.0) / 100.0) * 2400.0;
    return (d0 - january0) * 0.0657098 - b;
}

double greenwichSiderealTime(DayNumber d0, double ut_hours) {
    return reduceToRange(1.0027379079723622 * ut_hours + sidereal_cache.offset(d0), 24.0);
}

double localSiderealTime(DayNumber d, double east_longitude_rad) {
    double g = greenwichSiderealTime(dayStart(d), hoursIntoDay(d));
    return reduceToRange(g + east_longitude_rad * 180.0 / Pi / 15.0, 24.0);
}

namespace {

// One span of the fit: from its first year, a polynomial in (year - origin).
struct DeltaTPiece {
    double firstYear;
    double origin;
    double coefficients[6];
};
constexpr DeltaTPiece DeltaTPieces[] = {
    {1900.0, 1900.0,          {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197, 0.0}},
    {1920.0, 1920.0,                  {21.20, 0.84493, -0.076100, 0.0020936, 0.0, 0.0}},
    {1941.0, 1950.0,              {29.07, 0.407, -1.0 / 233.0, 1.0 / 2547.0, 0.0, 0.0}},
    {1961.0, 1975.0,              {45.45, 1.067, -1.0 / 260.0, -1.0 / 718.0, 0.0, 0.0}},
    {1986.0, 2000.0, {63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599}},
    {2005.0, 2000.0,                         {62.92, 0.32217, 0.005589, 0.0, 0.0, 0.0}},
 // -20 + 32 ((y - 1820) / 100)^2 - 0.5628 (2150 - y), expanded about 2000.
    {2050.0, 2000.0,                            {-0.74, 1.7148, 0.0032, 0.0, 0.0, 0.0}},
};
constexpr double DeltaTFirstYear = 1900.0;
constexpr double DeltaTLastYear = 2150.0;
constexpr double DaysPerYear = 365.2425;
// Day number of 2000 January 1.5.
constexpr DayNumber Epoch2000 = 36525.0;

} // namespace

double deltaTSeconds(DayNumber d) {
    const double year =
        std::clamp(2000.0 + (d - Epoch2000) / DaysPerYear, DeltaTFirstYear, DeltaTLastYear);
    const DeltaTPiece* piece = &DeltaTPieces[0];
    for (const DeltaTPiece& p : DeltaTPieces)
        if (year >= p.firstYear)
            piece = &p;
    const double t = year - piece->origin;
    double value = 0.0;
    for (int k = 5; k >= 0; --k)
        value = value * t + piece->coefficients[k];
    return value;
}

} // namespace astronomy
