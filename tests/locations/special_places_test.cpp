#include "headless_ui.h"

#include <string>
#include <vector>

namespace {

using namespace testing_ui;
namespace scan = terminal::scan;

TEST(AddMinutes, CarryAndBorrow) {
    struct Row {
        int coordinate;
        int sign;
        double minutes;
        int expected;
    };
    constexpr Row rows[] = {
        {4305, -1,      9, 4256}, // borrows across the degree
        {4355, +1,      9, 4404}, // carries
        {4312, +1, 86.887, 4439}, // 87 minutes: a degree and 27
        {4359, +1,    0.5, 4400}, // half a minute rounds up and carries
        {4305, -1,    5.4, 4300},
        {7113, -1,      0, 7113},
        {4248, -1,    130, 4038}, // two degrees and ten minutes
        {4356, +1,     50, 4446}, // the minutes' sum passes 99
        {7159, +1,     59, 7258},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.coordinate);
        auto value = static_cast<std::int16_t>(row.coordinate);
        locations::addMinutes(value, row.sign, row.minutes);
        EXPECT_EQ(value, row.expected);
    }
}

class Editor : public HeadlessUi {
  protected:
    void edit() { locations::editSpecialPlaces(redraw()); }
    static const locations::SpecialPlace& slot(int i) {
        return locations::specialPlaces().slots[static_cast<std::size_t>(i)];
    }
    static std::vector<std::string> names() {
        std::vector<std::string> list;
        for (int i = 0; i < locations::specialPlaces().count; ++i)
            list.emplace_back(slot(i).name.data());
        return list;
    }
    // One place by miles from the current location: name, distances and directions.
    static void scriptMiles(const std::string& name, int north, char ns, int west, char ew) {
        terminal::scriptText(name + "\r" + "y" + std::to_string(north) + "\r" + ns +
                             std::to_string(west) + "\r" + ew);
    }
};

TEST_F(Editor, MilesFromTheCurrentPlace) {
    struct Row {
        const char* from;
        int northSouth;
        char ns;
        int eastWest;
        char ew;
        int latitude, longitude;
    };
    constexpr Row rows[] = {
        {       "Concord",  10, 'N',  5, 'W', 4321, 7138},
        {".   Portsmouth",  20, 's', 10, 'e', 4248, 7033}, // latitude borrows
        {         "Alton",   0, 'N',  0, 'E', 4327, 7113}, // 0 miles: the place itself
        {         "Keene", 127, 'N',  0, 'W', 4446, 7217}, // 110 minutes: 42°56' + 1°50'
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from);
        locations::specialPlaces() = {};
        select(row.from);
        terminal::scriptText("a");
        scriptMiles("Camp", row.northSouth, row.ns, row.eastWest, row.ew);
        terminal::scriptText("nq"); // no other place; quit
        edit();
        ASSERT_EQ(locations::specialPlaces().count, 1);
        EXPECT_STREQ(slot(0).name.data(), "Camp");
        EXPECT_EQ(slot(0).latitude, row.latitude);
        EXPECT_EQ(slot(0).longitude, row.longitude);
        EXPECT_EQ(slot(0).timeZone, 5);
        EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
    }
}

TEST_F(Editor, TheQuestionsOnScreen) {
    select(".   Dover Point");
    terminal::scriptText("aCamp\r\r");
    ASSERT_TRUE(waitsForInput([&] { edit(); }));
    EXPECT_TRUE(screenShows("Camp is 0   miles N/S of Dover Point")); // 0: the default
    const auto& w = *textui::findWindow(textui::topWindow());
    EXPECT_EQ(cellAt(w.top + 1, w.left + 1 + 4 + 15).attr, 0x6F); // the direction letters
    abandonDialogue();

    terminal::scriptText("aCamp\r");
    ASSERT_TRUE(waitsForInput([&] { edit(); }));
    EXPECT_TRUE(screenShows("Will input be in miles from Dover Point [Y/n]?"));
    abandonDialogue();

    // The longest new name from the longest place name: the line stays whole, the place name
    // cut to what fits before the frame.
    select("Gasport Hrb,Isle Shoals");
    terminal::scriptText("aTwenty Characters Ok\r\r");
    ASSERT_TRUE(waitsForInput([&] { edit(); }));
    EXPECT_TRUE(screenShows("│ Twenty Characters Ok is 0   miles N/S of Gasport Hrb,Isle │"));
    abandonDialogue();
}

