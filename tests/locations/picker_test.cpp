#include "headless_ui.h"

namespace {

using namespace testing_ui;
namespace scan = platform::scan;

constexpr std::uint8_t Highlight = 0x31;

class Picker : public HeadlessUi {
  protected:
    void pick() { locations::pickLocation(redraw()); }
    int coastalRegion() const {
        return static_cast<int>(locations::builtInDatabase().regions.size());
    }
};

TEST_F(Picker, OpensCascadedOnTheCurrentLocation) {
    select(coastalRegion(), 0, 9); // ".   Dover Point"
    ASSERT_TRUE(waitsForInput([&] { pick(); }));
    // Regions at column 4 ("Coastal Area" is item D, its end covered by the foot of the area
    // list), areas at 12, entries at 20.
    EXPECT_NE(platform::screenRowText(4).find("D. Coa"), std::string::npos);
    EXPECT_EQ(cellAt(4, 6).attr, Highlight);
    EXPECT_NE(platform::screenRowText(1).find("A. Coa"), std::string::npos);
    EXPECT_EQ(cellAt(1, 14).attr, Highlight);
    EXPECT_NE(platform::screenRowText(10).find("J. .   Dover Point"), std::string::npos);
    EXPECT_EQ(cellAt(10, 22).attr, Highlight);
    EXPECT_NE(platform::screenRowText(0).find("ENT keeps ESC exits"), std::string::npos);
    // The heading is shown without its '#', the entry list has a bright left and a dim right
    // arrow on its "More" label, the region list a dim left and a bright right one.
    EXPECT_NE(platform::screenRowText(8).find("H. Piscataqua River ..."), std::string::npos);
    const auto* entries = textui::findWindow(textui::topWindow());
    ASSERT_NE(entries, nullptr);
    const int bottom = entries->bottom;
    const int labelStart = entries->left + (entries->right - entries->left - 1 - 1 - 10 + 3) / 2;
    EXPECT_EQ(cellAt(bottom, labelStart + 1).ch, 27);
    EXPECT_EQ(cellAt(bottom, labelStart + 1).attr, 0xEE);
    EXPECT_EQ(cellAt(bottom, labelStart + 8).ch, 26);
    EXPECT_EQ(cellAt(bottom, labelStart + 8).attr, 0x6F);
    EXPECT_NE(platform::screenRowText(bottom).find("More"), std::string::npos);
    abandonDialogue();

    // Enter keeps the location and still redraws the status lines.
    platform::scriptText("\r");
    pick();
    EXPECT_STREQ(locations::currentLocation().placeName, ".   Dover Point");
    EXPECT_EQ(locations::currentLocation().placeIndex, 9);
    EXPECT_EQ(statusRedraws, 1);
}

TEST_F(Picker, EscInEveryListChangesNothing) {
    struct Case {
        const char* list;
        int lefts; // how far back from the entry list before Esc
    };
    constexpr Case cases[] = {
        {"entries", 0},
        {  "areas", 1},
        {"regions", 2}
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        select("Laconia");
        const auto before = locations::currentLocation();
        statusRedraws = 0;
        platform::scriptExtended(scan::Down); // move about first
        for (int i = 0; i < c.lefts; ++i) {
            platform::scriptExtended(scan::Left);
            platform::scriptExtended(scan::Down);
        }
        platform::scriptText("\x1b");
        pick();
        const auto& after = locations::currentLocation();
        EXPECT_EQ(after.regionIndex, before.regionIndex);
        EXPECT_EQ(after.areaIndex, before.areaIndex);
        EXPECT_EQ(after.placeIndex, before.placeIndex);
        EXPECT_EQ(after.placeName, before.placeName);
        EXPECT_EQ(statusRedraws, 1);
        EXPECT_EQ(textui::openWindowCount(), 0);
        EXPECT_EQ(platform::scriptedItemsLeft(), 0);
    }
}

TEST_F(Picker, SpecialPlacesItemDisabledWithAnEmptyTable) {
    // From the entry list back to the areas; Up from "Belknap A-G" wraps past the disabled
    // special item to "Coos S-W"; its letter R does nothing.
    platform::scriptExtended(scan::Left);
    platform::scriptExtended(scan::Up);
    platform::scriptText("r");
    ASSERT_TRUE(waitsForInput([&] { pick(); }));
    EXPECT_NE(platform::screenRowText(18).find("R. 'Special' Places"), std::string::npos);
    EXPECT_EQ(platform::screenRowText(18).find('#'), std::string::npos);
    EXPECT_NE(platform::screenRowText(17).find("Q. Coos S-W"), std::string::npos);
    EXPECT_EQ(cellAt(17, 14).attr, Highlight);
    // Disabled or not, the item is as wide: the area list keeps its width.
    const int emptyTableRight = textui::findWindow(textui::topWindow())->right;
    abandonDialogue();
    addSpecial("Camp", 4305, 7113);
    platform::scriptExtended(scan::Left);
    ASSERT_TRUE(waitsForInput([&] { pick(); }));
    EXPECT_EQ(textui::findWindow(textui::topWindow())->right, emptyTableRight);
    abandonDialogue();
    locations::specialPlaces() = {};

    // With a place it is an ordinary item whose entry list is the table.
    addSpecial("Camp", 4305, 7113);
    addSpecial("Cabin", 4401, 7201, 6);
    platform::scriptExtended(scan::Left);
    platform::scriptExtended(scan::Up);
    platform::scriptExtended(scan::Right);
    platform::scriptText("b");
    pick();
    const auto& location = locations::currentLocation();
    EXPECT_EQ(location.regionIndex, 0);
    EXPECT_EQ(location.areaIndex, 17);
    EXPECT_EQ(location.placeIndex, 1);
    EXPECT_STREQ(location.placeName, "Cabin");
    EXPECT_EQ(location.timeZone, 6);
}

TEST_F(Picker, DownStepsOverTheCoastalHeading) {
    select(coastalRegion(), 0, 6); // ".   Portsmouth"
    platform::scriptExtended(scan::Down);
    platform::scriptText("\r");
    pick();
    EXPECT_STREQ(locations::currentLocation().placeName, ".   Atlantic Heights");
    EXPECT_EQ(locations::currentLocation().placeIndex, 8);
    EXPECT_TRUE(locations::isTidePlace(locations::currentLocation(), locations::builtInDatabase()));
    // The heading's letter H chooses nothing; Right in the entry list does nothing either.
    platform::scriptText("h");
    platform::scriptExtended(scan::Right);
    platform::scriptText("\r");
    pick();
    EXPECT_EQ(locations::currentLocation().placeIndex, 8);
}

TEST_F(Picker, CursorsKeepTheirPositionsAcrossRegions) {
    select(0, 16, 3); // the fourth place of "Coos S-W"
    addSpecial("Camp", 4305, 7113);
    // Back to the regions, down to region 1, forward twice: the area cursor 16 is region 1's
    // special item and the entry cursor 3 is limited to the one place there.
    platform::scriptExtended(scan::Left);
    platform::scriptExtended(scan::Left);
    platform::scriptExtended(scan::Down);
    platform::scriptExtended(scan::Right);
    platform::scriptExtended(scan::Right);
    platform::scriptText("\r");
    pick();
    auto& location = locations::currentLocation();
    EXPECT_EQ(location.regionIndex, 1);
    EXPECT_EQ(location.areaIndex, 16);
    EXPECT_EQ(location.placeIndex, 0);
    EXPECT_STREQ(location.placeName, "Camp");

    // Without special places the same walk ends in region 1's first area, entry 3 kept.
    locations::specialPlaces() = {};
    select(0, 16, 3);
    platform::scriptExtended(scan::Left);
    platform::scriptExtended(scan::Left);
    platform::scriptExtended(scan::Down);
    platform::scriptExtended(scan::Right);
    platform::scriptExtended(scan::Right);
    platform::scriptText("\r");
    pick();
    EXPECT_EQ(location.regionIndex, 1);
    EXPECT_EQ(location.areaIndex, 0);
    EXPECT_EQ(location.placeIndex, 3);
    EXPECT_STREQ(location.areaName, "Grafton A-C");
}

} // namespace
