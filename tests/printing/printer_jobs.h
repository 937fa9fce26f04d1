#pragma once
// Catalogue printers by name, and jobs that collect what they send, for the printing tests.

#include "printing/printing.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace printing_test {

using Bytes = std::vector<std::uint8_t>;

// The catalogue index of the printer of this name; a test failure (and 0) when there is none.
inline int indexOf(std::string_view name) {
    for (int i = 0; i < printing::PrinterCount; ++i)
        if (printing::printerName(i) == name)
            return i;
    ADD_FAILURE() << "no printer " << name;
    return 0;
}

inline const printing::PrinterTemplate& printerNamed(std::string_view name) {
    return *printing::PrinterCatalogue[static_cast<std::size_t>(indexOf(name))].printer;
}

// A job on printer whose output lands in *out.
inline printing::PrintJob memoryJob(const printing::PrinterTemplate& printer, Bytes* out,
                                    int videoMode = 18) {
    return printing::startJob(
        printer,
        [out](std::span<const std::uint8_t> block) {
            out->insert(out->end(), block.begin(), block.end());
            return block.size();
        },
        videoMode);
}

} // namespace printing_test
