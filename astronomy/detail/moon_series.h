#pragma once
// The periodic terms of the Moon's longitude, latitude and parallax series.

#include <array>

namespace astronomy::detail {

// The mean elements an argument combines.
enum class Element { D, M, Mp, F };

struct MoonTermPart {
    int multiplier = 0;
    Element element = Element::D;
};

// One series row: coefficient (degrees, sign included) x E^ePower x sin or cos of the argument,
// the argument being the parts summed in the order given.
struct MoonTerm {
    double coefficient = 0.0;
    int partCount = 0;
    std::array<MoonTermPart, 4> parts{};
    int ePower = 0;
};

#include "astronomy/moon_series_table.inc"

// The three series in degrees: the longitude's and latitude's sines and the parallax's cosines,
// each summed in table order.
struct MoonSeriesSums {
    double longitude = 0.0;
    double latitude = 0.0;
    double parallax = 0.0;
};

// The series at the four elements (radians, indexed by Element) and the eccentricity factor E.
MoonSeriesSums moonSeriesSums(const std::array<double, 4>& elements, double e);

} // namespace astronomy::detail
