// The daily astronomy against the reference corpus in tests/data (PyEphem at the program's own
// horizon conventions; its README tells how it was made): every rise, set and transit of each
// day at its place within a minute, none missing and none extra, and the lit fraction.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "astronomy/astronomy.h"
#include "platform/local_time.h"

namespace astronomy {
namespace {

// Reads a tab-separated table of reference events, computes the same events with the astronomy
// code and measures how far apart the two are. The parsed rows are shared read-only by six
// threads; each takes an interleaved part, pairs events kind by kind and writes to a result of its
// own. Once the threads are joined, the parts are merged into one tally for each kind, printed and
// held to the limits. The enumerators index the names, the events of a row and the tallies, and
// they follow the order of the table's columns, so these must change together.
enum Kind { Sunrise, Sunset, Moonrise, Moonset, Overhead, Underfoot, KindCount };
constexpr std::array<const char*, KindCount> KindNames = {
    "sunrise", "sunset", "moonrise", "moonset", "moon overhead", "moon underfoot"};
// Applied to the largest error at the end of the test; pairing itself accepts ten times as much.
constexpr double EventLimitSeconds = 60.0;
constexpr double LitLimit = 0.005;
// An event this close to a midnight may fall on either side of it in one ephemeris or the other.
constexpr int MidnightMargin = 60;
constexpr int DaySeconds = 86400;

struct Row {
    std::string line;
    date::CivilDate date;
    PackedPlace place;
    std::array<std::vector<int>, KindCount> events; // seconds after local midnight
    double lit = 0;
};

// The whole text must be an integer. Otherwise a failure is recorded but the run goes on with
// whatever was parsed: "12x" gives 12, and text without leading digits gives 0.
int number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

std::vector<int> secondsList(const std::string& field) {
    std::vector<int> seconds;
    // A lone dash means no event of this kind that day; passed on to number() it would count as a
    // parse failure.
    if (field == "-")
        return seconds;
    std::stringstream items(field);
    for (std::string item; std::getline(items, item, ',');)
        seconds.push_back(number(item));
    return seconds;
}

std::vector<Row> readCorpus() {
    // A file that cannot be opened gives no rows, which the row count check in the test then
    // catches.
    std::ifstream in(TIDEWICK_SOURCE_DIR "/tests/data/rise_set_reference.tsv");
    std::vector<Row> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.starts_with("date\t"))
            continue;
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        EXPECT_EQ(fields.size(), 11U) << line;
        // EXPECT_EQ only records the failure, so a row of the wrong length has to be skipped here
        // before its fields are indexed.
        if (fields.size() != 11U)
            continue;
        Row row;
        row.line = line;
        // The month goes in counted from zero: "1994-03-07" becomes civilDate(1994, 2, 7).
        row.date =
            date::civilDate(number(fields[0].substr(0, 4)), number(fields[0].substr(5, 2)) - 1,
                            number(fields[0].substr(8, 2)));
        row.place = {static_cast<std::int16_t>(number(fields[2])),
                     static_cast<std::int16_t>(number(fields[3])), 5};
        // Sunrise is in fields[4] and the other kinds follow in enum order up to fields[9], just
        // before the lit fraction.
        for (int k = 0; k < KindCount; ++k)
            row.events[static_cast<std::size_t>(k)] =
                secondsList(fields[4 + static_cast<std::size_t>(k)]);
        row.lit = std::stod(fields[10]);
        rows.push_back(std::move(row));
    }
    return rows;
}

struct Tally {
    std::vector<double> errors; // seconds, ours less the reference's
    int missing = 0;
    int extra = 0;
    // Kept apart from missing and extra so that these are not failures one by one; the test bounds
    // their total instead.
    int nearMidnight = 0; // unmatched, but within a minute of a midnight
};

// Strict on both sides: 59 and 86341 are near a midnight, 60 and 86340 are not.
bool nearMidnight(int seconds) {
    return seconds < MidnightMargin || seconds > DaySeconds - MidnightMargin;
}

// Pairs each reference event with the nearest of ours within the limit's tenfold.
void compare(const std::vector<int>& reference, const std::vector<int>& ours, Tally& tally,
             const std::string& line, const char* kind) {
    // Each of our events can serve one reference event at most, so two close events cannot both
    // claim the same one.
    std::vector<bool> used(ours.size(), false);
    for (const int r : reference) {
        // The size stands for "none found yet" and remains if every event is used or there are
        // none.
        std::size_t best = ours.size();
        for (std::size_t i = 0; i < ours.size(); ++i)
            if (!used[i] &&
                (best == ours.size() || std::abs(ours[i] - r) < std::abs(ours[best] - r)))
                best = i;
        // The wide window of 600 s keeps a poor match as one measured error: 30000 against 30090
        // is recorded as +90 and fails the limit later, instead of showing up as one missing and
        // one extra.
        if (best < ours.size() && std::abs(ours[best] - r) <= 10 * EventLimitSeconds) {
            used[best] = true;
            tally.errors.push_back(ours[best] - r);
        } else if (nearMidnight(r)) {
            ++tally.nearMidnight;
        } else {
            ++tally.missing;
            ADD_FAILURE() << kind << " at " << r << " s missing: " << line;
        }
    }
    // Whatever no reference event claimed is ours alone.
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (used[i])
            continue;
        if (nearMidnight(ours[i])) {
            ++tally.nearMidnight;
        } else {
            ++tally.extra;
            ADD_FAILURE() << kind << " at " << ours[i] << " s not in the reference: " << line;
        }
    }
}

std::vector<int> secondsAfter(platform::Instant midnight,
                              const std::vector<platform::Instant>& instants) {
    std::vector<int> seconds;
    for (const platform::Instant t : instants)
        seconds.push_back(static_cast<int>(t - midnight));
    return seconds;
}

