/*
 * Checks the search that finds places by how their names sound, from the code of a single word up
 * to the dialogue on the screen. The SoundCode tests cover the code and its comparison with stored
 * names, the SearchMatches tests the list built from a whole database, and the Search tests the
 * dialogue driven by scripted keys. Expectations about order and the list limit rest on the small
 * database behind fixture(), so adding or moving a name there can change several results at once.
 */
#include "headless_ui.h"

#include <array>
#include <string>
#include <vector>

namespace {

using namespace testing_ui;
using locations::Area;
using locations::Place;
using locations::Region;

// A small database holding the search examples' names in their order: four L-names without
// 'e' second among the first eight, "Lebanon" last before "Lyndeborough" and "Lakeside", and
// 19 L-names from there on (27 in all); the coastal group is the built-in one.
constexpr std::array<Place, 3> BelknapIN{
    {{"Laconia", 4332, 7128}, {"Leavitt Park", 4330, 7130}, {"Lochmere", 4328, 7132}}
};
constexpr std::array<Place, 2> CarrollIN{
    {{"Lees Mill", 4350, 7120}, {"Lovell Lake", 4352, 7105}}
};
// "Lyman" is the fourth L-name without 'e' second, after "Laconia", "Lochmere" and "Lovell Lake".
// Dropping these four from the 27 leaves exactly 23, so the pass for "Lee" ends here.
constexpr std::array<Place, 2> CheshireLP{
    {{"Leominster Corner", 4250, 7210}, {"Lyman", 4415, 7155}}
};
constexpr std::array<Place, 2> GraftonHM{
    {{"Hanover", 4342, 7217}, {"Lebanon", 4338, 7215}}
};
constexpr std::array<Place, 1> HillsboroughLN{{{"Lyndeborough", 4254, 7146}}};
// Both names code to C526, because the code is full before "Heights" is reached; a search for
// "Concord" therefore lists both, in this order.
constexpr std::array<Place, 2> MerrimackAC{
    {{"Concord", 4312, 7132}, {"Concord Heights", 4314, 7133}}
};
constexpr std::array<Place, 9> RockinghamLN{
    {{"Lakeside", 4257, 7108},
     {"Lake Massasecum", 4315, 7151},
     {"Lancaster", 4429, 7134},
     {"Landaff", 4409, 7153},
     {"Langdon", 4310, 7219},
     {"Lempster", 4314, 7212},
     {"Lincoln", 4403, 7140},
     {"Lisbon", 4413, 7154},
     {"Litchfield", 4248, 7127}}
};
constexpr std::array<Place, 2> RockinghamPR{
    {{"Portsmouth", 4304, 7046}, {"Portsmouth Plains", 4303, 7048}}
};
// "Lyndeborough Ctr" has to stay the last L-name, since the test for "Lee" expects it at the end
// of the list.
constexpr std::array<Place, 9> SullivanFN{
    {{"Littleton", 4418, 7146},
     {"Livermore", 4402, 7123},
     {"Loudon", 4317, 7128},
     {"Lower Bartlett", 4405, 7110},
     {"Lower Gilmanton", 4324, 7124},
     {"Lower Shaker Vlg", 4338, 7210},
     {"Lyme", 4348, 7209},
     {"Lyme Center", 4348, 7207},
     {"Lyndeborough Ctr", 4253, 7147}}
};

constexpr std::array<Area, 3> Region0{
    {{"Belknap I-N", BelknapIN, 5},
     {"Carroll I-N", CarrollIN, 5},
     {"Cheshire L-P", CheshireLP, 5}}
};
constexpr std::array<Area, 3> Region1{
    {{"Grafton H-M", GraftonHM, 5},
     {"Hillsborough L-N", HillsboroughLN, 5},
     {"Merrimack A-C", MerrimackAC, 5}}
};
constexpr std::array<Area, 3> Region2{
    {{"Rockingham L-N", RockinghamLN, 5},
     {"Rockingham P-R", RockinghamPR, 5},
     {"Sullivan F-N", SullivanFN, 5}}
};
// The picker tests show the built-in database with three regions too, the coastal group following
// as index 3. Keep the count equal: a coastal place chosen from the fixture is later checked
// against the built-in database by its indices.
constexpr std::array<Region, 3> Regions{
    {{"Belknap - Coos", Region0},
     {"Grafton - Merrimack", Region1},
     {"Rockingham - Sullivan", Region2}}
};

// The static is built on the first call, so builtInDatabase() is not called during static
// initialisation, and the returned reference stays valid for the tests that follow.
const locations::LocationDatabase& fixture() {
    static const locations::LocationDatabase database{"Fixture",
                                                      Regions,
                                                      locations::builtInDatabase().coastalAreas,
                                                      locations::builtInDatabase().stateBounds,
                                                      {},
                                                      {}};
    return database;
}

// Keeps the order of the matches, so comparing the result checks order as well as content. A
// heading still carries its '#' in these texts; it is missing only on the screen.
std::vector<std::string> itemTexts(const locations::SearchMatches& found) {
    std::vector<std::string> items;
    for (const auto& match : found.matches)
        items.push_back(locations::searchItemText(match));
    return items;
}

TEST(SoundCode, ClassicExamples) {
    struct Row {
        const char* text;
        const char* code;
    };
    // The first letter is kept in upper case and up to three digits follow, padded with zeros.
    // "Concord" gives n=5, c=2, r=6 and is full before the d. In "Ashcraft" both S and C yield a
    // 2, while the second L of "Lloyd" adds nothing. A leading blank counts as the first
    // character, which makes the C of " Concord" a digit.
    constexpr Row rows[] = {
        {                       "Concord", "C526"},
        {                       "concord", "C526"},
        {                    "Portsmouth", "P632"},
        {                           "Lee", "L000"},
        {                       "Pfister", "P236"}, // F after P is the same class
        {                         "Smith", "S530"},
        {                      "Ashcraft", "A226"}, // H does not join S and C
        {                         "Lloyd", "L300"},
        {                      " Concord", " 252"},
        {                              "", "?000"},
        {"Thirty characters exactly here", "T632"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(locations::soundCode(row.text), row.code);
    }
    // The longest text accepted is 30 characters, the length of the last row above; this one has
    // 31 and yields an empty code, unlike the empty text, which yields "?000".
    EXPECT_EQ(locations::soundCode("Thirty-one characters, too long"), "");
}

TEST(SoundCode, TypedCodeIsAPrefix) {
    struct Row {
        const char* stored;
        const char* typed;
        bool matches;
    };
    // Padding zeros of the typed code do not take part: "Lee" is L000 and compares as plain L, so
    // "Laconia" fits. "Sanborn" begins S51 and so fails against S53. "Portsmith" and "Portsmouth"
    // both give P632.
    constexpr Row rows[] = {
        {"#Portsmouth Harbor ...", "Portsmouth",  true}, // the '#' is skipped
        {        ".   Portsmouth", "Portsmouth",  true},
        {              "Sandwich",      "Smith",  true}, // S532 begins S53
        {               "Sanborn",      "Smith", false},
        {          "Leavitt Park",        "Lee",  true},
        {               "Laconia",        "lee",  true},
        {                 "Keene",        "Lee", false},
        {     "Portsmouth Plains",  "Portsmith",  true},
        {                  "1234",        "Lee", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.stored) + " / " + row.typed);
        // Stored names go in raw, so skipping '#', dots and blanks is up to nameMatches; soundCode
        // would keep a leading blank as the first letter.
        EXPECT_EQ(locations::nameMatches(row.stored, locations::soundCode(row.typed)), row.matches);
    }
}

TEST(SearchMatches, ExamplesOnTheFixture) {
    EXPECT_EQ(
        itemTexts(locations::findMatches(fixture(), "Concord")),
        (std::vector<std::string>{"Concord, Merrimack A-C", "Concord Heights, Merrimack A-C"}));
    EXPECT_EQ(itemTexts(locations::findMatches(fixture(), "Portsmouth")),
              (std::vector<std::string>{
                  "Portsmouth, Rockingham P-R", "Portsmouth Plains, Rockingham P-R",
                  "#Portsmouth Harbor ..., Coastal Area", "Portsmouth, Coastal Area"}));
    EXPECT_TRUE(locations::findMatches(fixture(), "Pfister").matches.empty());

    // The pass at the second letter drops names without 'e' there, in database order, and stops
    // the moment 23 are left: nothing is cut from the front.
    const auto lee = locations::findMatches(fixture(), "Lee");
    const auto items = itemTexts(lee);
    ASSERT_EQ(items.size(), static_cast<std::size_t>(locations::MaxListItems));
    // The flag tells only of a cut at the front of the list; names removed by the letter pass do
    // not set it.
    EXPECT_FALSE(lee.droppedFromFront);
    // Six items reach just past the stopping point: "Lyndeborough" and "Lakeside" have no 'e'
    // second, yet stay because the limit was already met.
    const std::vector<std::string> first(items.begin(), items.begin() + 6);
    EXPECT_EQ(first, (std::vector<std::string>{
                         "Leavitt Park, Belknap I-N", "Lees Mill, Carroll I-N",
                         "Leominster Corner, Cheshire L-P", "Lebanon, Grafton H-M",
                         "Lyndeborough, Hillsborough L-N", "Lakeside, Rockingham L-N"}));
    EXPECT_EQ(items.back(), "Lyndeborough Ctr, Sullivan F-N");

    // One typed letter cannot narrow: the list keeps the last 23 and says so.
    const auto l = locations::findMatches(fixture(), "L");
    EXPECT_TRUE(l.droppedFromFront);
    ASSERT_EQ(l.matches.size(), static_cast<std::size_t>(locations::MaxListItems));
    // 27 matches less the 23 kept means the first four go: "Laconia", "Leavitt Park", "Lochmere"
    // and "Lees Mill".
    EXPECT_STREQ(l.matches.front().name, "Lovell Lake");
}

TEST(SearchMatches, ExamplesOnTheBuiltInEdition) {
    const auto& db = locations::builtInDatabase();
    EXPECT_EQ(itemTexts(locations::findMatches(db, "Concord")),
              (std::vector<std::string>{"Concord, Merrimack A-C"}));
    EXPECT_EQ(itemTexts(locations::findMatches(db, "concord")),
              (std::vector<std::string>{"Concord, Merrimack A-C"}));
    // Tide stations follow the inland places and the coastal entries, current stations them.
    EXPECT_EQ(itemTexts(locations::findMatches(db, "Portsmouth")),
              (std::vector<std::string>{
                  "Portsmouth, Rockingham P-R", "#Portsmouth Harbor ..., Coastal Area",
                  "Portsmouth, Coastal Area", "Portsmouth, Piscataqua NH",
                  "Portsmouth Harbor, Piscataqua", "Portsmouth Hbr Entrance, Piscataqua"}));
    EXPECT_EQ(
        itemTexts(locations::findMatches(db, "Boston")),
        (std::vector<std::string>{"Boston, Boston Harbor MA", "Boston Light, Boston Harbor MA",
                                  "Boston Channel Lt No.5, Boston Harbor B-C",
                                  "Boston Hbr (Deer I. Lt), Boston Harbor B-C",
                                  "Boston Light, Boston Harbor B-C"}));
    // "Fort Point", "Fort Popham" and "Fort Pickering" all code to F631: the P of the second word
    // supplies the last digit, and nothing after it counts.
    EXPECT_EQ(itemTexts(locations::findMatches(db, "Fort Point")),
              (std::vector<std::string>{"Fort Point, Coastal Area", "Fort Popham, Kennebec ME",
                                        "Fort Point, York County ME", "Fort Point, Piscataqua NH",
                                        "Fort Point, Piscataqua", "Fort Pickering, Salem Sound"}));
    // Every K-name of the database fits in one list, in database order (the L-names of the
    // current stations no longer do).
    const auto lee = locations::findMatches(db, "Kay");
    EXPECT_FALSE(lee.droppedFromFront);
    std::vector<std::string> expected;
    locations::forEachEntry(db, [&](const locations::EntryRef& entry) {
        // Comparing the first letter is enough here, since "Kay" has no coded consonant after its
        // K and so narrows to that letter alone.
        const std::string_view shown = locations::placeDisplayName(entry.name);
        if (shown.front() == 'K')
            expected.push_back(std::string(shown) + ", " + entry.areaName);
    });
    // A longer expected list could never equal the result, which is capped at this size, so the
    // test stops here with the plainer failure.
    ASSERT_LE(expected.size(), static_cast<std::size_t>(locations::MaxListItems));
    EXPECT_EQ(itemTexts(lee), expected);
    EXPECT_EQ(itemTexts(lee).front(), "Kearsarge, Carroll I-N");
    EXPECT_TRUE(locations::findMatches(db, "Pfister").matches.empty());
}

class Search : public HeadlessUi {};

TEST_F(Search, ChoosingAMatchMakesItCurrent) {
    // The single Enter ends the typed name. The script then runs out with the list open, which
    // leaves it on the screen for the checks below.
    terminal::scriptText("Concord\r");
    ASSERT_TRUE(waitsForInput([&] { locations::searchByName(fixture(), redraw()); }));
    EXPECT_TRUE(screenShows(" ENT keeps ESC exits "));
    EXPECT_TRUE(screenShows("A. Concord, Merrimack A-C"));
    EXPECT_TRUE(screenShows("B. Concord Heights, Merrimack A-C"));
    EXPECT_FALSE(screenShows("More!"));
    abandonDialogue();

    // The second Enter takes the highlighted first item, A.
    terminal::scriptText("Concord\r\r");
    locations::searchByName(fixture(), redraw());
    const auto& location = locations::currentLocation();
    EXPECT_STREQ(location.placeName, "Concord");
    EXPECT_EQ(location.latitude, 4312);
    EXPECT_EQ(location.longitude, 7132);
    // The counter also covers the abandoned run above, so merely showing the list must not redraw
    // the status lines.
    EXPECT_EQ(statusRedraws, 1);
}

// The coastal entries are listed by their names, without the indentation that sets them
// under their heading in the picker.
TEST_F(Search, CoastalEntriesAreListedWithoutTheirIndentation) {
    terminal::scriptText("Portsmouth\r");
    ASSERT_TRUE(waitsForInput([&] { locations::searchByName(fixture(), redraw()); }));
    EXPECT_TRUE(screenShows("D. Portsmouth, Coastal Area"));
    // The heading loses its '#' on the screen but still uses up the letter C, which is why the
    // coastal entry is D.
    EXPECT_TRUE(screenShows("C. Portsmouth Harbor ..., Coastal Area"));
    EXPECT_FALSE(screenShows(".   Portsmouth"));
    abandonDialogue();
}

TEST_F(Search, HeadingIsShownDisabled) {
    // Down from the second Portsmouth item steps over the heading to the coastal entry.
    terminal::scriptText("Portsmouth\r");
    // The highlight starts on A; the first Down goes to B and the second passes C to D. Had the
    // 'c' chosen the heading, the stored name checked below would be a different one.
    terminal::scriptExtended(terminal::scan::Down);
    terminal::scriptExtended(terminal::scan::Down);
    terminal::scriptText("c\r"); // the heading's letter chooses nothing
    locations::searchByName(fixture(), redraw());
    // The current location keeps the stored name, with the dot and blanks that the list leaves
    // out.
    EXPECT_STREQ(locations::currentLocation().placeName, ".   Portsmouth");
    EXPECT_TRUE(locations::isTidePlace(locations::currentLocation(), locations::builtInDatabase()));

    terminal::scriptText("L");
    terminal::scriptText("\r");
    ASSERT_TRUE(waitsForInput([&] { locations::searchByName(fixture(), redraw()); }));
    EXPECT_TRUE(screenShows(" More! "));
    EXPECT_TRUE(screenShows("A. Lovell Lake, Carroll I-N"));
    abandonDialogue();
}

TEST_F(Search, NoMatchOrEscChangesNothing) {
    // select() looks the name up in the built-in database, not in the fixture, so this start does
    // not depend on the fixture's "Laconia".
    select("Laconia");
    terminal::scriptText("Pfister\r");
    ASSERT_TRUE(waitsForInput([&] { locations::searchByName(fixture(), redraw()); }));
    EXPECT_TRUE(screenShows(" Sorry, none of the databased selections are similar. "));
    abandonDialogue();

    // The only match of "Piscataqua" is a coastal heading: nothing to choose, so no list.
    terminal::scriptText("Piscataqua\r");
    ASSERT_TRUE(waitsForInput([&] { locations::searchByName(fixture(), redraw()); }));
    EXPECT_TRUE(screenShows(" Sorry, none of the databased selections are similar. "));
    EXPECT_FALSE(screenShows("Piscataqua River"));
    abandonDialogue();
    // The second Enter answers the message; without a key there the dialogue would go on waiting.
    terminal::scriptText("Piscataqua\r\r");
    locations::searchByName(fixture(), redraw());

    // Four ways out without a choice: a key after the message, here and above, then Esc while
    // typing the name and Esc in the open list.
    terminal::scriptText("Pfister\rx");
    locations::searchByName(fixture(), redraw());
    terminal::scriptText("Concord\x1b");
    locations::searchByName(fixture(), redraw());
    terminal::scriptText("Concord\r\x1b");
    locations::searchByName(fixture(), redraw());
    EXPECT_STREQ(locations::currentLocation().placeName, "Laconia");
    // These runs are not wrapped in waitsForInput, so a dialogue wanting one more key would fail
    // the test by its exception; zero left over shows that none ended early.
    EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
}

} // namespace
