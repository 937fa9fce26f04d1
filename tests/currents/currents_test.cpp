/*
 * Checks the current predictions in layers: first the built-in station table and constants against
 * their source lists, then the phase convention, then the events and speeds of reference stations,
 * and last those of subordinate stations derived from them. Expected values come from
 * tab-separated files, hand computations or the harmonic model itself, and the tests reach
 * stations by id through one throwing lookup. Times are UTC whole seconds throughout, with flood
 * speeds positive and ebb speeds negative. The tests share no mutable state, so they can run in
 * any order.
 */
#include "currents/currents.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using currents::CurrentEvent;
using currents::CurrentEventKind;
using currents::CurrentStation;

// Brings the metre amplitudes of the Portland data file to feet, the unit of the program's tide
// heights they are compared with.
constexpr double FeetPerMetre = 3.280839895;

// Throws on an unknown id, so a test fails at the lookup instead of dereferencing null. It returns
// a reference to the found station itself, not a copy: the Pierces Island test compares station
// addresses.
const CurrentStation& station(std::string_view id) {
    const CurrentStation* found = currents::findCurrentStation(id);
    if (found == nullptr)
        throw std::runtime_error("no current station " + std::string(id));
    return *found;
}

// Builds an instant from calendar fields by plain addition, so the time of day defaults to
// midnight: utc(2026, 7, 13, 21) is 21:00 on July 13.
sys_seconds utc(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

// Reads a table into rows of text fields. Blank lines and lines starting with # are skipped
// wherever they stand, and the first line left is dropped as the header. Empty fields between tabs
// are kept, so column numbers hold, but an empty field at the end of a line yields no entry;
// callers must not index past the columns a row fills. An unreadable file throws, so it can't pass
// for an empty table.
std::vector<std::vector<std::string>> tsvRows(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// Expected values and fixtures live under the test data directory; the lists behind the station
// table are read from the source directory instead.
std::string dataPath(const std::string& name) {
    return std::string(TIDEWICK_TEST_DATA) + "/data/" + name;
}

// Picks the fields by fixed position, so months, days and hours need their leading zeros. The
// separators and the final Z are not looked at.
sys_seconds parseUtc(const std::string& text) { // YYYY-MM-DDTHH:MM:SSZ
    return utc(std::stoi(text.substr(0, 4)), static_cast<unsigned>(std::stoi(text.substr(5, 2))),
               static_cast<unsigned>(std::stoi(text.substr(8, 2))), std::stoi(text.substr(11, 2)),
               std::stoi(text.substr(14, 2)), std::stoi(text.substr(17, 2)));
}

// Looked up with at(), so an event name that isn't listed here throws rather than being skipped or
// given a default kind.
const std::map<std::string, CurrentEventKind> EventNames = {
    {"slack before flood", CurrentEventKind::SlackBeforeFlood},
    {   "strongest flood",   CurrentEventKind::StrongestFlood},
    {  "slack before ebb",   CurrentEventKind::SlackBeforeEbb},
    {     "strongest ebb",     CurrentEventKind::StrongestEbb},
};

// The difference is counted in seconds and made a double before dividing, which keeps fractions:
// 90 seconds apart gives 1.5, in either order.
double minutesApart(sys_seconds a, sys_seconds b) {
    return std::abs(static_cast<double>((a - b).count())) / 60.0;
}

// ---- The table -------------------------------------------------------------------------------

TEST(CurrentStations, TableHoldsEveryRowOfTheStationList) {
    const auto rows =
        tsvRows(std::string(TIDEWICK_SOURCE_DIR) + "/currents/data/current_stations.tsv");
    // The loop indexes both tables with the same i, so the sizes must agree before it starts. Row
    // order matters too: row i must describe station i.
    ASSERT_EQ(rows.size(), currents::CurrentStations.size());
    int references = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const CurrentStation& s = currents::CurrentStations[i];
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(s.id, row[0]);
        EXPECT_EQ(s.name, row[2]);
        EXPECT_EQ(s.waterway, row[3]);
        EXPECT_NEAR(s.latitude, std::stod(row[4]), 1e-9);
        EXPECT_NEAR(s.longitude, std::stod(row[5]), 1e-9);
        // The table stores scaled integers. Rounding is needed because a decimal times its scale
        // can land just below the whole number, and truncation would then lose a unit.
        EXPECT_EQ(s.floodDirectionTenths, std::lround(std::stod(row[6]) * 10));
        EXPECT_EQ(s.ebbDirectionTenths, std::lround(std::stod(row[7]) * 10));
        if (row[1] == "reference") {
            EXPECT_EQ(s.kind, currents::CurrentStationKind::Reference);
            // Reference stations must number their constants 0, 1, 2 and so on in list order. With
            // the count check after the loop, each set of constants belongs to exactly one
            // reference station.
            EXPECT_EQ(s.constantsIndex, references++);
            EXPECT_EQ(s.meanFlowThousandths, std::lround(std::stod(row[8]) * 1000));
        } else {
            EXPECT_EQ(s.kind, currents::CurrentStationKind::Subordinate);
            EXPECT_EQ(currents::referenceOf(s).id, row[9]);
            const currents::CurrentCorrections& c = s.corrections;
            EXPECT_EQ(c.slackBeforeFloodMin, std::stoi(row[10]));
            EXPECT_EQ(c.floodMin, std::stoi(row[11]));
            EXPECT_EQ(c.slackBeforeEbbMin, std::stoi(row[12]));
            EXPECT_EQ(c.ebbMin, std::stoi(row[13]));
            EXPECT_EQ(c.floodRatioHundredths, std::lround(std::stod(row[14]) * 100));
            EXPECT_EQ(c.ebbRatioHundredths, std::lround(std::stod(row[15]) * 100));
        }
    }
    EXPECT_EQ(references, static_cast<int>(currents::CurrentReferenceConstants.size()));
}

TEST(CurrentStations, ConstantsAreTheConstituentListsInTableOrder) {
    const auto rows =
        tsvRows(std::string(TIDEWICK_SOURCE_DIR) + "/currents/data/current_constituents.tsv");
    std::size_t given = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0] + " " + row[1]);
        const CurrentStation& s = station(row[0]);
        // A constituent's place in the common order is also its index in every station's
        // constants, so the name is turned into a slot first.
        const auto slot = std::find(currents::CurrentConstituentOrder.begin(),
                                    currents::CurrentConstituentOrder.end(), row[1]) -
                          currents::CurrentConstituentOrder.begin();
        const currents::CurrentConstant& c =
            currents::CurrentReferenceConstants[static_cast<std::size_t>(s.constantsIndex)]
                                               [static_cast<std::size_t>(slot)];
        EXPECT_EQ(c.amplitude_thousandths_kn, std::lround(std::stod(row[2]) * 1000));
        EXPECT_EQ(c.phase_tenths_deg, std::lround(std::stod(row[3]) * 10));
        given += c.amplitude_thousandths_kn != 0 ? 1 : 0;
    }
    // The rows alone can't show a table entry that has no row. Counting the nonzero amplitudes on
    // both sides catches such extras; a row whose amplitude rounds to zero counts on neither side.
    std::size_t in_table = 0;
    for (const auto& constants : currents::CurrentReferenceConstants)
        for (const auto& c : constants)
            in_table += c.amplitude_thousandths_kn != 0 ? 1 : 0;
    EXPECT_EQ(in_table, given);
}

