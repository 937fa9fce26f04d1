// Day numbers, calendar conversion and sidereal time.

#include <cmath>
#include <optional>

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

// The offset of siderealTimeAtDayStart for the last day start asked for (one per thread).
struct SiderealCache {
    DayNumber dayStart = 0.0;
    double offset_h = 0.0;
};
thread_local std::optional<SiderealCache> sidereal_cache;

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

CalendarDate dateFromDayNumber(DayNumber d) {
    double x = d + 0.5;
    double i = std::floor(x);
    double f = x - i;
    if (i > -115860.0) {
        double a = std::floor(i / 36524.25 + 0.9983573) + 14.0;
        i = i + 1.0 + a - std::floor(a / 4.0);
    }
    double bq = std::floor(i / 365.25 + 0.802601);
    double c = i - std::floor(365.25 * bq + 0.750001) + 416.0;
    double g = std::floor(c / 30.6001);
    CalendarDate date;
    date.day = c - std::floor(30.6001 * g) + f;
    date.month = g > 13.5 ? truncToInt(g - 13.0) : truncToInt(g - 1.0);
    date.year = date.month < 2.5 ? truncToInt(bq + 1900.0) : truncToInt(bq + 1899.0);
    if (date.year < 1)
        date.year -= 1;
    return date;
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
    int year = dateFromDayNumber(d0).year;
    DayNumber january0 = dayNumberFromDate(1, 0.0, year);
    double t = january0 / 36525.0;
    double r = (t * 2.581e-05 + 0.051262) * t + 6.6460656;
    double b = (24.0 - r) - (t - (year - 1900.0) / 100.0) * 2400.0;
    return (d0 - january0) * 0.0657098 - b;
}

double greenwichSiderealTime(DayNumber d0, double ut_hours) {
    if (!sidereal_cache || sidereal_cache->dayStart != d0)
        sidereal_cache = SiderealCache{d0, siderealTimeAtDayStart(d0)};
    return reduceToRange(1.0027379079723622 * ut_hours + sidereal_cache->offset_h, 24.0);
}

double localSiderealTime(DayNumber d, double east_longitude_rad) {
    double g = greenwichSiderealTime(dayStart(d), hoursIntoDay(d));
    return reduceToRange(g + east_longitude_rad * 180.0 / Pi / 15.0, 24.0);
}

} // namespace astronomy
