#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "astronomy/astronomy.h"
#include "date/date.h"
#include "platform/local_time.h"

namespace astronomy {
namespace {

constexpr double Deg = Pi / 180.0;
constexpr double FiftyArcMinutes = 50.0 / 60.0 * Deg;

TEST(RiseSetSiderealTimes, ValuesAndStatuses) {
    struct Case {
        double ra_deg;
        double dec_deg;
        double lat_deg;
        int status;
        double rise_h;
        double set_h;
    };
    // At declination 0 and latitude 43.2, setting 50 arc minutes below the horizon stretches the
    // half arc from 6 h to 6.07621 h, so rising is at 24 - 6.07621 = 17.92379. At latitude 45 a
    // declination of 50 never sinks below 5 degrees up, and -50 never climbs above 5 degrees down.
    constexpr Case cases[] = {
        { 0.0,   0.0, 43.2,     StatusNormal, 17.92379,  6.07621},
        {90.0, 23.44, 43.2,     StatusNormal, 22.31027, 13.68973},
        { 0.0,  50.0, 45.0,  StatusNeverSets,      0.0,      0.0},
        { 0.0, -50.0, 45.0, StatusNeverRises,      0.0,      0.0},
        { 0.0,  10.0, 90.0,  StatusUndefined,      0.0,      0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ra_deg << " " << c.dec_deg << " " << c.lat_deg);
        SiderealCrossings r =
            riseSetSiderealTimes(c.ra_deg * Deg, c.dec_deg * Deg, c.lat_deg * Deg, FiftyArcMinutes);
        EXPECT_EQ(r.status, c.status);
        if (c.status == StatusNormal) {
            EXPECT_NEAR(r.riseLst, c.rise_h, 1e-5);
            EXPECT_NEAR(r.setLst, c.set_h, 1e-5);
        }
    }
}

// Only the sign of the latitude differs between the calls. With right ascension 0 the body rises
// before 24 h and sets after 0 h, so its time up is 24 - rise + set: about 14.8 h north and 9.5 h
// south.
TEST(RiseSetSiderealTimes, LatitudeChangeIsNotHiddenByTheCache) {
    SiderealCrossings north = riseSetSiderealTimes(0.0, 20.0 * Deg, 43.2 * Deg, FiftyArcMinutes);
    SiderealCrossings south = riseSetSiderealTimes(0.0, 20.0 * Deg, -43.2 * Deg, FiftyArcMinutes);
    // North of the equator a northern declination is up longer than half a day; south, shorter.
    EXPECT_GT(24.0 - north.riseLst + north.setLst, 12.0);
    EXPECT_LT(24.0 - south.riseLst + south.setLst, 12.0);
}

// The search over whole days against the body's exact altitude sampled every two minutes:
// every change of sign is found, within the sample step, and every crossing found is one.
struct Site {
    const char* name;
    double latitude_deg;
    double east_longitude_deg;
    int year, month, day; // the first of the days searched
};

int signChangesBetween(CelestialBody body, const HorizonSite& site, DayNumber from, DayNumber to) {
    constexpr double Step = 2.0 / 1440.0;
    int changes = 0;
    bool up = heightAboveAllowance(body, site, from) >= 0.0;
    for (DayNumber t = from + Step; t < to; t += Step) {
        const bool now = heightAboveAllowance(body, site, t) >= 0.0;
        changes += now != up ? 1 : 0;
        up = now;
    }
    return changes;
}

TEST(HorizonCrossings, FindsEveryCrossingOfTheExactAltitude) {
    constexpr Site sites[] = {
        {   "Concord",  43.2, -71.533, 1994, 1,  1},
        { "29 N 81 E",  29.0,    81.0, 2019, 4, 24}, // sunsets near midnight UTC
        {"85 N 140 W",  85.0,  -140.0, 2022, 1,  7}, // the moon up and down far north
        { "67 N 20 E",  67.0,    20.0, 2025, 6,  1}, // the sun grazing the horizon
        {"45 S 150 E", -45.0,   150.0, 2050, 1,  1},
        {  "75 S 0 E", -75.0,     0.0, 2031, 2, 10},
    };
    int total = 0;
    for (const Site& s : sites) {
        const HorizonSite site{s.latitude_deg * Deg, s.east_longitude_deg * Deg};
        for (int k = 0; k < 8; ++k) {
            const DayNumber from = dayNumberFromDate(s.month, s.day + k, s.year);
            for (CelestialBody body : {CelestialBody::Sun, CelestialBody::Moon}) {
                SCOPED_TRACE(testing::Message()
                             << s.name << " day " << k << " body " << static_cast<int>(body));
                const std::vector<HorizonCrossing> found =
                    horizonCrossings(body, site, from, from + 1.0);
                EXPECT_EQ(static_cast<int>(found.size()),
                          signChangesBetween(body, site, from, from + 1.0));
                for (std::size_t i = 0; i < found.size(); ++i) {
                    const DayNumber t = found[i].time;
                    EXPECT_GE(t, from);
                    EXPECT_LT(t, from + 1.0);
                    // Up a few seconds after a rise, down a few seconds before it.
                    const double sign = found[i].kind == CrossingKind::Rise ? 1.0 : -1.0;
                    EXPECT_GT(sign * heightAboveAllowance(body, site, t + 3.0 / 86400.0), 0.0);
                    EXPECT_LT(sign * heightAboveAllowance(body, site, t - 3.0 / 86400.0), 0.0);
                    if (i > 0) {
                        EXPECT_NE(found[i].kind, found[i - 1].kind);
                    }
                }
                total += static_cast<int>(found.size());
            }
        }
    }
    EXPECT_GT(total, 120);
}

TEST(HorizonCrossings, NoneWhileTheBodyStaysUpOrDown) {
    const HorizonSite north{80.0 * Deg, 0.0};
    const DayNumber midsummer = dayNumberFromDate(6, 21.0, 1994);
    const DayNumber midwinter = dayNumberFromDate(12, 21.0, 1994);
    EXPECT_TRUE(horizonCrossings(CelestialBody::Sun, north, midsummer, midsummer + 1.0).empty());
    EXPECT_GT(heightAboveAllowance(CelestialBody::Sun, north, midsummer), 0.0);
    EXPECT_TRUE(horizonCrossings(CelestialBody::Sun, north, midwinter, midwinter + 1.0).empty());
    EXPECT_LT(heightAboveAllowance(CelestialBody::Sun, north, midwinter), 0.0);
    // At the pole itself the altitude is the declination.
    const HorizonSite pole{90.0 * Deg, 0.0};
    EXPECT_TRUE(horizonCrossings(CelestialBody::Sun, pole, midsummer, midsummer + 1.0).empty());
    EXPECT_TRUE(horizonCrossings(CelestialBody::Moon, pole, midsummer, midsummer).empty());
}

TEST(HorizonCrossings, TheMoonsUpperLimbWithStandardRefraction) {
    // 34' + 0.27249 sin p - p: at a parallax of 57' the centre stands 7.5' above the horizon.
    const double p = 57.0 / 60.0 * Deg;
    EXPECT_NEAR(moonAllowance(p) / Deg * 60.0, 34.0 + 0.27249 * std::sin(p) / Deg * 60.0 - 57.0,
                1e-9);
    EXPECT_NEAR(moonAllowance(p) / Deg * 60.0, -7.47, 0.01);
    EXPECT_NEAR(StandardRefraction / Deg * 60.0, 34.0, 1e-9);
    EXPECT_NEAR(SunAllowance / Deg * 60.0, 50.0, 1e-9);
    EXPECT_EQ(bodyPlace(CelestialBody::Sun, 0.0).allowance, SunAllowance - SunHorizontalParallax);
}

// Where the body only grazes the horizon a few arc seconds of its place move the crossings by
// minutes: tests/astronomy/data/grazing_references.tsv holds such crossings from an independent
// ephemeris (see its script). Each window's crossings are all found, each within its bound.
struct GrazingWindow {
    CelestialBody body = CelestialBody::Sun;
    HorizonSite site;
    DayNumber from = 0.0, to = 0.0;
    std::vector<HorizonCrossing> crossings;
};

DayNumber parseUt(const std::string& date, const std::string& clock) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::sscanf(date.c_str(), "%d-%d-%d", &year, &month, &day);
    std::sscanf(clock.c_str(), "%d:%d:%d", &hour, &minute, &second);
    return dayNumberFromDate(month, day + (hour + (minute + second / 60.0) / 60.0) / 24.0, year);
}

std::vector<GrazingWindow> loadGrazingWindows() {
    std::ifstream in(TIDEWICK_TEST_DATA "/data/grazing_references.tsv");
    std::vector<GrazingWindow> windows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string word, date, clock;
        fields >> word;
        if (word == "rise" || word == "set") {
            fields >> date >> clock;
            windows.back().crossings.push_back(
                {parseUt(date, clock), word == "rise" ? CrossingKind::Rise : CrossingKind::Set});
            continue;
        }
        GrazingWindow window;
        window.body = word == "sun" ? CelestialBody::Sun : CelestialBody::Moon;
        double latitude = 0.0, longitude = 0.0;
        std::string from_date, from_clock, to_date, to_clock;
        fields >> latitude >> longitude >> from_date >> from_clock >> to_date >> to_clock;
        window.site = {latitude * Deg, longitude * Deg};
        window.from = parseUt(from_date, from_clock);
        window.to = parseUt(to_date, to_clock);
        windows.push_back(window);
    }
    return windows;
}

