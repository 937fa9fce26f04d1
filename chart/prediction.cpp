// One build of the chart: frame, sweep with its drawing, scale, smoothing and plot.

#include "chart/detail/drawing.h"

#include "date/date.h"
#include "graphics/graphics.h"

#include <algorithm>

namespace chart {

namespace bgi = platform::bgi;

namespace {

// The sweep's drawing on the graphics screen.
class ScreenPainter final : public SweepPainter {
  public:
    // The painter keeps references only, so the state must outlive it. The layout is looked up
    // once here, so the screen class must not change while a sweep is being drawn.
    explicit ScreenPainter(const ChartState& state)
        : state_(state), layout_(chartLayout(state.screenClass)) {}

    // Nothing is drawn for a column as such; the call is used to notice a pending break key while
    // the sweep is drawn.
    void column(int) override { detail::pollBreak(state_); }
    void hourMark(int c, int hour, int day) override { detail::drawHourMark(state_, c, hour, day); }
    void moonBar(int c) override { detail::drawMoonBarColumn(state_, c); }
    void sunBar(int c) override { detail::drawSunBarColumn(state_, c); }
    void moonRunTexts(int start, int end, int startDay, int endDay) override {
        detail::drawMoonRunTexts(state_, start, end, startDay, endDay);
    }
    void sunRunTexts(int start, int end, int day) override {
        detail::drawSunRunTexts(state_, start, end, day);
    }
    void tideDot(int c, int row) override { bgi::putpixel(c, tideRow(row), bgi::LIGHTBLUE); }
    void tideRunLine(int c, int row) override {
        bgi::setcolor(bgi::LIGHTBLUE);
        bgi::line(c, tideRow(row), c, layout_.curveBase);
    }
    void tideTurnMark(int c) override {
        bgi::setcolor(bgi::WHITE);
        bgi::line(c, layout_.turnMarkTop, c, layout_.plotTop);
    }

