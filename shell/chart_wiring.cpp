// The chart's inputs from the other subsystems: the current place and the prediction date,
// and the printer for 'P'.

#include "shell/shell.h"

#include "chart/chart.h"

namespace shell {

chart::ChartPlace chartPlaceFrom(const locations::CurrentLocation& location,
                                 const locations::LocationDatabase& database) {
    chart::ChartPlace place;
    place.name = std::string(locations::placeDisplayName(location.placeName));
    place.position = {location.latitude, location.longitude, location.timeZone};
    place.tidePlace = locations::isTidePlace(location, database) && location.tideStation != nullptr;
    if (place.tidePlace) {
        place.tideStation = location.tideStation;
        place.tideTimeOffset = location.tideTimeOffset;
        place.tideHeightPercent = location.tideHeightPercent;
    }
    return place;
}

chart::ChartRequest currentChartRequest() {
    chart::ChartRequest request;
    request.place = chartPlaceFrom(locations::currentLocation(), locations::builtInDatabase());
    const date::PredictionDate start = date::predictionDate();
    request.year = date::yearOf(start);
    request.month = date::monthOf(start) - 1;
    request.startDay = date::dayOf(start);
    request.zone = platform::timeZoneFromEnvironment();
    return request;
}

chart::PrinterAccess chartPrinterAccess(const chart::ChartRequest& request) {
    return {[month = request.month, day = request.startDay] {
        return printing::printChart(
            [](std::string_view text) { chart::showStatus(chart::chartState(), text); },
            chart::CompletionText, month, day);
    }};
}

chart::ChartOutcome showChart(PictureAdvice& advice) {
    adviseOnPictureSize(advice);
    const chart::ChartRequest request = currentChartRequest();
    return chart::visitChart(request, chartPrinterAccess(request),
                             {[&request] { showBestTimesWindow(request); }});
}

} // namespace shell