// ---- The phase convention --------------------------------------------------------------------

// Portland ME is a tide station of both the npm database (metres, Greenwich phases) and the
// program's own table (feet, phases on the zone's meridian): summed with the currents' model
// on UTC, the npm constants must give the program's tide of its chart, column by column.
TEST(CurrentPhaseConvention, NpmPortlandConstantsPredictTheProgramsPortlandTide) {
    // Starts at zero, so constituents missing from the data file add nothing to the sum.
    currents::CurrentConstants npm{};
    for (const auto& row : tsvRows(dataPath("portland_8418150_npm.tsv"))) {
        const auto slot = std::find(currents::CurrentConstituentOrder.begin(),
                                    currents::CurrentConstituentOrder.end(), row[1]) -
                          currents::CurrentConstituentOrder.begin();
        ASSERT_LT(slot, tides::ConstituentCount) << row[1];
        // The harmonic sum doesn't care about the unit: thousandths of a foot go where thousandths
        // of a knot normally stand, and the model then returns feet. The 16-bit field holds
        // amplitudes up to 32.767 feet.
        npm[static_cast<std::size_t>(slot)] = {
            static_cast<std::int16_t>(std::lround(std::stod(row[2]) * FeetPerMetre * 1000)),
            static_cast<std::int16_t>(std::lround(std::stod(row[3]) * 10))};
    }
    const tides::HarmonicStation* portland = tides::findHarmonicStation(8418150);
    ASSERT_NE(portland, nullptr);
    for (int y : {1994, 2026}) {
        SCOPED_TRACE(y);
        const year_month_day start_day{year{y}, July, day{14}};
        // The work object carries the chart's position: each nextTideHeight call moves on by one
        // column, so the loop below must call it exactly once per column.
        tides::TideWork work = tides::prepareTides(portland->constants, 0, start_day);
        // The mean flow is 0 here, which is why the loop takes the mean level off the program's
        // heights. The start instant is January 1 of the same year as the factors.
        const currents::ReferenceModel model = currents::prepareReferenceModel(
            0.0, npm, tides::computeYearFactors(y), sys_days{year{y} / January / 1});
        // The chart's first column is 16:00 of the day before on the zone's meridian, UTC-5.
        const sys_seconds first = sys_days{start_day} - hours{8} + hours{5};
        // Keeps the largest error over the 638 columns, which run from 21:00 UTC on July 13 to
        // 12:42 on July 16. The limit is tight enough to expose a wrong meridian: five hours turn
        // M2 by about 145 degrees.
        double worst = 0;
        for (int column = 0; column < 638; ++column) {
            const double program =
                tides::nextTideHeight(work) - tides::meanLevelFeet(portland->constants);
            const double from_npm = currents::referenceKnots(model, first + minutes{6} * column);
            worst = std::max(worst, std::abs(program - from_npm));
        }
        EXPECT_LT(worst, 0.05) << "feet";
    }
}