// At the direction letters the dialogue's bottom frame says which keys it waits for; the
// answer takes the words away again.
TEST_F(Editor, TheDirectionLettersSayWhichKeysTheyWaitFor) {
    select(".   Dover Point");
    terminal::scriptText("aCamp\r\r");
    ASSERT_TRUE(waitsForInput([&] { edit(); }));
    EXPECT_FALSE(screenShows("Press N or S")) << "not while the distance is typed";
    abandonDialogue();

    terminal::scriptText("aCamp\r\r\r");
    ASSERT_TRUE(waitsForInput([&] { edit(); }));
    EXPECT_TRUE(screenShows(" Press N or S "));
    abandonDialogue();

    terminal::scriptText("aCamp\r\r\rn\r");
    ASSERT_TRUE(waitsForInput([&] { edit(); }));
    EXPECT_FALSE(screenShows("Press N or S"));
    EXPECT_TRUE(screenShows(" Press E or W "));
    abandonDialogue();
}

TEST_F(Editor, OutOfStateIsNotAdded) {
    select("Pittsburg"); // 4503: 100 miles north is 4630
    terminal::scriptText("a");
    scriptMiles("Far", 100, 'N', 0, 'W');
    ASSERT_TRUE(waitsForInput([&] { edit(); }));
    EXPECT_TRUE(screenShows("Sorry, That's too far out of state."));
    abandonDialogue();

    locations::specialPlaces() = {};
    terminal::scriptText("a");
    scriptMiles("Far", 100, 'N', 0, 'W');
    terminal::scriptText("xq"); // the key after the message; then quit
    edit();
    EXPECT_EQ(locations::specialPlaces().count, 0);
    EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
}

TEST_F(Editor, DegreesPath) {
    // Enter at every question: zone 5, 44°30', 71°30'; the name stays the twenty dots.
    terminal::scriptText("a\rn\r\r\r\r\r"
                         "n"
                         "q");
    edit();
    ASSERT_EQ(locations::specialPlaces().count, 1);
    EXPECT_STREQ(slot(0).name.data(), "....................");
    EXPECT_EQ(slot(0).timeZone, 5);
    EXPECT_EQ(slot(0).latitude, 4430);
    EXPECT_EQ(slot(0).longitude, 7130);

    // 46°30' is refused; 46°00' in zone 7 is taken.
    locations::specialPlaces() = {};
    terminal::scriptText("aNorth\rn\r46\r30\r\r\r"
                         "x"
                         "q");
    edit();
    EXPECT_EQ(locations::specialPlaces().count, 0);
    terminal::scriptText("aNorth\rn7\r46\r0\r73\r0\r"
                         "n"
                         "q");
    edit();
    ASSERT_EQ(locations::specialPlaces().count, 1);
    EXPECT_EQ(slot(0).latitude, 4600);
    EXPECT_EQ(slot(0).longitude, 7300);
    EXPECT_EQ(slot(0).timeZone, 7);
    EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
}

TEST_F(Editor, EscAbandonsAndLeavingNeedsA) {
    terminal::scriptText("x"); // anything but A leaves an empty editor at once
    edit();
    terminal::scriptText("aCamp\x1b"
                         "q"); // Esc in the name
    edit();
    terminal::scriptText("aCamp\r\r5\r\x1b"
                         "q"); // Esc at the direction letters
    edit();
    terminal::scriptText("aCamp\r\r\x1b"
                         "q"); // Esc in the distance
    edit();
    terminal::scriptText("aCamp\rn6\r\x1b"
                         "q"); // Esc in a degrees field
    edit();
    EXPECT_EQ(locations::specialPlaces().count, 0);
    EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
}

TEST_F(Editor, TwentyFirstPlaceEndsTheAddDialogue) {
    for (int i = 0; i < locations::MaxSpecialPlaces - 1; ++i)
        addSpecial(("Place " + std::to_string(i)).c_str(), 4300 + i, 7100);
    // The 21st is added without "Care to add another?"; 'A' then gives the limit message.
    terminal::scriptText("aLast\rn\r\r\r\r\r"
                         "a"
                         "x"
                         "q");
    edit();
    EXPECT_EQ(locations::specialPlaces().count, locations::MaxSpecialPlaces);
    EXPECT_STREQ(slot(20).name.data(), "Last");
    EXPECT_EQ(terminal::scriptedItemsLeft(), 0);

    terminal::scriptText("a");
    ASSERT_TRUE(waitsForInput([&] { edit(); }));
    EXPECT_TRUE(screenShows("Sorry, selections are limited to 21 maximum."));
    abandonDialogue();
}

