// The chart visit from the main menu, and the keys on the finished chart.

#include "chart/detail/drawing.h"

#include "graphics/graphics.h"
#include "terminal/picture.h"
#include "terminal/terminal.h"

namespace chart {

namespace bgi = graphics::bgi;

namespace detail {

namespace {

// The cursor line at the column (the one shown before removed) and its time in the box.
void placeCursor(ChartState& state, int column) {
    const ChartLayout& rows = chartLayout(state.screenClass);
    bgi::setcolor(bgi::WHITE);
    // The line is drawn in exclusive-or mode, so drawing it again removes it.
    if (state.cursorShown)
        bgi::line(state.cursorColumn, rows.curveBase, state.cursorColumn, rows.plotTop);
    state.cursorColumn = static_cast<std::int16_t>(column);
    bgi::line(state.cursorColumn, rows.curveBase, state.cursorColumn, rows.plotTop);
    state.cursorShown = true;
    clearReadout(state);
    if (state.cursorColumn > 0 && state.cursorColumn < LastSweepColumn) {
        bgi::setcolor(bgi::WHITE);
        showReadout(state, state.timeTexts[static_cast<std::size_t>(state.cursorColumn)]);
    }
}

// The status line tells the day, time, activity and tide under the cursor; off the chart's
// columns it is blank.
void showCursorReadout(const ChartState& state) {
    const ChartLayout& rows = chartLayout(state.screenClass);
    bgi::setwritemode(bgi::COPY_PUT);
    bgi::bar(1, rows.statusTop, state.screenWidth - 1, rows.statusBottom);
    const auto column = static_cast<std::size_t>(state.cursorColumn);
    if (state.cursorColumn > 0 && column < state.cursorReadouts.size()) {
        bgi::setcolor(bgi::LIGHTRED);
        bgi::outtextxy(state.screenWidth / 2, rows.statusTop, state.cursorReadouts[column]);
    }
    bgi::setwritemode(bgi::XOR_PUT);
}

// The readout line of every column of the build on screen.
std::vector<std::string> cursorReadouts(const ChartState& state) {
    const std::array<ColumnTime, ChartColumns> clock =
        columnClock(state.chartClock, state.request.zone);
    const ChartPlace& place = state.request.place;
    std::vector<float> tide(ChartColumns + 1, 0.0f);
    if (place.tidePlace && place.tideStation != nullptr) {
        const date::CivilDate start_day =
            date::civilDate(state.request.year, state.request.month, state.request.startDay);
        tides::TideWork work =
            tides::prepareTides(*place.tideStation, place.tideTimeOffset, start_day);
        // Column c's height is entry c; one more shows whether the tide still rises there.
        std::span<float> heights(tide.data() + 1, LastSweepColumn);
        tides::nextTideHeights(work, heights);
        tide[LastSweepColumn + 1] = tides::nextTideHeight(work);
        for (float& feet : tide)
            feet *= static_cast<float>(place.tideHeightPercent) / 100.0f;
    }
    // A current station's speed of every column, as its chart drew it.
    const std::vector<float> knots =
        place.currentStation != nullptr
            ? currentColumnKnots(*place.currentStation, state.chartClock)
            : std::vector<float>{};
    std::vector<std::string> texts(LastSweepColumn);
    for (int c = 1; c < LastSweepColumn; ++c) {
        const auto i = static_cast<std::size_t>(c);
        const platform::LocalTime local = platform::localTime(
            state.request.zone,
            state.chartClock + static_cast<platform::Instant>(c - 1) * ColumnSeconds);
        CursorReading reading;
        reading.weekday = date::weekdayOf(local.year, local.month, local.day);
        reading.clock = clock[i];
        reading.activity = activityOnScale(state.activity[i], chartLayout(state.screenClass));
        if (place.tidePlace && place.tideStation != nullptr) {
            reading.tide_ft = tide[i];
            reading.rising = tide[i + 1] > tide[i];
            reading.unit = chartHeightUnit(state.request);
            reading.namesDatum = namesTideDatum(place);
        }
        if (!knots.empty())
            reading.current_kn = knots[i - 1];
        texts[i] = cursorReadoutText(reading);
    }
    return texts;
}

// A thin dotted line at the column of now, under the cursor's exclusive-or line.
void drawNowMark(const ChartState& state, int column) {
    const ChartLayout& rows = chartLayout(state.screenClass);
    for (int y = rows.plotTop; y <= rows.curveBase; y += 3)
        bgi::putpixel(column, y, bgi::LIGHTMAGENTA);
}

// The moves of the cursor keys, each allowed only away from its limit.
bool cursorKey(ChartState& state, int scanCode) {
    const int column = state.cursorColumn;
    switch (scanCode) {
    case terminal::scan::Left:
        if (column > 1)
            moveCursor(state, -1);
        return true;
    case terminal::scan::Right:
        if (column < LastSweepColumn)
            moveCursor(state, 1);
        return true;
    case terminal::scan::CtrlLeft:
        if (column > 11)
            moveCursor(state, -10);
        return true;
    case terminal::scan::CtrlRight:
        if (column < LastSweepColumn - 10)
            moveCursor(state, 10);
        return true;
    default:
        return false;
    }
}

// A terminal that shows the pointer puts the cursor on the column under it; the PC's mouse
// moves it by its motion. Mouse moves are not limited: off the chart the line falls outside
// the screen or the readout stays blank, and moving back brings the cursor back.
void followPointer(ChartState& state) {
    const int motion = terminal::readMouseMotion().horizontal;
    if (terminal::pointerPosition().known) {
        const std::optional<int> column = terminal::pointerFramebufferColumn();
        if (column && (*column != state.cursorColumn || !state.cursorShown))
            moveCursor(state, *column - state.cursorColumn);
        return;
    }
    moveCursor(state, motion);
}

} // namespace

void moveCursor(ChartState& state, int columns) {
    placeCursor(state, state.cursorColumn + columns);
    showCursorReadout(state);
}

KeyLoopExit chartKeyLoop(ChartState& state, const PrinterAccess& printer,
                         const BestTimesAccess& bestTimes) {
    state.cursorReadouts = cursorReadouts(state);
    // The cursor shows from the start: at now when the chart shows it, else at the first column.
    const std::optional<int> now =
        state.request.now ? columnShowing(state.chartClock, *state.request.now) : std::nullopt;
    if (now)
        drawNowMark(state, *now);
    state.cursorShown = false;
    bgi::setwritemode(bgi::XOR_PUT);
    placeCursor(state, now.value_or(1));
    terminal::readMouseMotion(); // forget the motion so far
    for (;;) {
        if (!terminal::keyWaiting()) {
            present(state); // once per batch of keys
            terminal::waitForInput(-1);
        }
        const terminal::MouseEvent event = terminal::takeMouseEvent();
        terminal::readWheelSteps(); // the wheel means nothing here
        if (event.conditionMask == terminal::mouse::Moved) {
            followPointer(state);
            continue;
        }
        if (event.conditionMask != 0)
            return KeyLoopExit::Leave; // a click
        if (!terminal::keyWaiting())
            continue;
        const terminal::KeyPress key = terminal::readKeyPress();
        if (key.extended) {
            if (cursorKey(state, key.code))
                continue;
            return KeyLoopExit::Leave;
        }
        if (key.code == 'P' || key.code == 'p') {
            if (printer.printChart && !printer.printChart())
                return KeyLoopExit::Leave;
            // A printer message on the status line left copy mode in force; the cursor needs
            // exclusive-or again, or it would leave a trail.
            bgi::setwritemode(bgi::XOR_PUT);
            continue;
        }
        if (key.code == 'T' || key.code == 't')
            return KeyLoopExit::OtherVersion;
        if ((key.code == 'B' || key.code == 'b') && bestTimes.showBestTimes) {
            // The text window takes the terminal; the framebuffer, cursor and readout stay as
            // they are, and the next present shows them whole again.
            terminal::lendTerminalToText();
            bestTimes.showBestTimes();
            continue;
        }
        return KeyLoopExit::Leave;
    }
}

} // namespace detail

ChartOutcome visitChart(const ChartRequest& request, const PrinterAccess& printer,
                        const BestTimesAccess& bestTimes) {
    ChartState& state = chartState();
    // Every way out, the break key included, gives the terminal back to the text screen and
    // leaves nothing of this visit behind for the next one.
    const detail::ScopeExit cleanUp([&state] {
        state.workingShown = false;
        state.astronomyDone = false;
        state.screen = {};
        state.timeTexts.clear();
        state.timeTexts.shrink_to_fit();
        state.cursorReadouts.clear();
        state.cursorReadouts.shrink_to_fit();
        if (graphics::graphicsOpen())
            bgi::closegraph();
        terminal::setBreakHandling(false);
    });
    terminal::setBreakHandling(true);
    detail::startChart(
        state, request,
        {[] { terminal::keyWaiting(); }, terminal::waitMilliseconds, terminal::presentFramebuffer});
    try {
        detail::openGraphics(state);
        for (;;) {
            detail::buildPrediction(state);
            if (detail::chartKeyLoop(state, printer, bestTimes) == detail::KeyLoopExit::Leave)
                return {};
            // The other version: same place, days and astronomy, on a cleared screen.
            state.mode = otherVersion(state.mode);
            bgi::cleardevice();
            state.astronomyDone = true;
            bgi::setwritemode(bgi::COPY_PUT);
        }
    } catch (const detail::GraphicsFailure& failure) {
        return {ChartStatus::GraphicsFailed, failure.text};
    }
}

} // namespace chart
