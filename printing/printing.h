#pragma once
// Printing: the catalogue of printer models with their command templates, the dump of the
// chart's screen as a bit image in a model's own command language, and the choice of printer
// and port with the parallel printer's readiness check.
//
// A model is a row of data, never code: one driver fills every model's templates. A template
// holds nine command strings in a small placeholder language (<CL> is the current line's column
// count as two bytes, low first; <R> the horizontal resolution in decimal; ...), expanded by
// expandCommand while a job runs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace printing {

// ---- Command strings -------------------------------------------------------------------------

// Every command string ends with this byte, so 0x00 can be part of a command.
inline constexpr std::uint8_t CommandEnd = 0xFF;
inline constexpr std::size_t MaxCommandBytes = 48;

// One command string of a template: its bytes followed by CommandEnd.
struct CommandString {
    std::array<std::uint8_t, MaxCommandBytes> bytes{CommandEnd};

    // The bytes before CommandEnd.
    constexpr std::span<const std::uint8_t> view() const {
        std::size_t n = 0;
        while (n < bytes.size() && bytes[n] != CommandEnd)
            ++n;
        return {bytes.data(), n};
    }
    constexpr bool empty() const { return bytes[0] == CommandEnd; }
    friend constexpr bool operator==(const CommandString&, const CommandString&) = default;
};

// Builds a command string at compile time from the catalogue's token notation: tokens separated
// by blanks, two hex digits are one byte, and text in single quotes stands for its characters
// ("1B 'K<CL>'" is ESC K followed by the placeholder). A malformed string does not compile.
consteval CommandString command(std::string_view tokens) {
    auto hexDigit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        throw "command: a byte is written as two upper-case hex digits";
    };
    CommandString result;
    std::size_t length = 0;
    auto put = [&](std::uint8_t byte) {
        if (length + 1 >= MaxCommandBytes)
            throw "command: longer than MaxCommandBytes";
        if (byte == CommandEnd)
            throw "command: FF cannot be part of a command";
        result.bytes[length++] = byte;
    };
    std::size_t i = 0;
    while (i < tokens.size()) {
        char c = tokens[i];
        if (c == ' ') {
            ++i;
        } else if (c == '\'') {
            std::size_t close = tokens.find('\'', i + 1);
            if (close == std::string_view::npos)
                throw "command: unterminated quoted text";
            for (std::size_t k = i + 1; k < close; ++k)
                put(static_cast<std::uint8_t>(tokens[k]));
            i = close + 1;
        } else {
            if (i + 1 >= tokens.size())
                throw "command: a byte needs two hex digits";
            put(static_cast<std::uint8_t>(hexDigit(c) * 16 + hexDigit(tokens[i + 1])));
            i += 2;
            if (i < tokens.size() && tokens[i] != ' ')
                throw "command: tokens are separated by blanks";
        }
    }
    result.bytes[length] = CommandEnd;
    return result;
}

// ---- Templates and the catalogue -------------------------------------------------------------

// How one printer model is driven: the transform of every graphics byte, the head geometry and
// resolution, and the nine command strings sent at fixed moments of a job.
struct PrinterTemplate {
    std::uint8_t inkCount = 2;    // ink passes + 1: 2 black only, 8 colour ribbon, 16 colour ink
    std::uint8_t reverseBits = 0; // non-zero: bit 7 <-> bit 0 (printers whose top dot is bit 0)
    std::uint8_t shiftCount = 0;  // every graphics byte is shifted left by this
    std::uint8_t orMask = 0;      // ORed into every graphics byte
    std::uint8_t addend = 0;      // added to every graphics byte
    std::uint8_t escapeByte = 0;  // a graphics byte equal to this (not 0) is sent twice
    std::uint8_t bitsPerByte = 8; // dots carried by one graphics byte: 8, 7 or 6
    std::uint8_t pinsPerPass = 8; // dot rows per pass; 1 selects raster rows (page printers)
    std::uint16_t horizontalDpi = 60;
    std::uint16_t verticalDpi = 72;
    CommandString initString;        // first, once
    CommandString pageEndString;     // after the page has been ejected
    CommandString graphicsOnString;  // before the first graphics line
    CommandString graphicsOffString; // after the last graphics line
    CommandString lineStartString;   // before the data of every graphics line
    CommandString lineEndString;     // after every graphics line
    CommandString formFeedString;    // ejects the page
    CommandString offsetString;      // moves the image one inch right and down (see sendOffset)
    CommandString resetString;       // last
    friend constexpr bool operator==(const PrinterTemplate&, const PrinterTemplate&) = default;
};