// Memorial Bridge's M2 alone, by hand: on 2027-01-01 at 00:00 UTC, V0 = 166.16 deg; for the
// middle of 2027 u = +1.57 deg and f = 0.9749. v = -0.202 + 0.9749 x 2.997 cos(167.72 deg +
// 28.9841042 deg/h x t - 70.2 deg): -0.584 kn at 00:00 and -3.115 kn at 03:00.
TEST(CurrentPhaseConvention, MemorialBridgeM2AgreesWithAHandComputation) {
    const CurrentStation& bridge = station("PIR0705");
    currents::CurrentConstants m2_only{};
    // Slot 0 is M2; the other constituents stay at zero so that the sum can be followed by hand.
    m2_only[0] =
        currents::CurrentReferenceConstants[static_cast<std::size_t>(bridge.constantsIndex)][0];
    // Guards the hand computation, which is worked with 2.997 kn: if the table's amplitude
    // changes, the expected speeds below must be worked out again.
    ASSERT_EQ(m2_only[0].amplitude_thousandths_kn, 2997);
    const currents::ReferenceModel model =
        currents::prepareReferenceModel(bridge.meanFlowThousandths / 1000.0, m2_only,
                                        tides::computeYearFactors(2027), utc(2027, 1, 1));
    EXPECT_NEAR(currents::referenceKnots(model, utc(2027, 1, 1, 0)), -0.584, 0.01);
    EXPECT_NEAR(currents::referenceKnots(model, utc(2027, 1, 1, 3)), -3.115, 0.01);
}

// ---- Reference events ------------------------------------------------------------------------

