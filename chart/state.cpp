// The chart's shared record, its text styles, status line, readout box and the opening of
// graphics.

#include "chart/detail/drawing.h"

#include "graphics/graphics.h"

namespace chart {

namespace bgi = graphics::bgi;

ChartState& chartState() {
    static ChartState state;
    return state;
}

void showStatus(const ChartState& state, std::string_view text) {
    detail::pollBreak(state); // the point where a pending break key is noticed
    const ChartLayout& layout = chartLayout(state.screenClass);
    bgi::setwritemode(bgi::COPY_PUT);
    bgi::bar(1, layout.statusTop, state.screenWidth - 1, layout.statusBottom);
    bgi::setcolor(bgi::LIGHTRED);
    // Centre/top justification is kept in force between drawings.
    bgi::outtextxy(state.screenWidth / 2, layout.statusTop, text);
    detail::present(state);
}

void toggleWorking(ChartState& state) {
    detail::pollBreak(state);
    bgi::setcolor(bgi::WHITE);
    if (state.workingShown) {
        detail::clearReadout(state);
        state.workingShown = false;
    } else {
        detail::showReadout(state, "Working");
        state.workingShown = true;
    }
}

namespace detail {

const ChartLayout& currentLayout(const ChartState& state) {
    return chartLayout(state.screenClass);
}

int tideZeroRow(const ChartState& state) {
    return currentLayout(state).scaleZeroY + (state.screenClass == ScreenClass::Rows200 ? 5 : 0);
}

namespace {

// " Graphics System Error: <message>\n" for a graphics result.
std::string graphicsErrorText(int result) {
    return std::string(" Graphics System Error: ") + bgi::grapherrormsg(result) + "\n";
}

// Selects a text style; a failure closes graphics and throws GraphicsFailure.
void setTextStyleChecked(int font, int direction, int size) {
    bgi::graphresult(); // an older error must not count
    bgi::settextstyle(font, direction, size);
    if (const int result = bgi::graphresult(); result != bgi::grOk) {
        const std::string text = graphicsErrorText(result);
        bgi::closegraph();
        throw GraphicsFailure{text};
    }
}

bool smallScreen(const ChartState& state) {
    return state.screenClass == ScreenClass::Rows200;
}

// The small font of 200-row screens, multX/divX of its width and 3/4 of its height.
void smallFontStyle(int multX, int divX) {
    setTextStyleChecked(bgi::SMALL_FONT, bgi::HORIZ_DIR, bgi::USER_CHAR_SIZE);
    bgi::setusercharsize(multX, divX, 3, 4);
}

} // namespace

void labelTextStyle(const ChartState& state) {
    if (smallScreen(state)) {
        smallFontStyle(1, 1);
    } else {
        setTextStyleChecked(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    }
}

void headingTextStyle(const ChartState& state) {
    if (smallScreen(state)) {
        setTextStyleChecked(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, bgi::USER_CHAR_SIZE);
        bgi::setusercharsize(1, 1, 1, 4);
    } else {
        setTextStyleChecked(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR,
                            chartLayout(state.screenClass).headingSize);
    }
}

void captionTextStyle(const ChartState& state) {
    if (smallScreen(state)) {
        smallFontStyle(2, 1);
    } else {
        setTextStyleChecked(bgi::SANS_SERIF_FONT, bgi::HORIZ_DIR, 1);
    }
}

void moonLegendTextStyle(const ChartState& state) {
    if (smallScreen(state)) {
        smallFontStyle(3, 2);
    } else {
        setTextStyleChecked(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    }
}

void restoreLabelUserSize(const ChartState& state) {
    if (smallScreen(state))
        bgi::setusercharsize(1, 1, 3, 4);
}

void clearReadout(const ChartState& state) {
    const int width = state.screenWidth;
    bgi::bar(width - 66, 18, width - 2, 25); // the same rows on every screen class
}

void showReadout(const ChartState& state, std::string_view text) {
    bgi::outtextxy(state.screenWidth - 34, 18, text);
}

void pollBreak(const ChartState& state) {
    if (const auto& poll = state.screen.pollBreak)
        poll();
}

void pause(const ChartState& state, int ms) {
    if (const auto& wait = state.screen.pause)
        wait(ms);
}

void present(const ChartState& state) {
    if (const auto& show = state.screen.present)
        show();
}

void startChart(ChartState& state, const ChartRequest& request, const ChartScreenHooks& screen) {
    state.request = request;
    state.request.zone = platform::placeTimeZone(request.place.position.timeZone, request.zone);
    state.astronomyDone = false;
    state.workingShown = false;
    state.screen = screen;
}

namespace {

// The version the request asks for, or the plain version of its place.
void chooseChartMode(ChartState& state) {
    state.mode = state.request.mode.value_or(plainVersionFor(state.request.place.tidePlace));
}

} // namespace

void openGraphics(ChartState& state) {
    // The drivers and fonts are linked in; a registration can fail only if the graphics layer
    // is broken, and ends the program without a message.
    if (bgi::registerfarbgidriver(bgi::LinkedDriver::EgaVga) < 0 ||
        bgi::registerfarbgidriver(bgi::LinkedDriver::Cga) < 0 ||
        bgi::registerfarbgifont(bgi::LinkedFont::Triplex) < 0 ||
        bgi::registerfarbgifont(bgi::LinkedFont::SansSerif) < 0 ||
        bgi::registerfarbgifont(bgi::LinkedFont::Small) < 0)
        throw GraphicsFailure{};
    int driver = bgi::DETECT;
    int mode = 0;
    bgi::initgraph(&driver, &mode, "");
    if (const int result = bgi::graphresult(); result != bgi::grOk)
        throw GraphicsFailure{graphicsErrorText(result)};
    bgi::cleardevice();
    state.textHeightH = static_cast<std::int16_t>(bgi::textheight("H"));
    state.screenWidth = static_cast<std::int16_t>(bgi::getmaxx());
    state.screenHeight = static_cast<std::int16_t>(bgi::getmaxy());
    chooseChartMode(state);
}

} // namespace detail

} // namespace chart