  private:
    // A row offset on the 480-row scale as a row of this screen.
    int tideRow(int row) const {
        // Multiplying before dividing keeps the integer precision: offset -100 with a screenHeight
        // of 199 gives -19900 / 480 = -41, so the dot lands 41 rows above the zero row. Dividing
        // first would give 0 for offsets smaller than 480.
        return row * state_.screenHeight / 480 + detail::tideZeroRow(state_);
    }
    const ChartState& state_;
    const ChartLayout& layout_;
};

// A white polyline over the baseline. Each end pixel gets its old colour back, so that the
// next segment, which starts there, draws it once (in exclusive-or mode it is not cancelled).
void plotCurve(const ChartState& state) {
    const ChartLayout& rows = chartLayout(state.screenClass);
    const std::array<int, ChartColumns> curve = curveRows(state.activity, rows);
    bgi::setcolor(bgi::WHITE);
    // In exclusive-or mode the curve recolours the tide drawing where they cross instead of
    // covering it.
    bgi::setwritemode(state.mode == ChartMode::CoastalTide ? bgi::XOR_PUT : bgi::COPY_PUT);
    // The pen starts on the baseline at column 1, so the first lineto draws a vertical stroke from
    // the base up to the curve.
    bgi::moveto(1, rows.curveBase);
    for (int c = 1; c <= state.screenWidth - 1; ++c) {
        const int y = curve[static_cast<std::size_t>(c)];
        // The colour must be read before lineto touches the pixel, or the restore below would put
        // the line's own colour back.
        const unsigned colour = bgi::getpixel(c, y);
        bgi::lineto(c, y);
        bgi::putpixel(c, y, static_cast<int>(colour));
    }
}

} // namespace

// Rows grow downward, so activity is subtracted from the base, its fraction dropped, and the
// result held between plotTop and curveBase. With base 300 and top 100, activity 50.7 gives row
// 250, while 250 would give 50 and is held at 100. A negative activity lies on the base. The
// layout must have plotTop no greater than curveBase.
std::array<int, ChartColumns> curveRows(const ActivityCurve& curve, const ChartLayout& rows) {
    std::array<int, ChartColumns> y{};
    for (std::size_t c = 0; c < y.size(); ++c)
        y[c] = std::clamp(rows.curveBase - static_cast<int>(curve[c]),
                          static_cast<int>(rows.plotTop), static_cast<int>(rows.curveBase));
    return y;
}

namespace detail {

// Graphics must be open and the mode chosen, as openGraphics leaves them. The closing showStatus
// leaves copy mode in force, so a caller that draws in exclusive-or mode must set it again.
void buildPrediction(ChartState& state) {
    buildChartFrame(state);

    const std::array<ColumnTime, ChartColumns> clock =
        columnClock(state.chartClock, state.request.zone);
    state.timeTexts.assign(ChartColumns, std::string());
    // Column 1 stands for chartClock itself, hence c - 1 below; entry 0 keeps its empty text.
    for (int c = 1; c <= LastSweepColumn; ++c) {
        std::string& text = state.timeTexts[static_cast<std::size_t>(c)];
        text = columnTimeText(clock[static_cast<std::size_t>(c)]);
        // The hour a switch repeats reads with its zone, "1:30 EDT" and then "1:30 EST".
        const platform::Instant at = state.chartClock + (c - 1) * ColumnSeconds;
        if (clockRepeats(state.request.zone, at))
            text += " " + platform::localTime(state.request.zone, at).zoneName;
    }

    drawBodyWords(state);
    // The sweep's bars are drawn in exclusive-or mode. The run texts switch to copy mode and set
    // this mode again when they finish.
    bgi::setwritemode(bgi::XOR_PUT);

    SweepInput input{state.days, clock, {}, 0.0f, {}, 0.0f, {}};
    input.firstColumn = state.chartClock;
    input.events = &state.events;
    // This work, the knots and their index are captured by reference below, so they must live
    // until sweepChart has returned.
    tides::TideWork tideWork;
    const ChartPlace& place = state.request.place;
    std::vector<float> knots;
    std::size_t next_knots = 0;
    if (state.mode == ChartMode::CoastalTide && place.currentStation != nullptr) {
        knots = currentColumnKnots(*place.currentStation, state.chartClock);
        // Each call hands out the next speed and moves the index on, so the sweep must ask in
        // column order and no more often than there are entries.
        input.currentKnots = [&knots, &next_knots] { return knots[next_knots++]; };
        // Currents are drawn at 100 percent; only tide heights take the place's own percentage.
        input.currentRowFactor = tideRowFactor(100, state.pixelsPerUnit, state.screenHeight);
        input.bonusSpeeds = currentBonusSpeeds(*place.currentStation, state.request.year);
    }
    if (state.mode == ChartMode::CoastalTide && place.tideStation != nullptr) {
        const date::CivilDate start_day =
            date::civilDate(state.request.year, state.request.month, state.request.startDay);
        tideWork = tides::prepareTides(*place.tideStation, place.tideTimeOffset, start_day);
        input.tideHeight = [&tideWork] { return tides::nextTideHeight(tideWork); };
        input.tideRowFactor =
            tideRowFactor(place.tideHeightPercent, state.pixelsPerUnit, state.screenHeight);
    }
    // The sweep fills the chart's record once; the screen draws it, the smoothing reads it.
    state.model = sweepChart(input);
    for (std::size_t c = 0; c < state.activity.size(); ++c)
        state.activity[c] += state.model.activity[c];
    ScreenPainter painter(state);
    drawSweep(state.model, painter);

    drawScale(state);
    showStatus(state, "Computing and Smoothing Fishing Prediction Curve ...");
    smoothCurve(state.activity, chartLayout(state.screenClass).curveScale, state.mode,
                [&state] { toggleWorking(state); });
    plotCurve(state);
    showStatus(state, CompletionText);
}

} // namespace detail

// Without screen hooks, break polling, pauses and presenting do nothing. On success graphics stays
// open with the finished chart on it.
ChartOutcome renderChart(ChartState& state, const ChartRequest& request) {
    detail::startChart(state, request, {});
    try {
        detail::openGraphics(state);
        detail::buildPrediction(state);
    } catch (const detail::GraphicsFailure& failure) {
        // The text is empty when registering a driver or font failed.
        return {ChartStatus::GraphicsFailed, failure.text};
    }
    return {};
}

} // namespace chart