// Against tools/tide_currents/predict_reference.py, which uses the raw constants with node
// factors computed at every instant.
TEST(ReferenceCurrents, MemorialBridgeAgreesWithAnIndependentPrediction) {
    // Groups the expected events by day. Within a day they keep the file's order, which must be
    // the order of time, because they are compared with the computed events index by index.
    std::map<std::string, std::vector<CurrentEvent>> expected;
    for (const auto& row : tsvRows(dataPath("pir0705_reference_events.tsv")))
        expected[row[0]].push_back({parseUtc(row[2]), EventNames.at(row[1]), std::stod(row[3])});
    // Without this, a data file with no rows would let the loop pass without comparing anything.
    ASSERT_GE(expected.size(), 3u);
    const CurrentStation& bridge = station("PIR0705");
    for (const auto& [day_text, events] : expected) {
        SCOPED_TRACE(day_text);
        const sys_seconds begin = parseUtc(day_text + "T00:00:00Z");
        const std::vector<CurrentEvent> ours =
            currents::currentEvents(bridge, begin, begin + days{1});
        ASSERT_EQ(ours.size(), events.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ours[i].kind, events[i].kind);
            const bool slack = currents::isSlack(events[i].kind);
            // Strongest currents get the wider limit because speed hardly changes around a peak,
            // so a small difference in the factors moves the peak's time much further than it
            // moves a slack, where speed changes fast.
            EXPECT_LE(minutesApart(ours[i].time, events[i].time), slack ? 5.0 : 12.0);
            // A tolerance of zero demands equality: a slack's speed must be exactly 0, not merely
            // small.
            EXPECT_NEAR(ours[i].knots, events[i].knots, slack ? 0.0 : 0.15);
        }
    }
}

TEST(ReferenceCurrents, EventsAreFoundToTheSecond) {
    const CurrentStation& bridge = station("PIR0705");
    const currents::ReferenceModel model = currents::prepareReferenceModel(bridge, 2026);
    const sys_seconds begin = utc(2026, 7, 14);
    const auto events = currents::currentEvents(bridge, begin, begin + days{2});
    // Four events per 12.42-hour M2 cycle make about 15 in two days, so 14 leaves room for where
    // the window happens to cut.
    ASSERT_GE(events.size(), 14u);
    for (const CurrentEvent& e : events) {
        SCOPED_TRACE(static_cast<int>(e.kind));
        const double before = currents::referenceKnots(model, e.time - seconds{1});
        const double at = currents::referenceKnots(model, e.time);
        const double after = currents::referenceKnots(model, e.time + seconds{1});
        switch (e.kind) {
        case CurrentEventKind::SlackBeforeFlood:
            // A slack is the first whole second on the new side of zero. Exactly zero counts as
            // the ebb side in both directions, so the two slack cases are not mirror images.
            EXPECT_TRUE(before <= 0.0 && at > 0.0);
            break;
        case CurrentEventKind::SlackBeforeEbb:
            EXPECT_TRUE(before > 0.0 && at <= 0.0);
            break;
        case CurrentEventKind::StrongestFlood:
            // Equal neighbours are allowed because the curve is flat at its peak and adjacent
            // seconds may give the same speed.
            EXPECT_TRUE(at >= before && at >= after);
            EXPECT_DOUBLE_EQ(e.knots, at);
            break;
        case CurrentEventKind::StrongestEbb:
            EXPECT_TRUE(at <= before && at <= after);
            EXPECT_DOUBLE_EQ(e.knots, at);
            break;
        }
    }
}

