// The words for a current's slacks and strongest floods and ebbs, shared by the day table, the
// report's outputs and the best-times window.

#include "chart/chart.h"

#include <cmath>
#include <cstdio>

namespace chart {

double speedIn(SpeedUnit unit, double knots) {
    return unit == SpeedUnit::MetresPerSecond ? knots * MetresPerSecondPerKnot : knots;
}

std::string_view speedUnitText(SpeedUnit unit) {
    return unit == SpeedUnit::MetresPerSecond ? "m/s" : "kn";
}

std::string currentEventText(const currents::CurrentStation& station,
                             const currents::CurrentEvent& event, const std::string& clock,
                             SpeedUnit unit, std::string_view degree) {
    if (currents::isSlack(event.kind))
        return "slack " + clock;
    const bool flood = event.kind == currents::CurrentEventKind::StrongestFlood;
    char text[96];
    std::snprintf(text, sizeof text, "%s %.1f %.*s %.0f%.*s at %s", flood ? "flood" : "ebb",
                  speedIn(unit, std::abs(event.knots)),
                  static_cast<int>(speedUnitText(unit).size()), speedUnitText(unit).data(),
                  currents::directionDeg(station, event.kind), static_cast<int>(degree.size()),
                  degree.data(), clock.c_str());
    return text;
}

} // namespace chart
