#include "headless_ui.h"

namespace {

using namespace testing_ui;
namespace scan = terminal::scan;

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
    EXPECT_NE(terminal::screenRowText(4).find("D. Coa"), std::string::npos);
    EXPECT_EQ(cellAt(4, 6).attr, Highlight);
    EXPECT_NE(terminal::screenRowText(1).find("A. Coa"), std::string::npos);
    EXPECT_EQ(cellAt(1, 14).attr, Highlight);
    EXPECT_NE(terminal::screenRowText(10).find("J. .   Dover Point"), std::string::npos);
    EXPECT_EQ(cellAt(10, 22).attr, Highlight);
    EXPECT_NE(terminal::screenRowText(0).find("ENT keeps ESC exits"), std::string::npos);
    // The heading is shown without its '#', the entry list has a bright left and a dim right
    // arrow on its "More" label, the region list a dim left and a bright right one.
    EXPECT_NE(terminal::screenRowText(8).find("H. Piscataqua River ..."), std::string::npos);
    const auto* entries = textui::findWindow(textui::topWindow());
    ASSERT_NE(entries, nullptr);
    const int bottom = entries->bottom;
    const int labelStart = entries->left + (entries->right - entries->left - 1 - 1 - 10 + 3) / 2;
    EXPECT_EQ(cellAt(bottom, labelStart + 1).ch, 27);
    EXPECT_EQ(cellAt(bottom, labelStart + 1).attr, 0xEE);
    EXPECT_EQ(cellAt(bottom, labelStart + 8).ch, 26);
    EXPECT_EQ(cellAt(bottom, labelStart + 8).attr, 0x6F);
    EXPECT_NE(terminal::screenRowText(bottom).find("More"), std::string::npos);
    abandonDialogue();

    // Enter keeps the location and still redraws the status lines.
    terminal::scriptText("\r");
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
        terminal::scriptExtended(scan::Down); // move about first
        for (int i = 0; i < c.lefts; ++i) {
            terminal::scriptExtended(scan::Left);
            terminal::scriptExtended(scan::Down);
        }
        terminal::scriptText("\x1b");
        pick();
        const auto& after = locations::currentLocation();
        EXPECT_EQ(after.regionIndex, before.regionIndex);
        EXPECT_EQ(after.areaIndex, before.areaIndex);
        EXPECT_EQ(after.placeIndex, before.placeIndex);
        EXPECT_EQ(after.placeName, before.placeName);
        EXPECT_EQ(statusRedraws, 1);
        EXPECT_EQ(textui::openWindowCount(), 0);
        EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
    }
}

TEST_F(Picker, SpecialPlacesItemDisabledWithAnEmptyTable) {
    // From the entry list back to the areas; Up from "Belknap A-G" wraps past the disabled
    // special item to "Coos S-W"; its letter R does nothing.
    terminal::scriptExtended(scan::Left);
    terminal::scriptExtended(scan::Up);
    terminal::scriptText("r");
    ASSERT_TRUE(waitsForInput([&] { pick(); }));
    EXPECT_NE(terminal::screenRowText(18).find("R. 'Special' Places"), std::string::npos);
    EXPECT_EQ(terminal::screenRowText(18).find('#'), std::string::npos);
    EXPECT_NE(terminal::screenRowText(17).find("Q. Coos S-W"), std::string::npos);
    EXPECT_EQ(cellAt(17, 14).attr, Highlight);
    // Disabled or not, the item is as wide: the area list keeps its width.
    const int emptyTableRight = textui::findWindow(textui::topWindow())->right;
    abandonDialogue();
    addSpecial("Camp", 4305, 7113);
    terminal::scriptExtended(scan::Left);
    ASSERT_TRUE(waitsForInput([&] { pick(); }));
    EXPECT_EQ(textui::findWindow(textui::topWindow())->right, emptyTableRight);
    abandonDialogue();
    locations::specialPlaces() = {};

    // With a place it is an ordinary item whose entry list is the table.
    addSpecial("Camp", 4305, 7113);
    addSpecial("Cabin", 4401, 7201, 6);
    terminal::scriptExtended(scan::Left);
    terminal::scriptExtended(scan::Up);
    terminal::scriptExtended(scan::Right);
    terminal::scriptText("b");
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
    terminal::scriptExtended(scan::Down);
    terminal::scriptText("\r");
    pick();
    EXPECT_STREQ(locations::currentLocation().placeName, ".   Atlantic Heights");
    EXPECT_EQ(locations::currentLocation().placeIndex, 8);
    EXPECT_TRUE(locations::isTidePlace(locations::currentLocation(), locations::builtInDatabase()));
    // The heading's letter H chooses nothing; Right in the entry list does nothing either.
    terminal::scriptText("h");
    terminal::scriptExtended(scan::Right);
    terminal::scriptText("\r");
    pick();
    EXPECT_EQ(locations::currentLocation().placeIndex, 8);
}

