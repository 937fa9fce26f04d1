// The report's day table, JSON, CSV and calendar of a current station, and of a tide place
// near one.

#include "report/report.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chart/chart.h"
#include "currents/currents.h"
#include "graphics/png_image.h"
#include "report_file.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class ReportCurrents : public report_test::ReportFile {
  protected:
    ReportCurrents() : ReportFile("report_currents_test", ".ics") {}

    // What the command writes to standard output, and its exit status.
    static std::string output(std::vector<std::string_view> args, int* status = nullptr) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int code = report::runCommand(args, out, err);
        if (status != nullptr)
            *status = code;
        std::rewind(code == 0 ? out : err);
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, code == 0 ? out : err)) > 0;)
            text.append(buffer, n);
        std::fclose(out);
        std::fclose(err);
        return text;
    }
    std::string file() const {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The day of the example: Memorial Bridge's slack before ebb at 07:30 EST, its ebb of
// 3.1 kn toward 102° at about 10:22.
TEST_F(ReportCurrents, DayTableListsEachSlackAndStrongestCurrent) {
    const std::string text =
        output({"--place", "Memorial Bridge", "--date", "2027-01-01", "--days", "1"});
    EXPECT_THAT(text, HasSubstr("place: Memorial Bridge\n"));
    EXPECT_THAT(text, HasSubstr("currents: slack 01:15, flood 2.6 kn 282° at 04:07, slack 07:30, "
                                "ebb 3.1 kn 102° at 10:2"));
    EXPECT_THAT(text, Not(HasSubstr("tides:")));
}

TEST_F(ReportCurrents, JsonCarriesTheStationAndEveryEvent) {
    const std::string json =
        output({"--place", "Memorial Bridge", "--date", "2027-01-01", "--days", "1", "--json"});
    EXPECT_THAT(json, HasSubstr("\"currentStation\": {\"id\": \"PIR0705\", \"name\": \"Memorial "
                                "Bridge\", \"waterway\": \"Piscataqua\", \"kind\": \"reference\""));
    EXPECT_THAT(json, HasSubstr("\"licence\": \"public domain\""));
    EXPECT_THAT(json, HasSubstr("{\"event\": \"slack\", \"kind\": \"slack before ebb\", "
                                "\"station\": \"PIR0705\", \"time\": {\"time\": "
                                "\"2027-01-01T07:30:00-05:00\""));
    EXPECT_THAT(json, HasSubstr("\"event\": \"ebb\", \"kind\": \"strongest ebb\""));
    EXPECT_THAT(json, HasSubstr("\"speed\": 3.06, \"unit\": \"kn\", \"direction\": 101.9}"));
    EXPECT_THAT(json, HasSubstr("\"speed\": 0.00, \"unit\": \"kn\", \"direction\": null}"));
    // The four-day report and the month's calendar name the station too.
    EXPECT_THAT(output({"--place", "Memorial Bridge", "--date", "2027-01-01", "--json"}),
                HasSubstr("\"currentStation\": {\"id\": \"PIR0705\""));
    EXPECT_THAT(output({"--place", "Memorial Bridge", "--month", "2027-01", "--json"}),
                HasSubstr("\"currentStation\": {\"id\": \"PIR0705\""));
}

TEST_F(ReportCurrents, ASubordinateStationListsItsCorrectedEvents) {
    const std::string text =
        output({"--place", "Pierces Island", "--date", "2027-01-01", "--days", "1"});
    // Floods 2.4 times Portsmouth Harbor Entrance's toward 325°, ebbs 0.8 times toward 144°.
    EXPECT_THAT(text, HasSubstr("currents: slack "));
    EXPECT_THAT(text, HasSubstr(" kn 325° at "));
    EXPECT_THAT(text, HasSubstr(" kn 144° at "));
    const std::string json =
        output({"--place", "Pierces Island", "--date", "2027-01-01", "--days", "1", "--json"});
    EXPECT_THAT(json, HasSubstr("\"id\": \"ACT0756\""));
    EXPECT_THAT(json, HasSubstr("\"kind\": \"subordinate\", \"reference\": \"PIR0701\""));
    for (const char* kind :
         {"slack before flood", "strongest flood", "slack before ebb", "strongest ebb"})
        EXPECT_THAT(json, HasSubstr(std::string("\"kind\": \"") + kind +
                                    "\", \"station\": "
                                    "\"ACT0756\""));
}

TEST_F(ReportCurrents, MetricGivesMetresPerSecond) {
    const std::string text = output(
        {"--place", "Memorial Bridge", "--date", "2027-01-01", "--days", "1", "--units", "metric"});
    // 3.1 kn is 1.6 m/s.
    EXPECT_THAT(text, HasSubstr("ebb 1.6 m/s 102° at 10:2"));
    EXPECT_THAT(output({"--place", "Memorial Bridge", "--date", "2027-01-01", "--days", "1",
                        "--units", "metric", "--json"}),
                HasSubstr("\"unit\": \"m/s\""));
}

TEST_F(ReportCurrents, CsvHasCurrentColumnsOnlyWhereThereIsACurrent) {
    const std::string csv =
        output({"--place", "Memorial Bridge", "--date", "2027-01-01", "--days", "1", "--csv"});
    // Four fields an event: kind, time, speed in the unit, direction (none at a slack).
    EXPECT_THAT(csv, HasSubstr(",minor_2_end,current_1_kind,current_1_time,current_1_kn,"
                               "current_1_direction,current_2_kind,"));
    EXPECT_THAT(csv, HasSubstr(",current_8_direction\n"));
    EXPECT_THAT(csv, HasSubstr(",slack,2027-01-01T01:15:00-05:00,0.00,,flood,"
                               "2027-01-01T04:07:00-05:00,2.58,282,slack,"));
    const std::string metric = output({"--place", "Memorial Bridge", "--date", "2027-01-01",
                                       "--days", "1", "--csv", "--units", "metric"});
    EXPECT_THAT(metric, HasSubstr(",current_1_ms,"));
    EXPECT_THAT(metric, HasSubstr("2027-01-01T04:07:00-05:00,1.33,282,"));
    const std::string inland =
        output({"--place", "Concord", "--date", "2027-01-01", "--days", "1", "--csv"});
    EXPECT_THAT(inland, Not(HasSubstr("current")));
    // A tide place near a current station lists the station's slacks after its tides.
    EXPECT_THAT(output({"--place", "Portsmouth", "--area", "Coastal Area", "--date", "2027-01-01",
                        "--days", "1", "--csv"}),
                HasSubstr(",tide_3_ft,current_1_kind,"));
}

TEST_F(ReportCurrents, ATidePlaceNearACurrentStationListsItsSlacks) {
    const std::string text = output(
        {"--place", "Portsmouth", "--area", "Coastal Area", "--date", "2027-01-01", "--days", "1"});
    EXPECT_THAT(text, HasSubstr("tides: high "));
    EXPECT_THAT(text,
                HasSubstr("slack water at Memorial Bridge (PIR0705): 01:15, 07:30, 13:58, 19:56"));
    EXPECT_THAT(output({"--place", "Portsmouth", "--area", "Coastal Area", "--date", "2027-01-01",
                        "--days", "1", "--json"}),
                HasSubstr("\"nearbyCurrentStation\": {\"id\": \"PIR0705\""));
    // A tide place farther than 5 km from every current station names none.
    EXPECT_THAT(output({"--place", "Hampton Harbor", "--area", "Coastal Area", "--date",
                        "2027-01-01", "--days", "1"}),
                Not(HasSubstr("slack water")));
}

TEST_F(ReportCurrents, StationsKeepTheirExactPositions) {
    // The packed whole minutes would put Memorial Bridge at 43.0833, -70.75 and make Wood Island
    // (0.77 km from the rounded spot) the Fort Point tide station's nearest current station.
    EXPECT_THAT(
        output({"--place", "Memorial Bridge", "--date", "2027-01-01", "--days", "1", "--json"}),
        HasSubstr("\"latitude\": 4305, \"longitude\": 7045, \"timeZone\": 5, "
                  "\"lat\": 43.0794, \"lon\": -70.7521"));
    const std::vector<std::string_view> fort_point = {
        "--place", "Fort Point", "--area", "Piscataqua NH", "--date", "2027-01-01", "--days", "1"};
    std::vector<std::string_view> json = fort_point;
    json.push_back("--json");
    const std::string fort = output(json);
    EXPECT_THAT(fort, HasSubstr("\"lat\": 43.0714, \"lon\": -70.7106"));
    EXPECT_THAT(fort, HasSubstr("\"nearbyCurrentStation\": {\"id\": \"PIR0702\""));
    std::vector<std::string_view> ical = fort_point;
    ical.insert(ical.end(), {"--ical", path});
    ASSERT_EQ(run(ical), 0);
    EXPECT_THAT(file(), HasSubstr("\r\nGEO:43.071400;-70.710600\r\n"));
    const std::string list = output({"--list-places"});
    EXPECT_THAT(list, HasSubstr("\nMemorial Bridge\tPiscataqua\t43.0794\t-70.7521\n"));
    EXPECT_THAT(list, HasSubstr("\nFort Point\tPiscataqua NH\t43.0714\t-70.7106\n"));
    // The edition's own entries keep their packed positions.
    EXPECT_THAT(list, HasSubstr("\nFort Point\tCoastal Area\t43.0667\t-70.7167\n"));
}

TEST_F(ReportCurrents, CalendarHasAnEventForEachSlackAndStrongestCurrent) {
    ASSERT_EQ(
        run({"--place", "Memorial Bridge", "--date", "2027-01-01", "--days", "1", "--ical", path}),
        0);
    const std::string ics = file();
    EXPECT_THAT(ics, HasSubstr("SUMMARY:Current PIR0705: slack 07:30\r\n"));
    EXPECT_THAT(ics, HasSubstr("SUMMARY:Current PIR0705: ebb 3.1 kn 102° at 10:2"));
    EXPECT_THAT(ics, HasSubstr("CATEGORIES:Current\r\n"));
    std::size_t events = 0;
    for (std::size_t at = ics.find("CATEGORIES:Current"); at != std::string::npos;
         at = ics.find("CATEGORIES:Current", at + 1))
        ++events;
    EXPECT_EQ(events, 8u); // two slacks before flood and before ebb, two floods, two ebbs
}

TEST_F(ReportCurrents, ACurrentStationHasNoTideColumns) {
    int status = 0;
    const std::string message =
        output({"--place", "Memorial Bridge", "--date", "2027-01-01", "--tides"}, &status);
    EXPECT_EQ(status, 2);
    EXPECT_THAT(message,
                HasSubstr("--tides: 'Memorial Bridge' is a current station, without a tide"));
}

class ReportCurrentChart : public report_test::ReportFile {
  protected:
    ReportCurrentChart() : ReportFile("report_current_chart_test", ".png") {}
};

// The tide version's picture with the current in place of the tide: its light-blue dots run
// above the slack line while the flood runs and below it in the ebb.
TEST_F(ReportCurrentChart, FloodAboveTheSlackLineEbbBelow) {
    ASSERT_EQ(run({"--place", "Memorial Bridge", "--date", "2027-01-01", "--png", path}), 0);
    const graphics::PngImage image = graphics::readPng(path);
    ASSERT_EQ(image.status, graphics::PngStatus::Ok) << image.message;
    const int zero = chart::chartLayout(chart::ScreenClass::Rows480).scaleZeroY;
    constexpr int LightBlue = 9;
    // Column by column the highest light-blue pixel: the curve's dot, or the top of a run line.
    int above = 0;
    int below = 0;
    for (int x = 30; x < 630; ++x) {
        for (int y = 60; y < 440; ++y) {
            if (image.view().at(x, y) != LightBlue)
                continue;
            (y < zero ? above : below) += 1;
            break;
        }
    }
    EXPECT_GT(above, 150); // floods
    EXPECT_GT(below, 150); // ebbs
}

} // namespace
