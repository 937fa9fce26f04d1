#include "tides/tides.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int ChartColumns = 638;

// A decimal text ("-70.7106", "320.98") times 10^decimals, rounded half away from zero, read
// digit by digit so that no binary fraction decides a half.
long scaledHalfUp(const std::string& text, int decimals) {
    bool negative = !text.empty() && text[0] == '-';
    std::size_t point = text.find('.');
    std::string whole = text.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    fraction.resize(static_cast<std::size_t>(decimals) + 1, '0');
    long value = std::stol(whole + fraction.substr(0, static_cast<std::size_t>(decimals)));
    if (fraction.back() >= '5')
        ++value;
    return negative ? -value : value;
}

// Decimal degrees as degrees * 100 + whole minutes, the sign dropped.
int packedDegrees(const std::string& text) {
    long minutes = (std::labs(scaledHalfUp(text, 4)) * 60 + 5000) / 10000;
    return static_cast<int>(minutes / 60 * 100 + minutes % 60);
}

struct ListRow {
    std::vector<std::string> fields;
    int line = 0;
};

std::vector<ListRow> stationList(const char* file = "noaa_stations.tsv") {
    std::ifstream in(std::string(TIDEWICK_SOURCE_DIR) + "/tides/data/" + file);
    std::vector<ListRow> rows;
    std::string line;
    bool header = true;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        if (header) {
            header = false;
            continue;
        }
        ListRow row{{}, number};
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
            row.fields.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

TEST(HarmonicStations, TableIsTheStationList) {
    enum Column {
        Id,
        Name,
        Latitude,
        Longitude,
        MeanLevel,
        Scale,
        Constituent,
        Speed,
        Amplitude,
        Greenwich,
        Epoch,
        ColumnCount
    };
    const std::vector<ListRow> rows = stationList();
    ASSERT_EQ(rows.size(), tides::NoaaStations.size() * tides::ConstituentCount);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ListRow& row = rows[i];
        SCOPED_TRACE(testing::Message() << "noaa_stations.tsv line " << row.line);
        ASSERT_EQ(row.fields.size(), static_cast<std::size_t>(ColumnCount));
        const tides::HarmonicStation& station = tides::NoaaStations[i / tides::ConstituentCount];
        const std::size_t j = i % tides::ConstituentCount;
        EXPECT_EQ(station.id, std::stol(row.fields[Id]));
        EXPECT_EQ(station.name, row.fields[Name]);
        EXPECT_EQ(station.latitude, packedDegrees(row.fields[Latitude]));
        EXPECT_EQ(station.longitude, packedDegrees(row.fields[Longitude]));
        EXPECT_EQ(station.constants.meanLevelTenths, scaledHalfUp(row.fields[MeanLevel], 1));
        EXPECT_EQ(station.constants.meanLevelHundredths, scaledHalfUp(row.fields[MeanLevel], 2));
        EXPECT_EQ(station.constants.scaleTenths, scaledHalfUp(row.fields[Scale], 1));
        // The list's constituent, by its name and its speed, is the table's.
        EXPECT_EQ(row.fields[Constituent], tides::Constituents[j].name);
        EXPECT_NEAR(std::stod(row.fields[Speed]), tides::Constituents[j].speed_deg_per_h, 5e-5);
        EXPECT_EQ(station.constants.amplitudes[j], scaledHalfUp(row.fields[Amplitude], 3));
        EXPECT_EQ(station.constants.epochs[j], scaledHalfUp(row.fields[Epoch], 1) % 3600);
        if (station.constants.amplitudes[j] == 0) {
            EXPECT_EQ(row.fields[Greenwich], "0.00");
        }
    }
}

TEST(HarmonicStations, GreenwichPhasesAreTakenForTheLocalMeridian) {
    // Fort Point's M2 in the harmonics file: 4.31 ft, Greenwich phase 105.9 degrees. The
    // program reckons from local standard midnight, 5 hours after Greenwich midnight, when M2
    // (28.9841042 degrees an hour) has turned 144.9205 degrees further:
    // 105.9 - 144.9205 + 360 = 320.98 degrees, stored as 3210 tenths.
    const tides::HarmonicStation* fortPoint = tides::findHarmonicStation(8423898);
    ASSERT_NE(fortPoint, nullptr);
    EXPECT_EQ(tides::Constituents[0].name, "M2");
    EXPECT_EQ(fortPoint->constants.amplitudes[0], 4310);
    EXPECT_EQ(fortPoint->constants.epochs[0], 3210);
    // K1 (15.0410686 degrees an hour), Greenwich 203.3: 203.3 - 75.2053 = 128.09 degrees.
    EXPECT_EQ(tides::Constituents[3].name, "K1");
    EXPECT_EQ(fortPoint->constants.epochs[3], 1281);
    EXPECT_EQ(tides::findHarmonicStation(1), nullptr);
}

