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

// The layout of the screen class the chart is drawn on.
const ChartLayout& currentLayout();
// The row the tide and the species leaders count from: 5 rows below the scale's zero on
// 200-row screens, the scale's zero on the others.
int tideZeroRow();

// The chart's text styles (per screen class).
void labelTextStyle();
void headingTextStyle();
void captionTextStyle();
void moonLegendTextStyle();
// After a caption or legend in the small font: back to its label size.
void restoreLabelUserSize();

void clearReadout();
void showReadout(std::string_view text);

// The screen hooks of the build: the break poll, a pause, showing the framebuffer (each does
// nothing when the build has no terminal).
void pollBreak();
void pause(int ms);
void present();

// Takes the request for a new chart: its astronomy still to compute, no "Working" shown, the
// hooks of the terminal it is shown in (none for a build without one), and the astronomy's
// working hook set.
void startChart(const ChartRequest& request, const ChartScreenHooks& screen);

// Opens graphics, records the screen and chooses the version of the request's place.
void openGraphics();

// The parts of one build (chartState().request says what to build).
void buildChartFrame();
void drawHourMark(int column, int hour, int day);
void drawScale();
void drawSpeciesLegend();
void drawBodyWords();
void drawMoonBarColumn(int column);
void drawSunBarColumn(int column);
void drawMoonRunTexts(int start, int end, int startDay, int endDay);
void drawSunRunTexts(int start, int end, int day);
void drawMoonLegend();

// Builds and draws the whole chart of chartState().request into the open graphics screen.
void buildPrediction();

// How the key loop ended.
enum class KeyLoopExit { Leave, OtherVersion };
// The keys on a finished chart, until the user leaves or asks for the other version.
KeyLoopExit chartKeyLoop(const PrinterAccess& printer);
// Moves the time cursor by `columns` (negative: left) and shows the time under it.
void moveCursor(int columns);

} // namespace chart::detail
