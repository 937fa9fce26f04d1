/*
 * Compares the Moon's transits, lit fraction and phases with rows read from a reference file, and
 * the gridded Moon with the exact one. Tests that need references load the rows afresh and pick
 * them by kind. Times are UT day numbers, so differences are scaled by 1440 to minutes or by 86400
 * to seconds. The grid tests call the same functions with and without a MoonGrid argument and
 * compare the results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "astronomy/astronomy.h"

namespace astronomy {
namespace {

// Concord, NH: 43 deg 12 min N, 71 deg 32 min W.
const double ConcordEast = -degreesFromPacked(7132) * Pi / 180.0;

struct Reference {
    std::string kind;
    DayNumber time = 0.0;
    double value = 0.0;
};

// The clock becomes a fraction of the day: 06:00:00 on the 3rd is passed as day 3.25. The numbers
// start at zero, so a clock without seconds counts as the full minute.
DayNumber parseUt(const std::string& date, const std::string& clock) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::sscanf(date.c_str(), "%d-%d-%d", &year, &month, &day);
    std::sscanf(clock.c_str(), "%d:%d:%d", &hour, &minute, &second);
    return dayNumberFromDate(month, day + (hour + (minute + second / 60.0) / 60.0) / 24.0, year);
}

// tests/astronomy/data/moon_references.tsv, from an independent ephemeris (see its script).
std::vector<Reference> loadReferences() {
    // The macro must be a string literal, since it is joined to the path at compile time. If the
    // file cannot be opened, the loop below reads nothing and the result is empty.
    std::ifstream in(TIDEWICK_TEST_DATA "/data/moon_references.tsv");
    std::vector<Reference> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Reference row;
        std::string date, clock;
        // Fields are split at white space, and a row without a fourth field leaves value at 0.
        fields >> row.kind >> date >> clock >> row.value;
        row.time = parseUt(date, clock);
        rows.push_back(row);
    }
    return rows;
}

struct Month {
    DayNumber from;
    DayNumber to;
};
// The order matters: other tests take element 0 as June 2026 and element 1 as January 1994. The
// end of each span is the first moment of the next month and does not belong to it.
const Month Months[] = {
    {dayNumberFromDate(6, 1.0, 2026), dayNumberFromDate(7, 1.0, 2026)},
    {dayNumberFromDate(1, 1.0, 1994), dayNumberFromDate(2, 1.0, 1994)},
};

TEST(MoonTransits, MatchAnIndependentEphemerisWithinAMinute) {
    std::vector<Reference> references = loadReferences();
    ASSERT_GT(references.size(), 100U);
    double worst_min = 0.0, sum_sq = 0.0;
    int count = 0;
    for (const Month& month : Months) {
        std::vector<MoonTransit> transits = moonTransits(month.from, month.to, ConcordEast);
        std::vector<Reference> expected;
        for (const Reference& r : references)
            if ((r.kind == "upper" || r.kind == "lower") && r.time >= month.from &&
                r.time < month.to)
                expected.push_back(r);
        // The two lists are compared by position, so the references must be in time order, and the
        // sizes must agree before the loop indexes both.
        std::sort(expected.begin(), expected.end(),
                  [](const Reference& a, const Reference& b) { return a.time < b.time; });
        ASSERT_EQ(transits.size(), expected.size());
        for (std::size_t i = 0; i < transits.size(); ++i) {
            SCOPED_TRACE(testing::Message() << expected[i].kind << " " << expected[i].time);
            EXPECT_EQ(transits[i].kind,
                      expected[i].kind == "upper" ? TransitKind::Upper : TransitKind::Lower);
            double error_min = std::fabs(transits[i].time - expected[i].time) * 1440.0;
            EXPECT_LT(error_min, 1.0);
            worst_min = std::max(worst_min, error_min);
            sum_sq += error_min * error_min;
            ++count;
        }
    }
    std::printf("transits: %d, max error %.3f min, rms %.3f min\n", count, worst_min,
                std::sqrt(sum_sq / count));
}

TEST(MoonTransits, AlternateAndSkipACalendarDayAboutMonthly) {
    // 24 h 50 min apart on average: a month of 30 days holds 29 of each kind, never two in a
    // row of the same kind.
    const Month& june = Months[0];
    std::vector<MoonTransit> transits = moonTransits(june.from, june.to, ConcordEast);
    for (std::size_t i = 1; i < transits.size(); ++i) {
        EXPECT_NE(transits[i].kind, transits[i - 1].kind);
        double gap_h = (transits[i].time - transits[i - 1].time) * 24.0;
        // An upper transit and the next lower one are half a lunar day apart, about 12 h 25 min;
        // the limits leave roughly an hour on either side.
        EXPECT_GT(gap_h, 11.5);
        EXPECT_LT(gap_h, 13.5);
    }
    // The key is the number of whole days since the start of June, and an entry appears only when
    // an upper transit falls on that day. The size of the map is thus the number of days that have
    // one.
    std::map<int, int> upper_per_day;
    for (const MoonTransit& t : transits)
        if (t.kind == TransitKind::Upper)
            ++upper_per_day[static_cast<int>(std::floor(t.time - june.from))];
    EXPECT_EQ(upper_per_day.size(), 29U); // one UT day of June 2026 has no upper transit
}

TEST(MoonLitFraction, MatchesAnIndependentEphemeris) {
    double worst = 0.0;
    for (const Reference& r : loadReferences()) {
        if (r.kind != "lit")
            continue;
        SCOPED_TRACE(r.time);
        double lit = moonLitFraction(r.time);
        EXPECT_NEAR(lit, r.value, 0.003);
        worst = std::max(worst, std::fabs(lit - r.value));
    }
    std::printf("lit fraction: max error %.4f\n", worst);
}

TEST(MoonPhase, PrincipalPhasesFallOnTheDayOfTheirInstant) {
    const std::map<std::string, MoonPhase> principal = {
        {  "new",          MoonPhase::New},
        {"first", MoonPhase::FirstQuarter},
        { "full",         MoonPhase::Full},
        { "last",  MoonPhase::LastQuarter},
    };
    int checked = 0;
    for (const Reference& r : loadReferences()) {
        auto it = principal.find(r.kind);
        if (it == principal.end())
            continue;
        SCOPED_TRACE(r.kind + " " + std::to_string(r.time));
        // Midnights end in .5, so shifting by half a day around the floor finds the start of the
        // UT day: 34333.9 becomes floor(34333.4) + 0.5 = 34333.5.
        DayNumber midnight = std::floor(r.time - 0.5) + 0.5;
        EXPECT_EQ(moonPhaseOfSpan(midnight, midnight + 1.0), it->second);
        // The days before and after are the crescent or gibbous on either side.
        auto before = static_cast<int>(moonPhaseOfSpan(midnight - 1.0, midnight));
        auto after = static_cast<int>(moonPhaseOfSpan(midnight + 1.0, midnight + 2.0));
        // Adding 7 modulo 8 steps back one place in the cycle of eight phases, so 0 goes to 7 and
        // not to -1. The step forward below needs no modulo as long as no principal phase has the
        // value 7.
        EXPECT_EQ(before, (static_cast<int>(it->second) + 7) % 8);
        EXPECT_EQ(after, static_cast<int>(it->second) + 1);
        ++checked;
    }
    // Rows of other kinds are skipped, so without this count a file with no phase rows would pass.
    EXPECT_EQ(checked, 8);
    EXPECT_EQ(moonPhaseName(MoonPhase::WaxingGibbous), "waxing gibbous");
    EXPECT_EQ(moonPhaseName(MoonPhase::LastQuarter), "last quarter");
}

// The grid stands in for the Moon's exact place across a run of days: its transits, lit
// fraction, elongation and phases must agree with the exact ones, over whole years.
TEST(MoonGrid, AgreesWithTheExactMoonAcrossAYear) {
    for (int year : {1994, 2026, 2100}) {
        SCOPED_TRACE(year);
        // The extra 0.2 day starts the range at 4:48 UT, so the one-day spans checked below begin
        // at that hour too.
        const DayNumber from = dayNumberFromDate(1, 1.0, year) + 0.2;
        const DayNumber to = from + 366.0;
        const MoonGrid grid = moonGrid(from, to);
        const std::vector<MoonTransit> exact = moonTransits(from, to, ConcordEast);
        const std::vector<MoonTransit> gridded = moonTransits(grid, from, to, ConcordEast);
        ASSERT_EQ(gridded.size(), exact.size());
        double worst_s = 0.0;
        for (std::size_t i = 0; i < exact.size(); ++i) {
            EXPECT_EQ(gridded[i].kind, exact[i].kind);
            worst_s = std::max(worst_s, std::fabs(gridded[i].time - exact[i].time) * 86400.0);
        }
        EXPECT_LT(worst_s, 1.0);
        double worst_lit = 0.0, worst_elongation = 0.0;
        // A day is not a whole number of 0.29 steps, so the samples fall at changing hours.
        for (DayNumber d = from; d <= to; d += 0.29) {
            const MoonDisk a = moonDisk(d);
            const MoonDisk b = moonDisk(grid, d);
            worst_lit = std::max(worst_lit, std::fabs(a.litFraction - b.litFraction));
            // Elongations on either side of new moon can differ by nearly a full turn; the
            // remainder reduces that to the small real difference.
            worst_elongation = std::max(
                worst_elongation,
                std::fabs(std::remainder(a.elongationLongitude - b.elongationLongitude, TwoPi)));
        }
        EXPECT_LT(worst_lit, 1.0e-4);
        EXPECT_LT(worst_elongation, 1.0e-5);
        // The gridded phase is worked out from the elongations at the start, middle and end of the
        // span, and must match the one found without the grid.
        for (DayNumber midnight = from; midnight + 1.0 <= to; midnight += 1.0)
            EXPECT_EQ(moonPhaseFromElongations(moonDisk(grid, midnight).elongationLongitude,
                                               moonDisk(grid, midnight + 0.5).elongationLongitude,
                                               moonDisk(grid, midnight + 1.0).elongationLongitude),
                      moonPhaseOfSpan(midnight, midnight + 1.0))
                << midnight;
        std::printf("grid %d: transits within %.3f s, lit %.2g, elongation %.2g rad\n", year,
                    worst_s, worst_lit, worst_elongation);
    }
}

TEST(MoonGrid, IsExactOutsideItsRangeAndMatchesTheReferenceTransits) {
    const MoonGrid grid = moonGrid(Months[0].from, Months[0].to);
    // These days lie outside the grid, two days before and after it and in another year, so the
    // results must equal the exact ones to the last bit.
    for (DayNumber d : {Months[0].from - 2.0, Months[0].to + 2.0, Months[1].from}) {
        EXPECT_EQ(moonDisk(grid, d).litFraction, moonDisk(d).litFraction);
        EXPECT_EQ(moonHourAngle(grid, d, ConcordEast), moonHourAngle(d, ConcordEast));
    }
    // A default-built grid must still yield as many transits as the exact calculation.
    EXPECT_EQ(moonTransits(MoonGrid{}, Months[1].from, Months[1].to, ConcordEast).size(),
              moonTransits(Months[1].from, Months[1].to, ConcordEast).size());
    std::vector<Reference> references = loadReferences();
    const std::vector<MoonTransit> transits =
        moonTransits(grid, Months[0].from, Months[0].to, ConcordEast);
    std::vector<Reference> expected;
    for (const Reference& r : references)
        if ((r.kind == "upper" || r.kind == "lower") && r.time >= Months[0].from &&
            r.time < Months[0].to)
            expected.push_back(r);
    std::sort(expected.begin(), expected.end(),
              [](const Reference& a, const Reference& b) { return a.time < b.time; });
    ASSERT_EQ(transits.size(), expected.size());
    for (std::size_t i = 0; i < transits.size(); ++i)
        EXPECT_LT(std::fabs(transits[i].time - expected[i].time) * 1440.0, 1.0);
}

} // namespace
} // namespace astronomy