TEST(HarmonicStations, HeightsMatchAnIndependentPrediction) {
    // Feet above MLLW from a double-precision harmonic sum on the harmonics file's own
    // Greenwich phases and its 2026 node factors and equilibrium arguments, in UTC; one value
    // every 100 columns of the chart of 4 July 2026, whose first column is 3 July 16:00 EST
    // (21:00 UTC).
    struct Case {
        std::int32_t id;
        double heights_ft[7];
    };
    constexpr Case cases[] = {
        {8423898, {5.5388, 8.9670, 6.3991, 3.0690, 0.5131, 4.4261, 8.1971}}, // Fort Point
        {8443970, {6.3186, 9.8595, 6.6787, 3.3237, 0.7255, 5.2013, 9.1176}}, // Boston
    };
    using namespace std::chrono;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const tides::HarmonicStation* station = tides::findHarmonicStation(c.id);
        ASSERT_NE(station, nullptr);
        tides::TideWork work = tides::prepareTides(station->constants, 0, 2026y / July / 4);
        for (int column = 1; column <= ChartColumns; ++column) {
            float height_ft = tides::nextTideHeight(work);
            if ((column - 1) % 100 == 0) {
                EXPECT_NEAR(height_ft, c.heights_ft[(column - 1) / 100], 0.03) << column;
            }
        }
    }
}

TEST(HarmonicStations, EveryTideOfTheYearFitsTheScale) {
    // The years of the largest semidiurnal (2015) and diurnal (2025) node factors, every third
    // day of each.
    using namespace std::chrono;
    for (const tides::HarmonicStation& station : tides::NoaaStations) {
        SCOPED_TRACE(station.name);
        float lowest = 100, highest = -100;
        for (int year : {2015, 2025}) {
            for (sys_days day{std::chrono::year{year} / January / 1};
                 day < sys_days{std::chrono::year{year + 1} / January / 1}; day += days{3}) {
                tides::TideWork work = tides::prepareTides(station.constants, 0, day);
                for (int column = 1; column <= ChartColumns; ++column) {
                    float height_ft = tides::nextTideHeight(work);
                    lowest = std::min(lowest, height_ft);
                    highest = std::max(highest, height_ft);
                }
            }
        }
        const float mean_ft = tides::meanLevelFeet(station.constants);
        const float scale_ft = station.constants.scaleTenths / 10.0f;
        EXPECT_LT(highest, mean_ft + scale_ft);
        EXPECT_GT(lowest, mean_ft - scale_ft);
        // and the scale is not much wider than the tide: springs reach two thirds of it. At
        // Biddeford, up the Saco, the many shallow-water constituents never peak together:
        // there the tide reaches 0.65 of the sum of its amplitudes.
        const float reached = station.id == 8418828 ? 0.6f : 2.0f / 3.0f;
        EXPECT_GT(highest, mean_ft + scale_ft * reached);
    }
}

TEST(StationListing, TableIsTheListing) {
    enum Column {
        Id,
        Name,
        State,
        Latitude,
        Longitude,
        Kind,
        Reference,
        HighMinutes,
        LowMinutes,
        HighLevel,
        HighKind,
        LowLevel,
        LowKind,
        MeanLevel,
        Scale,
        ColumnCount
    };
    const std::vector<ListRow> rows = stationList("tide_stations.tsv");
    ASSERT_EQ(rows.size(), tides::TideStationListing.size());
    ASSERT_GE(rows.size(), 117u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ListRow& row = rows[i];
        SCOPED_TRACE(testing::Message() << "tide_stations.tsv line " << row.line);
        ASSERT_EQ(row.fields.size(), static_cast<std::size_t>(ColumnCount));
        const tides::StationListing& station = tides::TideStationListing[i];
        EXPECT_EQ(station.id, std::stol(row.fields[Id]));
        EXPECT_EQ(station.name, row.fields[Name]);
        EXPECT_EQ(station.state, row.fields[State]);
        EXPECT_EQ(station.latitude, packedDegrees(row.fields[Latitude]));
        EXPECT_EQ(station.longitude, packedDegrees(row.fields[Longitude]));
        // The exact position too, as the table gives it.
        EXPECT_EQ(station.latitudeDegrees, std::stod(row.fields[Latitude]));
        EXPECT_EQ(station.longitudeDegrees, std::stod(row.fields[Longitude]));
        EXPECT_EQ(tides::findStationListing(station.id), &station);
        if (row.fields[Kind] == "reference") {
            EXPECT_EQ(station.referenceId, 0);
            EXPECT_EQ(station.tide, &tides::findHarmonicStation(station.id)->constants);
            continue;
        }
        ASSERT_EQ(row.fields[Kind], "subordinate");
        EXPECT_EQ(station.referenceId, std::stol(row.fields[Reference]));
        const tides::SubordinateCorrections* corrections = station.tide->subordinate;
        ASSERT_NE(corrections, nullptr);
        EXPECT_EQ(corrections->reference, tides::findHarmonicStation(station.referenceId));
        EXPECT_EQ(station.tide->meanLevelTenths, scaledHalfUp(row.fields[MeanLevel], 1));
        EXPECT_EQ(station.tide->scaleTenths, scaledHalfUp(row.fields[Scale], 1));
        const auto kind = [](const std::string& text) {
            return text == "add" ? tides::LevelCorrection::Add : tides::LevelCorrection::Ratio;
        };
        EXPECT_EQ(corrections->high.minutes, std::stoi(row.fields[HighMinutes]));
        EXPECT_EQ(corrections->low.minutes, std::stoi(row.fields[LowMinutes]));
        EXPECT_FLOAT_EQ(corrections->high.level, std::stof(row.fields[HighLevel]));
        EXPECT_FLOAT_EQ(corrections->low.level, std::stof(row.fields[LowLevel]));
        EXPECT_EQ(corrections->high.kind, kind(row.fields[HighKind]));
        EXPECT_EQ(corrections->low.kind, kind(row.fields[LowKind]));
    }
}