TEST_F(Picker, CursorsKeepTheirPositionsAcrossRegions) {
    select(0, 16, 3); // the fourth place of "Coos S-W"
    addSpecial("Camp", 4305, 7113);
    // Back to the regions, down to region 1, forward twice: the area cursor 16 is region 1's
    // special item and the entry cursor 3 is limited to the one place there.
    terminal::scriptExtended(scan::Left);
    terminal::scriptExtended(scan::Left);
    terminal::scriptExtended(scan::Down);
    terminal::scriptExtended(scan::Right);
    terminal::scriptExtended(scan::Right);
    terminal::scriptText("\r");
    pick();
    auto& location = locations::currentLocation();
    EXPECT_EQ(location.regionIndex, 1);
    EXPECT_EQ(location.areaIndex, 16);
    EXPECT_EQ(location.placeIndex, 0);
    EXPECT_STREQ(location.placeName, "Camp");

    // Without special places the same walk ends in region 1's first area, entry 3 kept.
    locations::specialPlaces() = {};
    select(0, 16, 3);
    terminal::scriptExtended(scan::Left);
    terminal::scriptExtended(scan::Left);
    terminal::scriptExtended(scan::Down);
    terminal::scriptExtended(scan::Right);
    terminal::scriptExtended(scan::Right);
    terminal::scriptText("\r");
    pick();
    EXPECT_EQ(location.regionIndex, 1);
    EXPECT_EQ(location.areaIndex, 0);
    EXPECT_EQ(location.placeIndex, 3);
    EXPECT_STREQ(location.areaName, "Grafton A-C");
}

// On a terminal that reports the pointer, a click on an item of a list left of the running one
// (regions at columns 5-11, areas at 13-19, where the lists on top leave them visible) goes
// back there and takes the item, as the Left arrows and its letter do; a click off every list
// is Esc.
TEST_F(Picker, AClickOnANeighbouringListTakesItsItemAsTheKeysDo) {
    using terminal::PointerAction;
    textui::installMouse(0x55);
    // Keys as text, '<' for the Left arrow.
    const auto script = [](std::string_view keys) {
        for (const char key : keys) {
            if (key == '<')
                terminal::scriptExtended(scan::Left);
            else
                terminal::scriptText(std::string(1, key));
        }
    };
    struct Case {
        const char* name;
        const char* before;                      // keys before the clicks
        std::vector<std::pair<int, int>> clicks; // screen row and column
        const char* after;                       // keys after them
        const char* byKeys;                      // the same by the keys
    };
    const Case cases[] = {
        { "an area from the entries",  "",         {{3, 15}},   "\r",      "<c\r"},
        {"a region from the entries",  "",          {{4, 7}}, "\r\r",   "<<d\r\r"},
        {  "a region from the areas", "<",          {{2, 7}}, "\r\r",   "<<b\r\r"},
        {   "an area, then a region",  "", {{3, 15}, {1, 7}}, "\r\r", "<c<<a\r\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select("Laconia");
        script(c.byKeys);
        pick();
        const locations::CurrentLocation byKeys = locations::currentLocation();
        ASSERT_STRNE(byKeys.placeName, "Laconia");

        select("Laconia");
        script(c.before);
        int away = 0;
        for (const auto& [row, col] : c.clicks) {
            terminal::scriptPointer(PointerAction::Move, 24, away++);
            terminal::scriptPointer(PointerAction::LeftClick, row, col);
        }
        script(c.after);
        pick();
        const auto& byClicks = locations::currentLocation();
        EXPECT_EQ(byClicks.regionIndex, byKeys.regionIndex);
        EXPECT_EQ(byClicks.areaIndex, byKeys.areaIndex);
        EXPECT_EQ(byClicks.placeIndex, byKeys.placeIndex);
        EXPECT_STREQ(byClicks.placeName, byKeys.placeName);
        EXPECT_EQ(terminal::scriptedItemsLeft(), 0);
        EXPECT_EQ(textui::openWindowCount(), 0);
    }

    select("Laconia");
    terminal::scriptPointer(PointerAction::LeftClick, 23, 75);
    pick();
    EXPECT_STREQ(locations::currentLocation().placeName, "Laconia");
    EXPECT_EQ(textui::openWindowCount(), 0);
}

} // namespace
