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
        place.stationId = location.stationId;
    }
    return place;
}

chart::ChartRequest currentChartRequest() {
    chart::ChartRequest request;
    request.place = chartPlaceFrom(locations::currentLocation(), locations::builtInDatabase());
    request.year = date::predictionDate().year;
    request.month = date::predictionDate().month;
    request.startDay = date::predictionDate().startDay;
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

chart::ChartOutcome showChart() {
    adviseOnPictureSize();
    const chart::ChartRequest request = currentChartRequest();
    return chart::visitChart(request, chartPrinterAccess(request),
                             {[&request] { showBestTimesWindow(request); }});
}

} // namespace shell
