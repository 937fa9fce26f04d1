// The chart's inputs from the other subsystems: the current place and the prediction date,
// and the printer for 'P'.

#include "shell/shell.h"

#include "chart/chart.h"

namespace shell {

// Turns the current location and prediction date into a chart request, and runs the chart with it.
// The place built here serves both the chart's request and the day ratings of a month. showChart
// gives its advice first, then builds one request that the chart, the printer access and the best
// times window share.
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
        place.nearbyCurrent = locations::nearbyCurrentStation(location);
    }
    // Comes after the tide block because it may turn tidePlace on for a place that has no tide
    // station.
    if (location.currentStation != nullptr) {
        // A current station's chart is the tide version with its current in place of a tide.
        place.tidePlace = true;
        place.currentStation = location.currentStation;
    }
    return place;
}

chart::ChartRequest currentChartRequest(tides::HeightUnit units) {
    chart::ChartRequest request;
    request.place = chartPlaceFrom(locations::currentLocation(), locations::builtInDatabase());
    const date::PredictionDate start = date::predictionDate();
    request.year = date::yearOf(start);
    // The request counts months from 0, one less than monthOf gives; civilDate is handed the month
    // in that form.
    request.month = date::monthOf(start) - 1;
    request.startDay = date::dayOf(start);
    request.zone = platform::timeZoneFromEnvironment();
    request.units = units;
    request.now = platform::now();
    return request;
}

std::vector<int> currentPlaceRatings(int year, int month) {
    const chart::ChartPlace place =
        chartPlaceFrom(locations::currentLocation(), locations::builtInDatabase());
    std::vector<int> ratings;
    // One rating for each summarized day, starting from the 1st of the month.
    for (const chart::DaySummary& day :
         chart::summarizeDays(place, date::civilDate(year, month, 1),
                              date::daysInMonth(month, year), platform::timeZoneFromEnvironment()))
        ratings.push_back(day.rating);
    return ratings;
}

chart::PrinterAccess chartPrinterAccess(const chart::ChartRequest& request) {
    // Month and day are captured by value, so the printer access does not depend on the request
    // staying alive.
    return {[month = request.month, day = request.startDay] {
        return printing::printChart(
            [](std::string_view text) { chart::showStatus(chart::chartState(), text); },
            chart::CompletionText, month, day);
    }};
}

chart::ChartOutcome showChart(PictureAdvice& advice, tides::HeightUnit units) {
    adviseOnPictureChoice(advice);
    adviseOnPictureSize(advice);
    const chart::ChartRequest request = currentChartRequest(units);
    // The window's action holds a reference to request, which lives until visitChart has returned.
    return chart::visitChart(request, chartPrinterAccess(request),
                             {[&request] { showBestTimesWindow(request); }});
}

} // namespace shell
