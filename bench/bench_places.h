#pragma once
// The places the benchmarks chart: Concord inland, Dover Point on the coast (entry 9 of the
// first coastal area), and the Concord chart of 21 June 2026.

#include "chart/chart.h"
#include "tides/tides.h"

namespace bench_places {

inline chart::ChartPlace concord() {
    chart::ChartPlace place;
    place.name = "Concord";
    place.position = {4312, 7132, 5};
    return place;
}

inline chart::ChartPlace doverPoint() {
    chart::ChartPlace place;
    place.name = "Dover Point";
    place.position = {4307, 7050, 5};
    place.tidePlace = true;
    place.tideStation = &tides::BuiltInStation;
    place.tideTimeOffset = 130;
    place.tideHeightPercent = 70;
    return place;
}

inline chart::ChartRequest concordMidsummer() {
    chart::ChartRequest request;
    request.place = concord();
    request.year = 2026;
    request.month = 5;
    request.startDay = 21;
    return request;
}

} // namespace bench_places