TEST_F(Editor, RemovalKeepsTheOrder) {
    for (const char* name : {"First", "Second", "Third", "Fourth", "Fifth"})
        addSpecial(name, 4300, 7100);
    terminal::scriptText("db"
                         "n"
                         "q");
    edit();
    EXPECT_EQ(names(), (std::vector<std::string>{"First", "Third", "Fourth", "Fifth"}));
    terminal::scriptText("dd"
                         "y"
                         "a"
                         "n"
                         "q"); // the fourth item (Fifth), then the first
    edit();
    EXPECT_EQ(names(), (std::vector<std::string>{"Third", "Fourth"}));
    EXPECT_EQ(terminal::scriptedItemsLeft(), 0);

    // Removing the only place closes the list; 'D' then has nothing to remove.
    locations::specialPlaces() = {};
    addSpecial("Only", 4300, 7100);
    terminal::scriptText("da"
                         "d");
    ASSERT_TRUE(waitsForInput([&] { edit(); }));
    EXPECT_TRUE(screenShows("Sorry, there are no places to be removed!"));
    EXPECT_EQ(locations::specialPlaces().count, 0);
    abandonDialogue();
}

TEST_F(Editor, CurrentLocationFollowsARemoval) {
    for (const char* name : {"First", "Second", "Third", "Fourth"})
        addSpecial(name, 4300, 7100);
    locations::specialPlaces().slots[2].latitude = 4333;
    const int special = static_cast<int>(locations::builtInDatabase().regions[0].areas.size());
    select(0, special, 2); // "Third"
    const auto& location = locations::currentLocation();

    terminal::scriptText("da"
                         "n"
                         "q"); // a place before it: it moves down a slot
    edit();
    EXPECT_EQ(location.placeIndex, 1);
    EXPECT_STREQ(location.placeName, "Third");
    EXPECT_EQ(location.latitude, 4333);
    EXPECT_EQ(statusRedraws, 1);

    terminal::scriptText("db"
                         "n"
                         "q"); // the place itself: the next one takes its slot
    edit();
    EXPECT_EQ(location.placeIndex, 1);
    EXPECT_STREQ(location.placeName, "Fourth");
    EXPECT_EQ(location.latitude, 4300);
    EXPECT_EQ(statusRedraws, 2);

    terminal::scriptText("db"
                         "n"
                         "q"); // the last one, current: back to the first database place
    edit();
    EXPECT_EQ(location.regionIndex, 0);
    EXPECT_EQ(location.areaIndex, 0);
    EXPECT_STREQ(location.placeName, "Allens Mills");
    EXPECT_EQ(statusRedraws, 3);

    terminal::scriptText("da"
                         "q"); // not the current place: nothing follows
    edit();
    EXPECT_STREQ(location.placeName, "Allens Mills");
    EXPECT_EQ(statusRedraws, 3);
    EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
}

TEST_F(Editor, RefusedNamesAndExtendedKeys) {
    // A name beginning with '#' or '-' is refused with a message and asked again, also after
    // blanks (the profile would drop them and read a heading back).
    // A blank name is refused as well: it would be read back as no name at all.
    struct Refused {
        const char* typed;
        const char* message;
    };
    for (const Refused& refused : {
             Refused{  "#Camp", "A name may not begin with '#' or '-'."},
             Refused{"  -Camp", "A name may not begin with '#' or '-'."},
             Refused{    "   ",              "A name may not be blank."},
             Refused{     "\b",              "A name may not be blank."}
    }) {
        SCOPED_TRACE(refused.typed);
        terminal::scriptText(std::string("a") + refused.typed + "\r");
        ASSERT_TRUE(waitsForInput([&] { edit(); }));
        EXPECT_TRUE(screenShows(refused.message));
        abandonDialogue();
    }

    terminal::scriptText("a#Camp\r"
                         "x");
    terminal::scriptExtended(scan::Del); // first key: keeps "#Camp"; Del drops the '#'
    terminal::scriptText("\rn\r\r\r\r\r"
                         "n");
    // PgDn has the code of 'Q' and Down that of 'P': neither is an answer.
    terminal::scriptExtended(scan::PgDn);
    terminal::scriptExtended(scan::Down);
    terminal::scriptText("q");
    edit();
    ASSERT_EQ(locations::specialPlaces().count, 1);
    EXPECT_STREQ(slot(0).name.data(), "Camp");
    EXPECT_EQ(terminal::scriptedItemsLeft(), 0);

    // An extended key at the direction letters is ignored too ('N' is the code of keypad +).
    locations::specialPlaces() = {};
    select("Concord");
    terminal::scriptText("aCamp\r\r10\r");
    terminal::scriptExtended(78);
    terminal::scriptText("N5\rW"
                         "n"
                         "q");
    edit();
    ASSERT_EQ(locations::specialPlaces().count, 1);
    EXPECT_EQ(slot(0).latitude, 4321);
    EXPECT_EQ(slot(0).longitude, 7138);
}

} // namespace
