// The printer catalogue as data: order, names, ids and templates.

#include "printing/printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using printing::PrinterCatalogue;

TEST(PrinterCatalogue, NamesInListOrderPaddedTo24) {
    // The anchors below fix both ends of the list, 0 and 123, and points between, so an entry
    // added or dropped shifts at least one of them.
    ASSERT_EQ(PrinterCatalogue.size(), 124u);
    struct Anchor {
        int index;
        std::string_view name;
    };
    constexpr Anchor anchors[] = {
        {  0,       "AMT Office Printer"},
        { 11,             "Brother HL-8"},
        { 22, "Canon BJ 10-e Bubble Jet"},
        { 44,  "Epson LQ Series - Color"},
        { 46,              "Epson MX-80"},
        { 56,              "HP LaserJet"},
        { 85,      "Okidata ML192/ML193"},
        { 99, "Ricoh PC Laser6000 - 100"},
        {110,                   "TI 850"},
        {123,     "Toshiba PageLaser 12"},
    };
    for (const Anchor& a : anchors) {
        SCOPED_TRACE(a.index);
        // printerName gives the name without its padding, while the name field in the entry keeps
        // it.
        EXPECT_EQ(printing::printerName(a.index), a.name);
    }
    // The list is in character-code order ("DEC LA100" before "Dataproducts 8052C").
    for (std::size_t i = 0; i < PrinterCatalogue.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PrinterCatalogue[i].name.size(), 24u);
        // The first entry has no predecessor, and i - 1 would wrap round at zero.
        if (i > 0) {
            // Strictly less, so a repeated name fails as well. Capitals sort before small letters:
            // 'E' is 0x45 and 'a' is 0x61.
            EXPECT_LT(printing::printerName(static_cast<int>(i - 1)),
                      printing::printerName(static_cast<int>(i)));
        }
    }
    // 11 characters of name and 13 spaces make 24.
    EXPECT_EQ(PrinterCatalogue[46].name, "Epson MX-80             ");
    EXPECT_EQ(printing::DefaultPrinterIndex, 46);
    EXPECT_EQ(printing::PrinterSettings{}.printerIndex, 46);
    EXPECT_EQ(printing::PrinterSettings{}.portName, "LPT1");
}

// Counts templates twice, by value and by address. Equal counts mean that entries with equal
// templates point to the same object.
TEST(PrinterCatalogue, UniqueIdsAnd75DistinctTemplates) {
    std::set<int> ids;
    std::vector<printing::PrinterTemplate> distinct;
    std::set<const printing::PrinterTemplate*> objects;
    for (const printing::CatalogueEntry& e : PrinterCatalogue) {
        ids.insert(e.id);
        objects.insert(e.printer);
        // A linear search needs only equality, so the template type does not have to define an
        // order.
        if (std::find(distinct.begin(), distinct.end(), *e.printer) == distinct.end())
            distinct.push_back(*e.printer);
        EXPECT_GE(e.id, 1);
        EXPECT_LE(e.id, 137);
    }
    // 124 different ids within 1 to 137 leave 13 numbers unused, so an id cannot serve as a list
    // index.
    EXPECT_EQ(ids.size(), 124u);
    EXPECT_EQ(distinct.size(), 75u);
    EXPECT_EQ(objects.size(), 75u); // no template is written out twice
}

TEST(PrinterCatalogue, ModelsThatShareATemplate) {
    // Each group must be complete, not just correct: a model that gains or loses the shared
    // template has to be added or removed here too.
    const std::vector<std::vector<std::string_view>> groups = {
        { "Epson MX-80", "Star Micronix Delta 10", "Star Micronix Gemini 10x",
         "Star Micronix Gemini 15x", "Star Micronix Radix 10"},
        {"Brother HL-8",  "Dataproducts LZR-1230",       "Destiny Laseract I", "HP DeskJet",
         "HP QuietJet Plus", "Kyocera F-1000/F-1010", "Kyocera F-2010", "Kyocera F-3010",
         "LaserImage 1000", "LaserPro Silver Express", "NEC Silentwriter LC-860+",
         "Okidata Laserline 6", "Olympia Laserstar 6", "Panasonic KX-P4450", "TI OmniLaser 2015"},
        { "IDS IDS-480",            "IDS IDS-560",                 "IDS P132",    "IDS P80"},
        {   "DEC LA100",               "DEC LA50",             "DECwriter IV"             },
    };
    // Looks up by the unpadded name and gives null when no entry matches, which also catches a
    // misspelt first name in a group.
    auto templateOf = [](std::string_view name) -> const printing::PrinterTemplate* {
        for (int i = 0; i < printing::PrinterCount; ++i)
            if (printing::printerName(i) == name)
                return PrinterCatalogue[static_cast<std::size_t>(i)].printer;
        return nullptr;
    };
    for (const auto& group : groups) {
        SCOPED_TRACE(std::string(group.front()));
        const printing::PrinterTemplate* first = templateOf(group.front());
        ASSERT_NE(first, nullptr);
        int users = 0;
        // Counts by value over the whole catalogue, so a model missing from the group makes the
        // total too high. The loop after it checks by address that the listed names are the ones
        // sharing.
        for (const printing::CatalogueEntry& e : PrinterCatalogue)
            users += *e.printer == *first;
        EXPECT_EQ(users, static_cast<int>(group.size()));
        for (std::string_view name : group)
            EXPECT_EQ(templateOf(name), first) << name;
    }
    // The loop above has already shown that this name is found, so the pointer is not null here.
    const printing::PrinterTemplate& raster = *templateOf("Brother HL-8");
    EXPECT_EQ(raster.pinsPerPass, 1);
    EXPECT_EQ(raster.horizontalDpi, 100);
    // Differs from the 100 of the shared raster template, so this model must keep a template apart
    // from that group.
    EXPECT_EQ(templateOf("HP LaserJet")->horizontalDpi, 150);
    EXPECT_EQ(templateOf("Epson LQ Series - Color")->inkCount, 8);
    EXPECT_EQ(templateOf("HP PaintJet")->inkCount, 16);
    EXPECT_EQ(templateOf("HP PaintJet XL")->inkCount, 16);
}

} // namespace