// Takes a copy because nth_element reorders it. With an even count the upper middle value is
// returned: 3 for {1, 2, 3, 4}.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::nth_element(values.begin(),
                     values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// One row against ours: the tallies of each kind and the lit fraction's error.
struct RowResult {
    std::array<Tally, KindCount> tallies;
    std::vector<double> litErrors;
};

// Handles rows first, first + step and so on: 2, 8, 14 for first 2 and step 6. Calls with
// different first values below step never share a row.
void checkRows(const std::vector<Row>& rows, std::size_t first, std::size_t step,
               RowResult& result) {
    // The corpus's days are those of Eastern Standard Time all year.
    const platform::TimeZone est = platform::timeZoneFromTz("EST5");
    for (std::size_t i = first; i < rows.size(); i += step) {
        const Row& row = rows[i];
        const DayAstronomy day = computeDayAstronomy(row.place, row.date, est);
        const LocalDay span = localDay(row.date, est);
        const DayNumber from = dayNumberOfInstant(span.midnight);
        const DayNumber to = dayNumberOfInstant(span.nextMidnight);
        // The last two lists start empty and are filled from the transits below; the order is that
        // of Kind.
        std::array<std::vector<platform::Instant>, KindCount> ours = {
            day.sunRises, day.sunSets, day.moonRises, day.moonSets, {}, {}};
        // Packed longitudes are degrees and minutes, positive to the west, hence the sign: 7132 is
        // 71.533 degrees west, or about -1.2485 radians east.
        const double east = -degreesFromPacked(row.place.longitude) * Pi / 180.0;
        for (const MoonTransit& transit : moonTransits(from, to, east))
            ours[transit.kind == TransitKind::Upper ? Overhead : Underfoot].push_back(
                instantOfDayNumber(transit.time));
        for (std::size_t k = 0; k < KindCount; ++k)
            compare(row.events[k], secondsAfter(span.midnight, ours[k]), result.tallies[k],
                    row.line, KindNames[k]);
        // The midpoint of the two midnights, local noon, is the moment at which the disk is
        // compared.
        const double lit = moonDisk((from + to) / 2.0).litFraction;
        result.litErrors.push_back(lit - row.lit);
        EXPECT_NEAR(lit, row.lit, LitLimit) << row.line;
    }
}

TEST(ReferenceCorpus, EveryEventWithinAMinuteAndTheLitFraction) {
    const std::vector<Row> rows = readCorpus();
    // Fifteen places over some 10,488 sampled days make about 157,000 rows, so a missing or
    // truncated corpus stops the test here.
    ASSERT_GT(rows.size(), 150000U); // 15 places, every 7th day of 1900-2100
    // The rows in threads of their own, each taking every Threads-th row.
    constexpr std::size_t Threads = 6;
    std::array<RowResult, Threads> parts;
    {
        // The jthreads join when this vector is destroyed at the end of the block, so parts is
        // complete before it is merged. No lock is needed, as each thread writes only its own
        // element.
        std::vector<std::jthread> workers;
        for (std::size_t t = 0; t < Threads; ++t)
            workers.emplace_back([&rows, &parts, t] { checkRows(rows, t, Threads, parts[t]); });
    }
    std::array<Tally, KindCount> tallies;
    std::vector<double> lit_errors;
    for (const RowResult& part : parts) {
        for (std::size_t k = 0; k < KindCount; ++k) {
            Tally& t = tallies[k];
            const Tally& p = part.tallies[k];
            t.errors.insert(t.errors.end(), p.errors.begin(), p.errors.end());
            t.missing += p.missing;
            t.extra += p.extra;
            t.nearMidnight += p.nearMidnight;
        }
        lit_errors.insert(lit_errors.end(), part.litErrors.begin(), part.litErrors.end());
    }

    std::printf("%-15s %7s %7s %7s %6s %13s %10s %10s\n", "kind", "events", "missing", "extra",
                "edge", "median (s)", "|median|", "max |e|");
    for (std::size_t k = 0; k < KindCount; ++k) {
        const Tally& t = tallies[k];
        std::vector<double> magnitudes;
        for (const double e : t.errors)
            magnitudes.push_back(std::fabs(e));
        const double largest =
            magnitudes.empty() ? 0.0 : *std::max_element(magnitudes.begin(), magnitudes.end());
        std::printf("%-15s %7zu %7d %7d %6d %13.1f %10.1f %10.1f\n", KindNames[k], t.errors.size(),
                    t.missing, t.extra, t.nearMidnight, median(t.errors), median(magnitudes),
                    largest);
        SCOPED_TRACE(KindNames[k]);
        // Guards against a pass with hardly anything paired. The bound is below one event per row
        // because the moon can skip a calendar day.
        EXPECT_GT(t.errors.size(), rows.size() * 8 / 10);
        EXPECT_LE(largest, EventLimitSeconds);
        // At most one unmatched midnight event per 200 rows, about 786 for 157,320 rows.
        EXPECT_LE(t.nearMidnight, static_cast<int>(rows.size() / 200));
    }
    std::vector<double> lit_magnitudes;
    for (const double e : lit_errors)
        lit_magnitudes.push_back(std::fabs(e));
    // Each checked row adds exactly one error, so a difference means rows were skipped or done
    // twice.
    ASSERT_EQ(lit_errors.size(), rows.size());
    std::printf("%-15s %7zu %37s %10.5f %10.5f\n", "lit fraction", lit_errors.size(), "",
                median(lit_magnitudes),
                *std::max_element(lit_magnitudes.begin(), lit_magnitudes.end()));
}

} // namespace
} // namespace astronomy