std::vector<float> chartHeights(const tides::TideStation& station,
                                std::chrono::year_month_day day) {
    tides::TideWork work = tides::prepareTides(station, 0, day);
    std::vector<float> heights(ChartColumns);
    for (float& height : heights)
        height = tides::nextTideHeight(work);
    return heights;
}

TEST(SubordinateStations, TurnsAreTheReferencesCorrectedHighAndLowApart) {
    // Hampton Harbor: Portland's highs 14 minutes later, its lows 32, both times 0.91;
    // Riverside-like unequal ratios are covered by Squamscott (x0.75, +2:19 / +2:41).
    struct Case {
        std::int32_t id;
        double highMinutes, lowMinutes, highRatio, lowRatio;
    };
    const Case cases[] = {
        {8429489,  14,  32, 0.91, 0.91},
        {8422687, 139, 161, 0.75, 0.75},
    };
    using namespace std::chrono;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const tides::StationListing* station = tides::findStationListing(c.id);
        ASSERT_NE(station, nullptr);
        ASSERT_NE(station->tide->subordinate, nullptr);
        const tides::HarmonicStation& reference = *station->tide->subordinate->reference;
        EXPECT_EQ(reference.id, 8418150);
        for (auto day : {year{2027} / January / 10, year{2027} / July / 4}) {
            const auto own = tides::findTideTurns(chartHeights(*station->tide, day));
            const auto theirs = tides::findTideTurns(chartHeights(reference.constants, day));
            int matched = 0;
            for (const tides::TideTurn& turn : theirs) {
                const bool high = turn.kind == tides::TurnKind::High;
                const double at = turn.position + (high ? c.highMinutes : c.lowMinutes) / 6.0;
                // the reference's chart keeps its mean level in tenths, the correction the
                // hundredths of the file
                const double exact_ft = turn.height_ft - tides::meanLevelFeet(reference.constants) +
                                        reference.meanLevelHundredths / 100.0;
                const double height = exact_ft * (high ? c.highRatio : c.lowRatio);
                for (const tides::TideTurn& corrected : own) {
                    if (corrected.kind != turn.kind || std::abs(corrected.position - at) > 2)
                        continue;
                    ++matched;
                    // columns are six minutes: within a minute and a fiftieth of a foot
                    EXPECT_NEAR(corrected.position, at, 1.0 / 6.0);
                    EXPECT_NEAR(corrected.height_ft, height, 0.02);
                }
            }
            // the reference's turns that stay inside the chart after the shift
            EXPECT_GE(matched, static_cast<int>(theirs.size()) - 1);
            EXPECT_LE(own.size(), theirs.size() + 1);
        }
    }
}

TEST(SubordinateStations, HeightsAtOnceEqualHeightsOneByOne) {
    const tides::TideStation& station = *tides::findStationListing(8429489)->tide;
    const auto day = std::chrono::year{2027} / 2 / 1;
    tides::TideWork work = tides::prepareTides(station, 0, day);
    std::vector<float> heights(ChartColumns);
    tides::nextTideHeights(work, heights);
    EXPECT_EQ(heights, chartHeights(station, day));
    // between a high and the next low the heights only fall, as a cosine does
    const auto turns = tides::findTideTurns(heights);
    ASSERT_GE(turns.size(), 4u);
    for (std::size_t k = 0; k + 1 < turns.size(); ++k) {
        const auto from = static_cast<std::size_t>(std::ceil(turns[k].position));
        const auto to = static_cast<std::size_t>(std::floor(turns[k + 1].position));
        for (std::size_t i = from; i < to; ++i) {
            if (turns[k].kind == tides::TurnKind::High)
                EXPECT_GE(heights[i], heights[i + 1]) << i;
            else
                EXPECT_LE(heights[i], heights[i + 1]) << i;
        }
    }
}

} // namespace
