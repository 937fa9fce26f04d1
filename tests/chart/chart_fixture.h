#pragma once
// Charts for the rendering and key tests: two places of the built-in database on two dates.

#include "chart/chart.h"
#include "graphics/graphics.h"
#include "locations/locations.h"
#include "terminal/headless.h"
#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include <vector>

namespace chart_test {

// Concord (inland, 43°12' N 71°32' W) and Dover Point (coastal, tide place).
inline chart::ChartPlace concord() {
    chart::ChartPlace place;
    place.name = "Concord";
    place.position = {4312, 7132, 5};
    return place;
}

// Entry 9 of the first coastal area, with its area's station and zone.
inline chart::ChartPlace doverPoint() {
    const locations::CoastalArea& area = locations::builtInDatabase().coastalAreas[0];
    const locations::CoastalPlace& entry = area.entries[9];
    chart::ChartPlace place;
    place.name = std::string(locations::placeDisplayName(entry.name));
    place.position = {entry.latitude, entry.longitude, area.timeZone};
    place.tidePlace = true;
    place.tideStation = area.tideStation;
    place.tideTimeOffset = entry.tideTimeOffset;
    place.tideHeightPercent = entry.tideHeightPercent;
    return place;
}

// A tide station's own place, as the stations' region lists it (Hampton Harbor is 8429489).
inline chart::ChartPlace stationPlace(std::int32_t stationId) {
    const tides::StationListing& station = *tides::findStationListing(stationId);
    chart::ChartPlace place;
    place.name = std::string(station.name.substr(0, station.name.find(',')));
    place.position = {station.latitude, station.longitude, 5};
    place.tidePlace = true;
    place.tideStation = station.tide;
    place.tideHeightPercent = 100;
    place.stationId = stationId;
    return place;
}

inline chart::ChartRequest request(chart::ChartPlace place, int month, int day, int year = 1994) {
    chart::ChartRequest r;
    r.place = std::move(place);
    r.year = year;
    r.month = month;
    r.startDay = day;
    r.zone = platform::defaultTimeZone();
    return r;
}

// A copy of the open graphics screen.
struct Snapshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

inline Snapshot snapshot() {
    const platform::FramebufferView view = platform::framebuffer();
    return {
        view.width, view.height, {view.pixels.begin(), view.pixels.end()}
    };
}

// Renders one chart on an adapter and keeps its screen; graphics is closed afterwards.
class RenderedChart : public ::testing::Test {
  protected:
    void TearDown() override {
        if (platform::graphicsOpen())
            platform::bgi::closegraph();
        platform::setAdapterOverride(std::nullopt);
    }
    Snapshot render(const chart::ChartRequest& r, platform::Adapter adapter) {
        platform::setAdapterOverride(adapter);
        const chart::ChartOutcome outcome = chart::renderChart(chart::chartState(), r);
        EXPECT_TRUE(outcome.ok()) << outcome.message;
        return snapshot();
    }
};

} // namespace chart_test