inline constexpr std::size_t PrinterNameLength = 24;
inline constexpr int PrinterCount = 124;
inline constexpr int DefaultPrinterIndex = 46; // "Epson MX-80"

// One row of the catalogue: the name as the printer list shows it (blank-padded to 24
// characters), the model's id (unique, 1-137) and its template.
struct CatalogueEntry {
    std::string_view name;
    std::uint16_t id = 0;
    const PrinterTemplate* printer = nullptr;
};

// Builds a template from its ten numbers (in field order) and nine command strings in the
// notation of command(), checking at compile time that the numbers fit the dump.
consteval PrinterTemplate makeTemplate(std::array<int, 10> n,
                                       std::array<std::string_view, 9> strings) {
    for (int i = 0; i < 8; ++i)
        if (n[i] < 0 || n[i] > 255)
            throw "makeTemplate: byte field out of range";
    if (n[0] != 2 && n[0] != 8 && n[0] != 16)
        throw "makeTemplate: inkCount is 2, 8 or 16";
    if (n[6] < 6 || n[6] > 8)
        throw "makeTemplate: bitsPerByte is 6, 7 or 8";
    if (n[7] != 1 && n[7] != 6 && n[7] != 7 && n[7] != 8 && n[7] != 16 && n[7] != 24)
        throw "makeTemplate: pinsPerPass is 1, 6, 7, 8, 16 or 24";
    if (n[8] < 60 || n[8] > 300 || n[9] < 60 || n[9] > 300)
        throw "makeTemplate: resolutions are 60-300 dpi";
    auto byte = [&](int i) { return static_cast<std::uint8_t>(n[i]); };
    return PrinterTemplate{byte(0),
                           byte(1),
                           byte(2),
                           byte(3),
                           byte(4),
                           byte(5),
                           byte(6),
                           byte(7),
                           static_cast<std::uint16_t>(n[8]),
                           static_cast<std::uint16_t>(n[9]),
                           command(strings[0]),
                           command(strings[1]),
                           command(strings[2]),
                           command(strings[3]),
                           command(strings[4]),
                           command(strings[5]),
                           command(strings[6]),
                           command(strings[7]),
                           command(strings[8])};
}

// Names padded to 24 characters with no leading blank, ids unique in 1-137.
template <std::size_t N>
consteval bool catalogueIsWellFormed(const std::array<CatalogueEntry, N>& catalogue) {
    for (std::size_t i = 0; i < N; ++i) {
        const CatalogueEntry& e = catalogue[i];
        if (e.name.size() != PrinterNameLength || e.name.front() == ' ')
            return false;
        if (e.id < 1 || e.id > 137)
            return false;
        for (std::size_t k = 0; k < i; ++k)
            if (catalogue[k].id == e.id)
                return false;
    }
    return true;
}

} // namespace printing

#include "printing/data/printer_catalogue.inc" // templates::*, PrinterCatalogue