TEST(HorizonCrossings, GrazingTheHorizonMatchesAnIndependentEphemeris) {
    // Minutes: the Sun's dip of 7 minutes and the Moon's of half an hour near the pole, where
    // its series stands a few arc seconds off the reference.
    constexpr double SunBound = 0.25;
    constexpr double MoonBound = 1.5;
    const std::vector<GrazingWindow> windows = loadGrazingWindows();
    ASSERT_EQ(windows.size(), 3U);
    for (const GrazingWindow& window : windows) {
        SCOPED_TRACE(testing::Message() << window.site.latitudeRadians / Deg << " "
                                        << window.site.eastLongitude / Deg << " " << window.from);
        ASSERT_FALSE(window.crossings.empty());
        const std::vector<HorizonCrossing> found =
            horizonCrossings(window.body, window.site, window.from, window.to);
        ASSERT_EQ(found.size(), window.crossings.size());
        const double bound = window.body == CelestialBody::Sun ? SunBound : MoonBound;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].kind, window.crossings[i].kind);
            EXPECT_NEAR(found[i].time, window.crossings[i].time, bound / 1440.0);
        }
    }
}

// The Moon at Concord, New Hampshire (43 deg 12 min N, 71 deg 32 min W) on standard time.
TEST(DayAstronomyAtConcord, MoonCanSkipACalendarDay) {
    const PackedPlace concord{4312, 7132, 5};
    const platform::TimeZone eastern = platform::timeZoneFromTz("EST5");
    auto day = [&](int month, int d) {
        return computeDayAstronomy(concord, date::civilDate(1994, month - 1, d), eastern);
    };
    const DayAstronomy jan3 = day(1, 3), jan4 = day(1, 4), jan5 = day(1, 5), jan19 = day(1, 19);
    EXPECT_NEAR(jan3.moonRise, 23.0 + 16.0 / 60.0, 1.0 / 60.0); // 23:16
    EXPECT_EQ(jan4.moonRise, NoRise);
    EXPECT_TRUE(jan4.moonRises.empty());
    EXPECT_NEAR(jan4.moonSet, 10.0 + 49.0 / 60.0, 1.0 / 60.0);   // 10:49
    EXPECT_NEAR(jan5.moonRise, 28.0 / 60.0, 1.0 / 60.0);         // 0:28
    EXPECT_NEAR(jan19.moonRise, 10.0 + 38.0 / 60.0, 1.0 / 60.0); // 10:38
    EXPECT_EQ(jan19.moonSet, NoSet);
    EXPECT_TRUE(jan19.moonSets.empty());
}

} // namespace
} // namespace astronomy
