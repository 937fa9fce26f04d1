#pragma once
// Drawing helpers shared by the chart's files: text styles, the readout box and the parts of
// one build. Only chart/ includes this.

#include "chart/chart.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace chart::detail {

// A text style that cannot be selected (or graphics that cannot be opened) ends the visit;
// the visit turns it into a ChartOutcome. Never leaves chart/.
struct GraphicsFailure {
    std::string text; // what to print once the terminal is back; empty: silent
};

// Runs an action when the scope ends, by any way out (a break key included).
class ScopeExit {
  public:
    explicit ScopeExit(std::function<void()> action) : action_(std::move(action)) {}
    ~ScopeExit() { action_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

  private:
    std::function<void()> action_;
};

// Every helper below draws the chart of the state it is given (the visit and renderChart
// pass the shared record, chartState()).

// The layout of the screen class the chart is drawn on.
const ChartLayout& currentLayout(const ChartState& state);
// The row the tide and the species leaders count from: 5 rows below the scale's zero on
// 200-row screens, the scale's zero on the others.
int tideZeroRow(const ChartState& state);

// The chart's text styles (per screen class).
void labelTextStyle(const ChartState& state);
void headingTextStyle(const ChartState& state);
void captionTextStyle(const ChartState& state);
void moonLegendTextStyle(const ChartState& state);
// After a caption or legend in the small font: back to its label size.
void restoreLabelUserSize(const ChartState& state);

void clearReadout(const ChartState& state);
void showReadout(const ChartState& state, std::string_view text);

// The screen hooks of the build: the break poll, a pause, showing the framebuffer (each does
// nothing when the build has no terminal).
void pollBreak(const ChartState& state);
void pause(const ChartState& state, int ms);
void present(const ChartState& state);

// Takes the request for a new chart: its astronomy still to compute, no "Working" shown, the
// hooks of the terminal it is shown in (none for a build without one).
void startChart(ChartState& state, const ChartRequest& request, const ChartScreenHooks& screen);

// Opens graphics, records the screen and chooses the version of the request's place.
void openGraphics(ChartState& state);

// The parts of one build (state.request says what to build).
void buildChartFrame(ChartState& state);
void drawHourMark(const ChartState& state, int column, int hour, int day);
void drawScale(const ChartState& state);
void drawSpeciesLegend(const ChartState& state);
void drawBodyWords(const ChartState& state);
void drawMoonBarColumn(const ChartState& state, int column);
void drawSunBarColumn(const ChartState& state, int column);
void drawMoonRunTexts(const ChartState& state, int start, int end, int startDay, int endDay);
void drawSunRunTexts(const ChartState& state, int start, int end, int day);
void drawMoonLegend(const ChartState& state);

// Builds and draws the whole chart of state.request into the open graphics screen.
void buildPrediction(ChartState& state);

// How the key loop ended.
enum class KeyLoopExit { Leave, OtherVersion };
// The keys on a finished chart, until the user leaves or asks for the other version.
KeyLoopExit chartKeyLoop(ChartState& state, const PrinterAccess& printer,
                         const BestTimesAccess& bestTimes = {});
// Moves the time cursor by `columns` (negative: left) and shows the time under it.
void moveCursor(ChartState& state, int columns);

} // namespace chart::detail
