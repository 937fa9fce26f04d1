// Catalogue lookups.

#include "printing/printing.h"

namespace printing {

// Trailing spaces are cut, and an all-blank name gives an empty view; at() throws for an index out
// of range.
std::string_view printerName(int index) {
    std::string_view name = PrinterCatalogue.at(static_cast<std::size_t>(index)).name;
    std::size_t last = name.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : name.substr(0, last + 1);
}

} // namespace printing
