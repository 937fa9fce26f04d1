/*
 * Checks the sidereal times at which a body crosses the horizon, and the search that reports rise
 * and set in hours of one calendar day at Concord. The fixture fills the place and zone of an
 * AstronomyContext before each test. search() then sets the day number and hands the context to
 * findDayEvents with a fresh state, which receives the results. riseHours and setHours are read
 * only after noRise and noSet are known to be false.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "astronomy/astronomy.h"
#include "date/date.h"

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

// The search at Concord, New Hampshire (43 deg 12 min N, 71 deg 32 min W) on standard time.
class ConcordSearch : public testing::Test {
  protected:
    void SetUp() override {
        context.latitudeRadians = degreesFromPacked(4312) * Deg;
        context.eastLongitude = -degreesFromPacked(7132) * Deg;
        context.zoneHours = 5.0;
    }
    // Searches the calendar day given (its 14:24 UT lies on that day's local noon side).
    EventSearchState search(CelestialBody body, int month, int day) {
        // 0.6 of a day is 14:24 UT, or 9:24 in a zone five hours west, so the UT and local dates
        // agree.
        context.dayNumber = dayNumberFromDate(month, day, 1994) + 0.6;
        EventSearchState state;
        findDayEvents(context, body, state);
        return state;
    }
    AstronomyContext context;
};

// From 23:14 on the 3rd to the next moonrise at 0:26 on the 5th is 25 h 12 min, which leaves the
// 4th without one. A day that lacks just one of the two events does not count as neverCrosses.
TEST_F(ConcordSearch, MoonCanSkipACalendarDay) {
    EventSearchState jan3 = search(CelestialBody::Moon, 1, 3);
    EventSearchState jan4 = search(CelestialBody::Moon, 1, 4);
    EventSearchState jan5 = search(CelestialBody::Moon, 1, 5);
    ASSERT_FALSE(jan3.noRise);
    EXPECT_NEAR(jan3.riseHours, 23.0 + 14.0 / 60.0, 1.0 / 60.0); // 23:14
    EXPECT_TRUE(jan4.noRise);
    ASSERT_FALSE(jan4.noSet);
    EXPECT_NEAR(jan4.setHours, 10.0 + 51.0 / 60.0, 1.0 / 60.0); // 10:51
    ASSERT_FALSE(jan5.noRise);
    EXPECT_NEAR(jan5.riseHours, 26.0 / 60.0, 1.0 / 60.0); // 0:26

    EventSearchState jan19 = search(CelestialBody::Moon, 1, 19);
    ASSERT_FALSE(jan19.noRise);
    EXPECT_NEAR(jan19.riseHours, 10.0 + 36.0 / 60.0, 1.0 / 60.0); // 10:36
    EXPECT_TRUE(jan19.noSet);
    EXPECT_FALSE(jan19.neverCrosses);
}

TEST_F(ConcordSearch, NeverMoreThanFiveEvaluationsPerSearch) {
    int calls = 0;
    context.heartbeat = [&calls] { ++calls; };
    int skipped = 0;
    for (int month = 1; month <= 12; ++month) {
        // daysInMonth counts months from 0, while search takes them from 1.
        for (int day = 1; day <= date::daysInMonth(month - 1, 1994); ++day) {
            for (CelestialBody body : {CelestialBody::Sun, CelestialBody::Moon}) {
                SCOPED_TRACE(testing::Message() << month << "/" << day);
                calls = 0;
                EventSearchState s = search(body, month, day);
                // Two heartbeats per iteration; at most five iterations in each of two searches,
                // and a found event needs at least two.
                EXPECT_EQ(calls % 2, 0);
                EXPECT_LE(calls, 2 * 2 * 5);
                // A missed event must use up all five iterations, 10 heartbeats, and a found one
                // at least two, 4 heartbeats. A day with a rise but no set therefore shows at
                // least 14.
                EXPECT_GE(calls, (s.noRise ? 10 : 4) + (s.noSet ? 10 : 4));
                EXPECT_FALSE(s.neverCrosses);
                if (body == CelestialBody::Sun) {
                    EXPECT_FALSE(s.noRise);
                    EXPECT_FALSE(s.noSet);
                } else {
                    skipped += (s.noRise ? 1 : 0) + (s.noSet ? 1 : 0);
                }
                if (!s.noRise) {
                    EXPECT_GT(s.riseHours, 0.0);
                    EXPECT_LT(s.riseHours, 24.0);
                }
                if (!s.noSet) {
                    EXPECT_GT(s.setHours, 0.0);
                    EXPECT_LT(s.setHours, 24.0);
                }
            }
        }
    }
    // The lambda refers to the local variable calls, and context outlives this function, so the
    // lambda is removed first.
    context.heartbeat = nullptr;
    // About one skipped moonrise and one skipped moonset a month.
    EXPECT_GE(skipped, 20);
    EXPECT_LE(skipped, 28);
}

TEST_F(ConcordSearch, BodyAboveTheHorizonAllDay) {
    context.latitudeRadians = 80.0 * Deg; // beyond the places' range: midnight sun in June
    // The Sun's declination is then about 23.4 degrees, so at latitude 80 its lowest point is
    // still some 13 degrees up.
    EventSearchState s = search(CelestialBody::Sun, 6, 21);
    EXPECT_TRUE(s.neverCrosses);
    EXPECT_EQ(s.status, StatusNeverSets);
    EXPECT_TRUE(s.noRise);
    EXPECT_TRUE(s.noSet);
}

} // namespace
} // namespace astronomy