// Every station of the list turns: each day has its slacks, and flood and ebb alternate.
TEST(ReferenceCurrents, EveryStationRunsSlackFloodSlackEbbInTurn) {
    const sys_seconds begin = utc(1994, 6, 15);
    // Goes over the whole table, subordinate stations included, so it also shows that their
    // separate time corrections don't put events out of order.
    for (const CurrentStation& s : currents::CurrentStations) {
        SCOPED_TRACE(std::string(s.id));
        const auto events = currents::currentEvents(s, begin, begin + days{1});
        ASSERT_GE(events.size(), 6u);
        for (std::size_t i = 1; i < events.size(); ++i) {
            EXPECT_LT(events[i - 1].time, events[i].time);
            // Relies on the event kinds being numbered in the order they occur, with 3 followed by
            // 0. Renumbering the enumeration would break this check.
            EXPECT_EQ(static_cast<int>(events[i].kind),
                      (static_cast<int>(events[i - 1].kind) + 1) % 4);
        }
        for (const CurrentEvent& e : events) {
            if (e.kind == CurrentEventKind::StrongestFlood) {
                EXPECT_GT(e.knots, 0.0);
            }
            if (e.kind == CurrentEventKind::StrongestEbb) {
                EXPECT_LT(e.knots, 0.0);
            }
        }
    }
}

TEST(ReferenceCurrents, SpeedsOfAReferenceAreItsHarmonicSum) {
    const CurrentStation& bridge = station("PIR0705");
    const currents::ReferenceModel model = currents::prepareReferenceModel(bridge, 2026);
    const sys_seconds first = utc(2026, 7, 13, 21);
    // The speeds start at the first instant itself and go on in equal steps: entry 37 is 222
    // minutes later. The loop samples every 37th entry, from 0 to 629.
    const auto speeds = currents::currentKnots(bridge, first, minutes{6}, 640);
    ASSERT_EQ(speeds.size(), 640u);
    for (int i = 0; i < 640; i += 37)
        EXPECT_DOUBLE_EQ(speeds[static_cast<std::size_t>(i)],
                         currents::referenceKnots(model, first + minutes{6} * i));
}

TEST(ReferenceCurrents, MemorialBridgeMeanStrongestFloodAndEbb) {
    const currents::StrongestMeans means = currents::meanStrongest(station("PIR0705"), 1994);
    // Its floods run 2.2-2.6 kn and its ebbs 2.7-3.1 kn at the turn of a year.
    EXPECT_GT(means.floodKnots, 1.8);
    EXPECT_LT(means.floodKnots, 3.0);
    // The mean ebb is given as a positive size, unlike the negative speeds of ebb events, so the
    // two can be compared directly. Ebb is stronger here, in keeping with the station's negative
    // mean flow.
    EXPECT_GT(means.ebbKnots, means.floodKnots);
    EXPECT_LT(means.ebbKnots, 3.6);
}

// ---- Subordinate events ----------------------------------------------------------------------

// Pierces Island follows Portsmouth Harbor Entrance: slack before flood -8 min, flood +34,
// slack before ebb +31, ebb -21, floods x 2.4, ebbs x 0.8.
TEST(SubordinateCurrents, PiercesIslandIsItsReferenceCorrected) {
    const CurrentStation& pierces = station("ACT0756");
    const CurrentStation& entrance = station("PIR0701");
    // Compares addresses: the subordinate must resolve to the table's own entry, not to an equal
    // copy.
    ASSERT_EQ(&currents::referenceOf(pierces), &entrance);
    const sys_seconds begin = utc(2026, 7, 14);
    // Two hours are added at either end because corrections move events across midnight: a
    // reference flood at 23:40 the day before, 34 minutes later here, falls at 00:14 inside the
    // day. The margin must stay larger than the largest offset.
    const auto reference =
        currents::currentEvents(entrance, begin - hours{2}, begin + days{1} + hours{2});
    const auto ours = currents::currentEvents(pierces, begin, begin + days{1});
    ASSERT_GE(ours.size(), 7u);
    // Minutes to add and the factor on the speed. Slacks have factor 0 since their speed is 0
    // anyway.
    const std::map<CurrentEventKind, std::pair<int, double>> correction = {
        {CurrentEventKind::SlackBeforeFlood,  {-8, 0.0}},
        {  CurrentEventKind::StrongestFlood,  {34, 2.4}},
        {  CurrentEventKind::SlackBeforeEbb,  {31, 0.0}},
        {    CurrentEventKind::StrongestEbb, {-21, 0.8}},
    };
    std::map<CurrentEventKind, int> kinds;
    for (const CurrentEvent& e : ours) {
        SCOPED_TRACE(static_cast<int>(e.kind));
        ++kinds[e.kind];
        const auto [offset, ratio] = correction.at(e.kind);
        // Looks for a reference event of the same kind that lands on the very same second once
        // shifted, so the correction must be exact to the second.
        const auto source =
            std::find_if(reference.begin(), reference.end(), [&](const CurrentEvent& r) {
                return r.kind == e.kind && r.time + minutes{offset} == e.time;
            });
        ASSERT_NE(source, reference.end());
        EXPECT_DOUBLE_EQ(e.knots, source->knots * ratio);
    }
    // All four kinds must have occurred, or one of the corrections would have gone untested.
    EXPECT_EQ(kinds.size(), 4u);
}