namespace printing {

// The name of catalogue entry index without its padding blanks.
std::string_view printerName(int index);

// ---- Print jobs ------------------------------------------------------------------------------

// Why a job failed; a job records only the first.
enum class JobError : std::uint8_t {
    None = 0,
    Open,       // the destination could not be opened: nothing written
    NoMethod,   // the template fits neither printing method: nothing sent
    Memory,     // the column map could not be built: nothing sent
    Template,   // a placeholder with an unknown format: later bytes are discarded
    ShortWrite, // the destination took fewer bytes than a block: later bytes are discarded
};

// How a print job ended: its error (None on success) and, for the user, where the printout
// went ("Printed to F0704.DAT") or why it did not ("Not printed: cannot write F0704.DAT: No
// space left on device"). One line of the chart's status line.
using PrintResult = platform::Result<JobError>;

// Takes one block of a job's output; returns how many bytes it accepted.
using BlockWriter = std::function<std::size_t(std::span<const std::uint8_t>)>;

inline constexpr std::size_t OutputBufferBytes = 1024;

// The state of one running job: what the placeholders read, the output buffer and the error.
struct PrintJob {
    const PrinterTemplate* printer = nullptr;
    BlockWriter writer;
    std::vector<std::uint8_t> buffer;           // filled up to OutputBufferBytes, then written
    std::size_t blockBytes = OutputBufferBytes; // block size of the writes
    int columns = 0;                            // C: columns of the current graphics line
    int dataBytes = 0;                          // W: data bytes of the current graphics line
    int xValue = 0;                             // X, set by sendOffset
    int yValue = 0;                             // Y, set by sendOffset
    int screenPlanes = 1; // colour planes of the screen printed (from its video mode)
    int planeCount = 1;   // planes the raster rows send; <U> and <Z> set it to screenPlanes
    int plane = 1;        // plane being sent, 1-based (<S> tells the last one)
    JobError error = JobError::None;
};

// A job for a template that writes its blocks to writer.
PrintJob startJob(const PrinterTemplate& printer, BlockWriter writer, int videoMode = 18);
// Colour planes of a screen in a BIOS video mode: 1, 2 or 4.
int planeCountOfVideoMode(int videoMode);
// Appends one byte to the job's output (nothing once the job has failed).
void sendByte(PrintJob& job, std::uint8_t byte);
// Writes what is left in the buffer.
void flushJob(PrintJob& job);
// Marks the job failed; the first error is kept and the buffered bytes are dropped.
void failJob(PrintJob& job, JobError error);

// Sends one command string, expanding its placeholders.
void expandCommand(PrintJob& job, const CommandString& command);
// Sends the segments of an offset string that move the image by x and y hundredths of an inch.
void sendOffset(PrintJob& job, const CommandString& offsetString, int x_hundredths,
                int y_hundredths);
// Sends one assembled graphics byte in the template's form (reversed, shifted, masked, escaped).
void transformGraphicsByte(PrintJob& job, std::uint8_t byte);

// round(a * b / c) as the printing code uses it: a 32-bit product, halves away from zero.
constexpr int roundedRatio(std::int32_t a, std::int32_t b, std::int32_t c) {
    std::int32_t p = a * b;
    std::int32_t q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
    return static_cast<std::int16_t>(q);
}

// ---- Printer settings ------------------------------------------------------------------------

inline constexpr std::size_t PortNameLength = 9;

// The chosen printer model and output port (kept in the profile).
struct PrinterSettings {
    int printerIndex = DefaultPrinterIndex; // 0-123 into PrinterCatalogue
    std::string portName = "LPT1";          // LPT1-3, COM1-4 or a file "F%02d%02d.DAT"
};

// The one shared instance of the run.
PrinterSettings& printerSettings();

// ---- The screen dump -------------------------------------------------------------------------

// A screen to print: colour indexes 0-15, row by row, as the chart drew them.
struct ScreenImage {
    int width = 0;
    int height = 0;
    int videoMode = 18; // BIOS mode the screen stands for (18: 640x480x16, 16: 640x350x16)
    std::span<const std::uint8_t> colours;
    int pixel(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
};

// Sizes of a job: output rows down the paper, dots along the print line, and the scale factors
// in output dots per screen pixel x 1000.
struct DumpGeometry {
    int width = 0; // the screen printed, in pixels
    int height = 0;
    int lines = 0;
    int columns = 0;
    int sx = 0;
    int sy = 0;
};

// The sizes of an 8.00-inch-long turned printout of a width x height screen.
DumpGeometry dumpGeometry(const PrinterTemplate& printer, int width, int height);
// Screen column shown by output row r (the screen's right edge at the top of the paper).
int screenColumnOfRow(const DumpGeometry& g, int r);
// Screen row shown by output column c (the top of the screen at the left).
int screenRowOfColumn(const DumpGeometry& g, int c);

// Runs of output columns that show the same screen row: per byte, low 4 bits the run length
// in columns, high 4 bits how many screen rows to advance before it; a 0 byte ends the map.
using ColumnMap = std::vector<std::uint8_t>;
ColumnMap buildColumnMap(const DumpGeometry& g);

// Dumps a screen in the template's language to writer; the first error, or None.
PrintResult dumpScreen(const ScreenImage& screen, const PrinterTemplate& printer,
                       const BlockWriter& writer);

// Prints a screen on a printer model and port (LPTn, COMn or a file port).
PrintResult printScreen(const ScreenImage& screen, const PrinterSettings& settings);
// Prints the chart's graphics screen on the printer and port of settings.
PrintResult dumpScreenToPrinter(const PrinterSettings& settings);

// ---- Printer and port selection --------------------------------------------------------------

// The readiness messages of a parallel printer.
inline constexpr std::string_view OffLineMessage =
    "Printer is off or not connected to designated port.";
inline constexpr std::string_view NotOnLineMessage = "Printer is not on line.";
inline constexpr std::string_view OutOfPaperMessage = "Printer is out of paper or warming up.";
inline constexpr std::string_view IoErrorMessage = "I/O ERROR";

// The file port for a prediction starting on month (0-11) and day: "F0115.DAT" for 15 January.
std::string filePortName(int month, int day);
// The settings a printout of the chart of month (0-11) and day uses: a file port is named
// after that date, whichever date it was chosen on (the stored settings keep their name).
PrinterSettings settingsForChart(const PrinterSettings& settings, int month, int day);
// Whether a printer can print now, and if not its readiness message.
enum class Readiness { Ready, OffLine, NotOnLine, OutOfPaper, IoError };
using ReadinessResult = platform::Result<Readiness>;

// The readiness of a parallel port's status byte (BIOS form), with its message.
ReadinessResult statusMessage(std::uint8_t biosStatus);

// Main-menu action: page through the catalogue, choose a model and then its port. Esc leaves
// the settings as they were. The file port offered is named after the prediction's month
// (0-11) and day.
void selectPrinter(int month, int day);
// Chooses the port for catalogue entry index, the file port named after month (0-11) and day;
// false when the list was left with Esc.
bool selectPort(int index, int month, int day);

// Draws a banner text centred on a screen row (the shell's showBanner).
using BannerDrawer = std::function<void(std::string_view text, int row)>;
// " ► Printer output styled for <name> » <port> ◄ " in code page 437.
std::string printerBannerText();
// Draws the printer banner on row 19 with showBanner.
void showPrinterLine(const BannerDrawer& showBanner);

// Whether the chosen printer can print now, and why not (files and serial ports are not
// checked: they are Ready).
ReadinessResult checkPrinterStatus();

// The chart's 'P' for the chart of month (0-11) and day: checks the printer and prints the
// chart on the chosen printer and port (a file port named after that date). Where it went, or
// why it could not, is shown on the status line (through showStatus) for a moment, until a
// key or a click comes (either stays for the chart) or PrintReportMs pass, and then
// completionText again. When the printer is not ready its message blinks on the status line,
// "Please correct and try again." follows, completionText comes back, and a key decides: 'P'
// tries again, any other key (or a click) returns false (leave the chart). Keys typed while a
// job runs wait for the chart's key loop.
inline constexpr int PrintReportMs = 3000;
bool printChart(const std::function<void(std::string_view)>& showStatus,
                std::string_view completionText, int month, int day);

} // namespace printing
