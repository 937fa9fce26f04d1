// What the chart's cursor reads out on the status line: the column's day and time, the
// activity on the chart's own scale and, at tide places, the tide there (at a current station
// the current).

#include "chart/chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "date/calendar.h"

namespace chart {

std::optional<int> columnShowing(platform::Instant firstColumn, platform::Instant t) {
    if (t < firstColumn)
        return std::nullopt;
    const platform::Instant column = (t - firstColumn) / ColumnSeconds + 1;
    if (column >= LastSweepColumn)
        return std::nullopt;
    return static_cast<int>(column);
}

std::string cursorReadoutText(const CursorReading& reading) {
    char text[96];
    int length = std::snprintf(
        text, sizeof text, "%s %02d:%02d \xFA activity %d",
        date::WeekdayAbbreviations[static_cast<std::size_t>(std::clamp(reading.weekday, 0, 6))],
        reading.clock.hour, reading.clock.minute, reading.activity);
    if (reading.tide_ft && length > 0) {
        std::string unit(tides::unitSymbol(reading.unit));
        if (reading.namesDatum)
            unit += " " + std::string(tides::HeightDatum);
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                      " \xFA tide %.*f %s %s", reading.unit == tides::HeightUnit::Metres ? 2 : 1,
                      tides::inUnit(*reading.tide_ft, reading.unit), unit.c_str(),
                      reading.rising ? "rising" : "falling");
    }
    if (reading.current_kn && length > 0) {
        const float knots = *reading.current_kn;
        if (std::abs(knots) < 0.05f)
            std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                          " \xFA slack");
        else
            std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                          " \xFA %s %.1f kn", knots > 0.0f ? "flood" : "ebb",
                          static_cast<double>(std::abs(knots)));
    }
    return text;
}

int activityOnScale(float curvePixels, const ChartLayout& layout) {
    // The "Best" axis: value v stands at scaleZeroY + v * scaleHeight / 100 and reads
    // 50 + v / 2, so a row y reads 50 + 50 (y - scaleZeroY) / scaleHeight.
    const float y = static_cast<float>(layout.curveBase) - curvePixels;
    const float best = 50.0f + 50.0f * (y - static_cast<float>(layout.scaleZeroY)) /
                                   static_cast<float>(layout.scaleHeight);
    return std::clamp(static_cast<int>(std::lround(best)), 0, 100);
}

int activityUnitsOnScale(float units, ChartMode mode, ScreenClass screenClass) {
    // As smoothCurve scales the curve: curveScale / 20 pixels a unit, 1.5 times that outside
    // the tide version.
    const ChartLayout& layout = chartLayout(screenClass);
    const float pixels_per_unit = static_cast<float>(layout.curveScale) / 20.0f *
                                  (mode == ChartMode::CoastalTide ? 1.0f : 1.5f);
    return activityOnScale(units * pixels_per_unit, layout);
}

} // namespace chart