TEST(SubordinateCurrents, SpeedFollowsTheCosineBetweenEvents) {
    const CurrentStation& pierces = station("ACT0756");
    const sys_seconds first = utc(2026, 7, 14, 0, 3);
    const auto events = currents::currentEvents(pierces, first, first + days{1});
    const auto speeds = currents::currentKnots(pierces, first, seconds{60}, 24 * 60);
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        SCOPED_TRACE(i);
        const auto at = [&](sys_seconds t) {
            // There is one speed a minute, so the index is the number of whole minutes since the
            // first; seconds are cut off. Only instants on a whole minute from there match their
            // sample exactly.
            return speeds[static_cast<std::size_t>((t - first).count() / 60)];
        };
        const sys_seconds a = events[i].time;
        const sys_seconds b = events[i + 1].time;
        // Events fall on any second, but samples stand only on whole minutes, so just the events
        // that coincide with a sample can be compared directly.
        if ((a - first) % seconds{60} == seconds{0}) {
            EXPECT_NEAR(at(a), events[i].knots, 1e-9);
        }
        // A quarter of the way the cosine has gone (1 - cos 45 deg) / 2 of the change.
        const sys_seconds quarter = first + floor<minutes>(a + (b - a) / 4 - first);
        // The quarter point was floored to a sampled minute, so the expected speed is computed for
        // that minute and not for the exact quarter.
        const double expected = currents::cosineBetween(events[i], events[i + 1], quarter);
        EXPECT_NEAR(at(quarter), expected, 1e-9);
        const double low = std::min(events[i].knots, events[i + 1].knots);
        const double high = std::max(events[i].knots, events[i + 1].knots);
        // The curve must not overshoot: between two events the speed stays within theirs, ends
        // included.
        EXPECT_TRUE(expected >= low && expected <= high);
    }
    CurrentEvent slack{utc(2026, 1, 1, 0), CurrentEventKind::SlackBeforeFlood, 0.0};
    CurrentEvent flood{utc(2026, 1, 1, 4), CurrentEventKind::StrongestFlood, 2.0};
    // One hour of four is a quarter of the way: 2.0 * (1 - cos 45 deg) / 2, about 0.293 kn. At two
    // hours, half the change is done, giving 1.0.
    EXPECT_NEAR(currents::cosineBetween(slack, flood, utc(2026, 1, 1, 1)),
                1.0 - std::cos(std::numbers::pi / 4), 1e-12);
    EXPECT_NEAR(currents::cosineBetween(slack, flood, utc(2026, 1, 1, 2)), 1.0, 1e-12);
}

TEST(CurrentEvents, DirectionsAreTheStationsFloodAndEbb) {
    const CurrentStation& bridge = station("PIR0705");
    EXPECT_DOUBLE_EQ(currents::directionDeg(bridge, CurrentEventKind::StrongestFlood), 281.9);
    EXPECT_DOUBLE_EQ(currents::directionDeg(bridge, CurrentEventKind::StrongestEbb), 101.9);
    // An unknown id gives null rather than an exception; the lookup helper above depends on that.
    EXPECT_EQ(currents::findCurrentStation("PIR9999"), nullptr);
}

} // namespace
