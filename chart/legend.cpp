// The sun and moon bars with their rise and set texts, and the moon legend line.

#include "chart/detail/drawing.h"

#include "graphics/graphics.h"

#include <cmath>
#include <cstdio>

namespace chart {

namespace bgi = graphics::bgi;

namespace {

// "FULL and " / "NEW and " and "nearest and " / "farthest and " for day i (1 or 2) when its
// phase or nearness is a strict extreme among its neighbours.
std::string legendWords(std::span<const astronomy::DayAstronomy, 4> days, std::size_t i) {
    std::string words;
    const float p = days[i].phasePercent;
    if (p > days[i - 1].phasePercent && p > days[i + 1].phasePercent)
        words = "FULL and ";
    else if (p < days[i - 1].phasePercent && p < days[i + 1].phasePercent)
        words = "NEW and ";
    const float n = days[i].moonNearness;
    if (n > days[i - 1].moonNearness && n > days[i + 1].moonNearness)
        words += "nearest and ";
    else if (n < days[i - 1].moonNearness && n < days[i + 1].moonNearness)
        words += "farthest and ";
    return words;
}

} // namespace

std::string moonLegendText(std::span<const astronomy::DayAstronomy, 4> days,
                           std::array<double, 2> litFraction) {
    char line[128];
    auto percent = [](double fraction) { return static_cast<int>(std::lround(fraction * 100.0)); };
    // The separator is code page 437's vertical line (0xB3).
    std::snprintf(line, sizeof line,
                  "Moon is %s%2d%% illuminated   \xB3   Moon is %s%2d%% illuminated",
                  legendWords(days, 1).c_str(), percent(litFraction[0]),
                  legendWords(days, 2).c_str(), percent(litFraction[1]));
    return line;
}

namespace detail {

void drawMoonLegend(const ChartState& state) {
    bgi::setcolor(bgi::LIGHTMAGENTA);
    moonLegendTextStyle(state);
    bgi::outtextxy(state.screenWidth / 2, currentLayout(state).moonLegendY,
                   moonLegendText(state.days, state.litFraction));
    labelTextStyle(state);
}

void drawBodyWords(const ChartState& state) {
    const ChartLayout& rows = currentLayout(state);
    bgi::setcolor(bgi::YELLOW);
    bgi::outtextxy(58, rows.moonWordY, "MOON");
    bgi::outtextxy(582, rows.moonWordY, "MOON");
    bgi::setcolor(bgi::LIGHTRED);
    bgi::outtextxy(54, rows.sunTextY, "SUN");
    bgi::outtextxy(586, rows.sunTextY, "SUN");
}

void drawMoonBarColumn(const ChartState& state, int column) {
    bgi::setcolor(bgi::YELLOW);
    bgi::line(column, currentLayout(state).moonBarTop, column, currentLayout(state).moonBarBottom);
}

void drawSunBarColumn(const ChartState& state, int column) {
    bgi::setcolor(bgi::LIGHTRED);
    bgi::line(column, currentLayout(state).sunBarTop, column, currentLayout(state).sunBarBottom);
}

// The times stand in black inside the ends of the bar, the words in the bar's colour just
// outside it; what falls beyond the screen edge is clipped.
void drawMoonRunTexts(const ChartState& state, int start, int end, int startDay, int endDay) {
    const int y = currentLayout(state).moonTextY;
    bgi::setcolor(bgi::BLACK);
    bgi::setwritemode(bgi::COPY_PUT);
    if (end > 80)
        bgi::outtextxy(start + 22, y,
                       formatClockTime(state.days[static_cast<std::size_t>(startDay)].moonRise));
    if (start < 560)
        bgi::outtextxy(end - 24, y,
                       formatClockTime(state.days[static_cast<std::size_t>(endDay)].moonSet));
    bgi::setcolor(bgi::YELLOW);
    bgi::outtextxy(start - 22, y, "Rise");
    bgi::outtextxy(end + 16, y, "Set");
    bgi::setwritemode(bgi::XOR_PUT);
}

void drawSunRunTexts(const ChartState& state, int start, int end, int day) {
    const astronomy::DayAstronomy& today = state.days[static_cast<std::size_t>(day)];
    const int y = currentLayout(state).sunTextY;
    bgi::setcolor(bgi::BLACK);
    bgi::setwritemode(bgi::COPY_PUT);
    bgi::outtextxy(start + 16, y, formatClockTime(today.sunRise));
    bgi::outtextxy(end - 24, y, formatClockTime(today.sunSet));
    bgi::setcolor(bgi::LIGHTRED);
    bgi::outtextxy(start - 26, y, "Rise");
    bgi::outtextxy(end + 16, y, "Set");
    bgi::setwritemode(bgi::XOR_PUT);
}

} // namespace detail

} // namespace chart
