// --png FILE [--mode 0..3] [--adapter cga|ega|vga]: the chart drawn into the framebuffer, as
// the program shows it, written as a palette PNG.

#include <string>

#include "chart/chart.h"
#include "graphics/graphics.h"
#include "graphics/png_image.h"
#include "report/report.h"

namespace report {

// Turns a finished report into a chart picture and checks the options that ask for one. The option
// functions fill and check Options; drawReportChart then builds a chart request from the report,
// draws it into the shared framebuffer and returns a status. writeChartPng encodes that
// framebuffer and hands the bytes to OutputFiles. The printer output uses the same drawing step,
// and both must read the framebuffer before they call closegraph.
chart::ChartPlace chartPlaceOf(const ReportPlace& place) {
    chart::ChartPlace chartPlace;
    chartPlace.name = place.name;
    chartPlace.position = {place.latitude, place.longitude, place.timeZone};
    chartPlace.tidePlace = place.tideStation != nullptr || place.currentStation != nullptr;
    chartPlace.currentStation = place.currentStation;
    chartPlace.nearbyCurrent = place.nearbyCurrent;
    chartPlace.tideStation = place.tideStation;
    chartPlace.tideTimeOffset = place.tideTimeOffset;
    chartPlace.tideHeightPercent = place.tideHeightPercent;
    chartPlace.stationId = place.stationId;
    return chartPlace;
}

ArgumentCheck applyPng(Options& options, std::string_view value) {
    if (value.empty())
        return refused("needs a file name");
    return setOnce(options.pngPath, std::string(value));
}

ArgumentCheck applyChartMode(Options& options, std::string_view value) {
    // The length is tested first, so value[0] is not read from an empty string. "2" passes and is
    // stored as '2' - '0' = 2.
    if (value.size() != 1 || value[0] < '0' || value[0] > '3')
        return refused("must be 0, 1, 2 or 3");
    return setOnce(options.chartMode, value[0] - '0');
}

ArgumentCheck applyAdapter(Options& options, std::string_view value) {
    const std::optional<platform::Adapter> adapter = platform::adapterFromName(value);
    if (!adapter)
        return refused("must be cga, ega or vga");
    return setOnce(options.adapter, *adapter);
}

// Either output, picture or printer dump, gives --mode and --adapter a purpose. With neither,
// whichever of the two was given is refused, --mode first.
ArgumentCheck checkPngCombination(const Options& options) {
    if (options.pngPath || options.printerIndex)
        return {};
    if (options.chartMode)
        return refused("--mode needs --png or --printer");
    if (options.adapter)
        return refused("--adapter needs --png or --printer");
    return {};
}

bool wantsPng(const Options& options) {
    return options.pngPath.has_value();
}

// Returns 0 with the graphics still open, so the caller can read the framebuffer and then close
// it; any other status has already been reported on err.
int drawReportChart(const Options& options, const Report& report, std::FILE* err,
                    chart::ChartState& state) {
    chart::ChartRequest request;
    request.place = chartPlaceOf(report.place);
    request.year = date::yearOf(report.start);
    // The request's month is one less than monthOf gives: 6 is passed as 5.
    request.month = date::monthOf(report.start) - 1;
    request.startDay = date::dayOf(report.start);
    request.zone = platform::timeZoneFromEnvironment();
    request.units = options.units;
    if (options.chartMode) {
        // Each kind of place has its two versions: 0 and 1 inland, 2 and 3 on the coast.
        const bool coastalMode = *options.chartMode >= 2;
        // runCommand's checkOutputs refuses this mismatch earlier; the test here comes before the
        // adapter override and the drawing, so neither happens for a wrong mode.
        if (coastalMode != request.place.tidePlace) {
            std::fprintf(err, "tidewick-report: --mode %d is for %s places\n", *options.chartMode,
                         coastalMode ? "coastal" : "inland");
            return BadArguments;
        }
        request.mode = static_cast<chart::ChartMode>(*options.chartMode);
    }
    platform::setAdapterOverride(options.adapter.value_or(platform::Adapter::Vga));
    const chart::ChartOutcome outcome = chart::renderChart(state, request);
    // Cleared before the outcome is looked at, so a failed drawing does not leave the override
    // set.
    platform::setAdapterOverride(std::nullopt);
    if (!outcome.ok()) {
        std::fprintf(err, "tidewick-report: cannot draw the chart:%s",
                     outcome.message.empty() ? " graphics set-up failed\n"
                                             : outcome.message.c_str());
        return OutputFailed;
    }
    return 0;
}

int writeChartPng(const Options& options, const Report& report, OutputFiles& outputs,
                  std::FILE* err) {
    chart::ChartState state; // the report's own: it shows no chart on a screen
    if (const int status = drawReportChart(options, report, err, state); status != 0)
        return status;
    // A picture has no keys: the status line that tells how to use them stays empty.
    chart::showStatus(state, "");
    const std::optional<std::string> bytes = platform::encodePng(platform::framebuffer());
    // Closed after encoding but before the result is tested, so a failed encoding closes the
    // graphics too.
    platform::bgi::closegraph();
    if (!bytes) {
        std::fprintf(err, "tidewick-report: cannot write %s: the PNG encoder failed\n",
                     options.pngPath->c_str());
        return OutputFailed;
    }
    return outputs.store(*options.pngPath, *bytes, err);
}

} // namespace report
