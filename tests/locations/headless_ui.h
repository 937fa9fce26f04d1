#pragma once
// Shared set-up of the dialogue tests: the headless console, an empty special-place table, a
// counter for status-line redraws, and a way to look at the screen while a dialogue waits.

#include "locations/locations.h"
#include "terminal/headless.h"
#include "terminal/terminal.h"
#include "textui/textui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace testing_ui {

inline void closeEverything() {
    for (int handle = 0; handle < textui::MaxPickLists; ++handle)
        textui::closePickList(handle);
    while (textui::topWindow() >= 0)
        textui::closeWindow(textui::topWindow());
}

// The entry of the built-in database with this stored name (inland first, then coastal).
inline locations::EntryRef findEntry(const char* name) {
    locations::EntryRef found;
    bool seen = false;
    locations::forEachEntry(locations::builtInDatabase(), [&](const locations::EntryRef& entry) {
        if (!seen && std::strcmp(entry.name, name) == 0) {
            found = entry;
            seen = true;
        }
    });
    EXPECT_TRUE(seen) << name;
    return found;
}

inline void select(int r, int a, int p) {
    auto& location = locations::currentLocation();
    location.regionIndex = static_cast<std::int16_t>(r);
    location.areaIndex = static_cast<std::int16_t>(a);
    location.placeIndex = static_cast<std::int16_t>(p);
    locations::applySelection(location, locations::builtInDatabase(), locations::specialPlaces());
}

inline void select(const char* name) {
    const auto entry = findEntry(name);
    select(entry.regionIndex, entry.areaIndex, entry.placeIndex);
}

inline void addSpecial(const char* name, int latitude, int longitude, int zone = 5) {
    auto& table = locations::specialPlaces();
    auto& slot = table.slots[static_cast<std::size_t>(table.count++)];
    slot.name = {};
    std::strncpy(slot.name.data(), name, locations::SpecialNameLength);
    slot.latitude = static_cast<std::int16_t>(latitude);
    slot.longitude = static_cast<std::int16_t>(longitude);
    slot.timeZone = static_cast<std::int16_t>(zone);
}

inline terminal::Cell cellAt(int row, int col) {
    return terminal::videoMemory()[static_cast<std::size_t>(row * terminal::ScreenColumns + col)];
}

inline bool screenShows(const std::string& text) {
    for (const auto& row : terminal::screenText())
        if (row.find(text) != std::string::npos)
            return true;
    return false;
}

class HeadlessUi : public ::testing::Test {
  protected:
    void SetUp() override {
        terminal::startHeadless();
        textui::setPickColours(0x1F, 0x71, 0x31);
        textui::setDefaultAttrs(0x07, 0x07);
        locations::specialPlaces() = {};
        select(0, 0, 0);
    }
    void TearDown() override {
        EXPECT_EQ(textui::openWindowCount(), 0) << "a dialogue left a window open";
        closeEverything();
        terminal::stopHeadless();
    }

    locations::StatusRedraw redraw() {
        return [this] { ++statusRedraws; };
    }

    // Runs a dialogue until it returns or its scripted input runs out (then the screen shows
    // it waiting); true when the input ran out.
    template <class Dialogue> bool waitsForInput(Dialogue&& dialogue) {
        try {
            dialogue();
        } catch (const terminal::HeadlessInputExhausted&) {
            return true;
        }
        return false;
    }

    // After looking at a waiting dialogue: close what it left open.
    void abandonDialogue() { closeEverything(); }

    int statusRedraws = 0;
};

} // namespace testing_ui
