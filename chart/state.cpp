// The chart's shared record, its text styles, status line, readout box and the opening of
// graphics.

#include "chart/detail/drawing.h"

#include "platform/graphics.h"

namespace chart {

namespace bgi = platform::bgi;

ChartState& chartState() {
    static ChartState state;
    return state;
}

void showStatus(std::string_view text) {
    ChartState& state = chartState();
    detail::pollBreak(); // the point where a pending break key is noticed
    const ChartLayout& layout = chartLayout(state.screenClass);
    bgi::setwritemode(bgi::COPY_PUT);
    bgi::bar(1, layout.statusTop, state.screenWidth - 1, layout.statusBottom);
    bgi::setcolor(bgi::LIGHTRED);
    // Centre/top justification is kept in force between drawings.
    bgi::outtextxy(state.screenWidth / 2, layout.statusTop, text);
    detail::present();
}

void toggleWorking() {
    ChartState& state = chartState();
    detail::pollBreak();
    bgi::setcolor(bgi::WHITE);
    if (state.workingShown) {
        detail::clearReadout();
        state.workingShown = false;
    } else {
        detail::showReadout("Working");
        state.workingShown = true;
    }
}

namespace detail {

const ChartLayout& currentLayout() {
    return chartLayout(chartState().screenClass);
}

int tideZeroRow() {
    return currentLayout().scaleZeroY + (chartState().screenClass == ScreenClass::Rows200 ? 5 : 0);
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

bool smallScreen() {
    return chartState().screenClass == ScreenClass::Rows200;
}

// The small font of 200-row screens, multX/divX of its width and 3/4 of its height.
void smallFontStyle(int multX, int divX) {
    setTextStyleChecked(bgi::SMALL_FONT, bgi::HORIZ_DIR, bgi::USER_CHAR_SIZE);
    bgi::setusercharsize(multX, divX, 3, 4);
}

} // namespace

void labelTextStyle() {
    if (smallScreen()) {
        smallFontStyle(1, 1);
    } else {
        setTextStyleChecked(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    }
}

void headingTextStyle() {
    if (smallScreen()) {
        setTextStyleChecked(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, bgi::USER_CHAR_SIZE);
        bgi::setusercharsize(1, 1, 1, 4);
    } else {
        setTextStyleChecked(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR,
                            chartLayout(chartState().screenClass).headingSize);
    }
}

void captionTextStyle() {
    if (smallScreen()) {
        smallFontStyle(2, 1);
    } else {
        setTextStyleChecked(bgi::SANS_SERIF_FONT, bgi::HORIZ_DIR, 1);
    }
}

void moonLegendTextStyle() {
    if (smallScreen()) {
        smallFontStyle(3, 2);
    } else {
        setTextStyleChecked(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    }
}

void restoreLabelUserSize() {
    if (smallScreen())
        bgi::setusercharsize(1, 1, 3, 4);
}

void clearReadout() {
    const int width = chartState().screenWidth;
    bgi::bar(width - 66, 18, width - 2, 25); // the same rows on every screen class
}

void showReadout(std::string_view text) {
    bgi::outtextxy(chartState().screenWidth - 34, 18, text);
}

void pollBreak() {
    if (const auto& poll = chartState().screen.pollBreak)
        poll();
}

void pause(int ms) {
    if (const auto& wait = chartState().screen.pause)
        wait(ms);
}

void present() {
    if (const auto& show = chartState().screen.present)
        show();
}

void startChart(const ChartRequest& request, const ChartScreenHooks& screen) {
    ChartState& state = chartState();
    state.request = request;
    state.request.zone = platform::placeTimeZone(request.place.position.timeZone, request.zone);
    state.astronomyDone = false;
    state.workingShown = false;
    state.screen = screen;
    astronomy::setWorkingHook(toggleWorking);
}

namespace {

// The version the request asks for, or the plain version of its place.
void chooseChartMode() {
    ChartState& state = chartState();
    state.mode = state.request.mode.value_or(plainVersionFor(state.request.place.tidePlace));
}

} // namespace

void openGraphics() {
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
    ChartState& state = chartState();
    state.textHeightH = static_cast<std::int16_t>(bgi::textheight("H"));
    state.screenWidth = static_cast<std::int16_t>(bgi::getmaxx());
    state.screenHeight = static_cast<std::int16_t>(bgi::getmaxy());
    chooseChartMode();
}

} // namespace detail

} // namespace chart
