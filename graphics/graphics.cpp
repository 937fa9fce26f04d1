// The graphics device: adapter choice, opening and closing, results, lines, bars and pixels.

#include "graphics/graphics.h"

#include "graphics/detail/graphics_device.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// A driver and mode pair that initgraph can open. The width is not kept here because initgraph
// sets 640 for every row.
struct ModeRow {
    int driver;
    int mode;
    int height;
    Adapter least_adapter; // the oldest adapter that has the mode
    // Selects the registration flag that initgraph checks: slot 0 for EgaVga, slot 1 for Cga.
    bgi::LinkedDriver linked;
    int bios_mode;
};

// driver, mode, height, adapter, linked driver, BIOS mode
inline constexpr std::array<ModeRow, 6> Modes = {
    {
     {bgi::CGA, bgi::CGAHI, 200, Adapter::Cga, bgi::LinkedDriver::Cga, 0x06},
     {bgi::EGA, 0, 200, Adapter::Ega, bgi::LinkedDriver::EgaVga, 0x0E},
     {bgi::EGA, bgi::EGAHI, 350, Adapter::Ega, bgi::LinkedDriver::EgaVga, 0x10},
     {bgi::VGA, 0, 200, Adapter::Vga, bgi::LinkedDriver::EgaVga, 0x0E},
     {bgi::VGA, 1, 350, Adapter::Vga, bgi::LinkedDriver::EgaVga, 0x10},
     {bgi::VGA, bgi::VGAHI, 480, Adapter::Vga, bgi::LinkedDriver::EgaVga, 0x12},
     }
};
static_assert(Modes.size() == 6);

// Matches the exact pair. The result points into the constant table, so it stays valid for the
// run; null means that the driver has no such mode.
const ModeRow* findMode(int driver, int mode) {
    for (const ModeRow& row : Modes)
        if (row.driver == driver && row.mode == mode)
            return &row;
    return nullptr;
}

// The code stays until graphresult reads and clears it; a later failure overwrites an earlier one.
void fail(detail::GraphicsDevice& device, int code) {
    device.result = code;
}

// The drawing state that initgraph resets at each successful opening. Registered drivers and
// fonts, the close hook and the adapter override are left alone, so they carry over from one
// opening to the next.
void setDefaults(detail::GraphicsDevice& device) {
    device.colour = 15;
    device.line_style = bgi::SOLID_LINE;
    device.line_pattern = 0xFFFF;
    device.thickness = bgi::NORM_WIDTH;
    device.write_mode = bgi::COPY_PUT;
    device.fill_pattern = bgi::SOLID_FILL;
    device.fill_colour = 15;
    device.cp_x = 0;
    device.cp_y = 0;
    device.text = {};
}

// The 16-pixel patterns of the predefined line styles.
std::uint16_t stylePattern(int style, unsigned user_pattern) {
    switch (style) {
    case bgi::DOTTED_LINE:
        // Two pixels drawn, two skipped, read from the top bit.
        return 0xCCCC;
    case bgi::CENTER_LINE:
        // Six drawn, three skipped, four drawn, three skipped.
        return 0xFC78;
    case bgi::DASHED_LINE:
        // Five drawn, three skipped, twice in the 16 pixels.
        return 0xF8F8;
    case bgi::USERBIT_LINE:
        return static_cast<std::uint16_t>(user_pattern);
    default:
        return 0xFFFF;
    }
}

// Sets the pixel (x, y), which lies on the screen, in the given write mode.
void plot(detail::GraphicsDevice& device, int x, int y, int colour, int write_mode) {
    std::uint8_t& pixel = device.pixels[detail::pixelIndex(device, x, y)];
    // In exclusive-or mode the same colour drawn twice restores the pixel: 5 ^ 3 = 6, then 6 ^ 3 =
    // 5. The mask keeps the stored value within 0-15.
    if (write_mode == bgi::XOR_PUT)
        pixel = static_cast<std::uint8_t>((pixel ^ colour) & 15);
    else
        pixel = static_cast<std::uint8_t>(colour & 15);
}

// Bresenham from (x1, y1) to (x2, y2), both ends included, offset by (ox, oy). The pattern
// advances one bit per pixel, the first pixel taking its top bit.
void bresenham(detail::GraphicsDevice& device, long long x1, long long y1, long long x2,
               long long y2, int ox, int oy, std::uint16_t pattern, int colour, int write_mode) {
    const long long dx = x2 > x1 ? x2 - x1 : x1 - x2;
    const long long dy = y2 > y1 ? y2 - y1 : y1 - y2;
    // When both x are equal this gives -1, but the step is not taken: err stays at -dy, so e2 >
    // -dy fails until the end is reached. The same holds for y on a horizontal line.
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    // The error decides which coordinates move. From (0,0) to (3,1) it starts at 2 and runs 1, 3,
    // 2, which draws (0,0), (1,0), (2,1) and (3,1).
    long long err = dx - dy;
    long long x = x1;
    long long y = y1;
    for (unsigned step = 0;; ++step) {
        // Pixels off the screen still use up a pattern bit, so clipping at the edge does not shift
        // the dashes that are visible.
        if ((pattern & (0x8000u >> (step % 16))) != 0 && detail::onScreen(device, x + ox, y + oy))
            plot(device, static_cast<int>(x + ox), static_cast<int>(y + oy), colour, write_mode);
        // Tested after drawing, so the end point is included and a line of zero length still gets
        // one pixel.
        if (x == x2 && y == y2)
            break;
        const long long e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

// Lines reaching far beyond the screen are cut to a band around it first (Liang-Barsky), so that
// the pixel walk stays short; the band keeps the visible pixels those of the whole line.
constexpr long long FarBeyond = 8192;
// Pixels kept on every side of the screen when a far line is cut.
constexpr double Band = 1024;

// Treats the line as a parameter t from 0 at the first end to 1 at the second, and narrows t0 ...
// t1 to the part inside the band. False means that no part lies inside; the end points are then
// unchanged.
bool cutToBand(const detail::GraphicsDevice& device, long long& x1, long long& y1, long long& x2,
               long long& y2) {
    const double dx = static_cast<double>(x2 - x1);
    const double dy = static_cast<double>(y2 - y1);
    double t0 = 0;
    double t1 = 1;
    // One entry each for the left, right, top and bottom side of the band: a point of the line is
    // inside a side where t * p <= q.
    const std::array<double, 4> p{-dx, dx, -dy, dy};
    const std::array<double, 4> q{
        static_cast<double>(x1) + Band, device.width - 1 + Band - static_cast<double>(x1),
        static_cast<double>(y1) + Band, device.height - 1 + Band - static_cast<double>(y1)};
    for (std::size_t i = 0; i < 4; ++i) {
        // The line runs parallel to this side: it is either outside along its whole length or not
        // limited by the side at all.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        // A negative p enters the band at t, a positive one leaves it. On a 640-pixel screen a
        // level line from x = -10000 to 10000 enters at 0.4488 and leaves at 0.58315, which gives
        // x = -1024 and 1663.
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    // The new start is held aside because the new end is still computed from the old x1 and y1.
    const long long nx1 = static_cast<long long>(std::llround(static_cast<double>(x1) + t0 * dx));
    const long long ny1 = static_cast<long long>(std::llround(static_cast<double>(y1) + t0 * dy));
    x2 = static_cast<long long>(std::llround(static_cast<double>(x1) + t1 * dx));
    y2 = static_cast<long long>(std::llround(static_cast<double>(y1) + t1 * dy));
    x1 = nx1;
    y1 = ny1;
    return true;
}

// Swaps a rectangle's corners where needed, so that left <= right and top <= bottom.
void orderCorners(int& left, int& top, int& right, int& bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

// A line in the current style; thick lines are three lines side by side across the main
// direction of the line.
void drawLine(detail::GraphicsDevice& device, int x1, int y1, int x2, int y2) {
    // The outer lines of a thick line lie one pixel to the side, so a vertical line at x = -1
    // still shows in column 0.
    const int margin = device.thickness == bgi::THICK_WIDTH ? 1 : 0;
    if (std::max(x1, x2) < -margin || std::min(x1, x2) >= device.width + margin ||
        std::max(y1, y2) < -margin || std::min(y1, y2) >= device.height + margin)
        return;
    long long ax = x1, ay = y1, bx = x2, by = y2;
    const long long dx = bx > ax ? bx - ax : ax - bx;
    const long long dy = by > ay ? by - ay : ay - by;
    // Shorter lines are walked whole and clipped pixel by pixel. dx and dy keep the extents from
    // before the cut.
    if (std::max(dx, dy) > FarBeyond && !cutToBand(device, ax, ay, bx, by))
        return;
    if (device.thickness != bgi::THICK_WIDTH) {
        bresenham(device, ax, ay, bx, by, 0, 0, device.line_pattern, device.colour,
                  device.write_mode);
        return;
    }
    // Flat lines are thickened up and down, steep ones left and right, and equal extents count as
    // flat. A thick line from (0,10) to (50,10) covers rows 9 to 11.
    const bool mostly_horizontal = dx >= dy;
    for (int offset = -1; offset <= 1; ++offset)
        bresenham(device, ax, ay, bx, by, mostly_horizontal ? 0 : offset,
                  mostly_horizontal ? offset : 0, device.line_pattern, device.colour,
                  device.write_mode);
}

} // namespace

namespace detail {

// Created at the first call and shared by all operations, so the settings and the last error
// belong to the whole run.
GraphicsDevice& graphicsDevice() {
    static GraphicsDevice device;
    return device;
}

// When graphics is open, an error recorded earlier stays in place for graphresult.
bool requireOpen(GraphicsDevice& device) {
    if (device.open)
        return true;
    device.result = bgi::grNoInitGraph;
    return false;
}

// Goes past drawLine, so the current line style, thickness and write mode have no effect on the
// strokes. It does not advance the generation counter.
void strokeLine(GraphicsDevice& device, int x1, int y1, int x2, int y2, int colour) {
    bresenham(device, x1, y1, x2, y2, 0, 0, 0xFFFF, colour, bgi::COPY_PUT);
}

} // namespace detail

// ---- Adapter choice --------------------------------------------------------------------------

std::optional<Adapter> adapterFromName(std::string_view name) {
    std::string lower;
    // std::tolower needs a value in the range of unsigned char, hence the inner cast.
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "cga")
        return Adapter::Cga;
    if (lower == "ega")
        return Adapter::Ega;
    if (lower == "vga")
        return Adapter::Vga;
    return std::nullopt;
}

// Read at the next initgraph, so a screen already open keeps its mode. An empty value hands the
// choice back to the environment variable and the default.
void setAdapterOverride(std::optional<Adapter> adapter) {
    detail::graphicsDevice().adapter_override = adapter;
}

// The override comes first, then the environment variable, then VGA. A name in the variable that
// is not recognised also ends at VGA.
Adapter detectedAdapter() {
    if (const std::optional<Adapter>& chosen = detail::graphicsDevice().adapter_override)
        return *chosen;
    if (const char* name = std::getenv("TIDEWICK_ADAPTER"))
        if (auto adapter = adapterFromName(name))
            return *adapter;
    return Adapter::Vga;
}

// ---- Reading the screen ----------------------------------------------------------------------

FramebufferView framebuffer() {
    const detail::GraphicsDevice& device = detail::graphicsDevice();
    if (!device.open)
        return {};
    return {device.width, device.height, device.pixels};
}

// Advances when graphics opens or closes and when drawing calls run; comparing it with a
// remembered value tells whether the picture may have changed. It can advance with no visible
// change, as for a pixel off the screen.
std::uint64_t framebufferGeneration() {
    return detail::graphicsDevice().generation;
}

int graphicsVideoMode() {
    const detail::GraphicsDevice& device = detail::graphicsDevice();
    if (!device.open)
        return 0;
    // initgraph stores only pairs found in the table, so an open device has its row here.
    const ModeRow* row = findMode(device.driver, device.mode);
    return row ? row->bios_mode : 0;
}

bool graphicsOpen() {
    return detail::graphicsDevice().open;
}

// There is one hook: a new one replaces the old, and null removes it.
void setCloseHook(CloseHook hook) {
    detail::graphicsDevice().close_hook = hook;
}

namespace bgi {

// ---- Set-up ----------------------------------------------------------------------------------

int registerfarbgidriver(LinkedDriver driver) {
    // Registration only sets a flag for initgraph to check, so repeating it changes nothing. EGA
    // and VGA share one driver, reported as VGA.
    detail::GraphicsDevice& device = detail::graphicsDevice();
    switch (driver) {
    case LinkedDriver::EgaVga:
        device.drivers_registered[0] = true;
        return VGA;
    case LinkedDriver::Cga:
        device.drivers_registered[1] = true;
        return CGA;
    }
    // Reached only by a value outside the enumeration.
    fail(device, grInvalidDriver);
    return grInvalidDriver;
}

int registerfarbgifont(LinkedFont font) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    // The font's number is also the index of its flag; slot 0 belongs to the built-in 8x8 font.
    switch (font) {
    case LinkedFont::Triplex:
        device.fonts_registered[TRIPLEX_FONT] = true;
        return TRIPLEX_FONT;
    case LinkedFont::Small:
        device.fonts_registered[SMALL_FONT] = true;
        return SMALL_FONT;
    case LinkedFont::SansSerif:
        device.fonts_registered[SANS_SERIF_FONT] = true;
        return SANS_SERIF_FONT;
    }
    fail(device, grInvalidFont);
    return grInvalidFont;
}

void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    const Adapter adapter = detectedAdapter();
    // A null driver pointer asks for detection, and a null mode pointer means mode 0.
    int driver = graphdriver ? *graphdriver : DETECT;
    int mode = graphmode ? *graphmode : 0;
    // Detection overrides the requested mode with the adapter's tallest one: 200 lines for CGA,
    // 350 for EGA, 480 for VGA.
    if (driver == DETECT) {
        driver = adapter == Adapter::Cga ? CGA : adapter == Adapter::Ega ? EGA : VGA;
        mode = adapter == Adapter::Cga ? CGAHI : adapter == Adapter::Ega ? EGAHI : VGAHI;
    }
    int error = grOk;
    // The row is also null for an unknown driver, so the driver is tested first to report the
    // right error. The adapter test relies on the Adapter values rising from older to newer: a VGA
    // mode on an EGA adapter gives grNotDetected.
    const ModeRow* row = findMode(driver, mode);
    if (driver != CGA && driver != EGA && driver != VGA)
        error = grInvalidDriver;
    else if (row == nullptr)
        error = grInvalidMode;
    else if (static_cast<int>(row->least_adapter) > static_cast<int>(adapter))
        error = grNotDetected;
    else if (!device.drivers_registered[row->linked == LinkedDriver::EgaVga ? 0 : 1])
        error = grFileNotFound; // not linked in, and no driver file is ever read
    if (error != grOk) {
        // The error goes both to graphresult and into the caller's driver variable. The mode
        // variable and a screen that was already open stay as they were.
        fail(device, error);
        if (graphdriver)
            *graphdriver = error;
        return;
    }
    device.open = true;
    device.driver = driver;
    device.mode = mode;
    device.width = 640;
    device.height = row->height;
    // One byte per pixel, all set to colour 0; 640 x 480 takes 307200 bytes. Calling initgraph
    // while a screen is open replaces its picture here.
    device.pixels.assign(static_cast<std::size_t>(device.width * device.height), 0);
    ++device.generation;
    setDefaults(device);
    // After detection these tell the caller which driver and mode were chosen.
    if (graphdriver)
        *graphdriver = driver;
    if (graphmode)
        *graphmode = mode;
}

int graphresult() {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    // Reading clears the error, so a second call in a row returns grOk; a caller that needs the
    // code twice must keep it.
    const int result = device.result;
    device.result = grOk;
    return result;
}

// The texts are literals, which the caller must not free. The stored result is neither read nor
// cleared.
const char* grapherrormsg(int errorcode) {
    switch (errorcode) {
    case grOk:
        return "No error";
    case grNoInitGraph:
        return "Graphics not initialized (use initgraph)";
    case grNotDetected:
        return "Graphics hardware not detected";
    case grFileNotFound:
        return "Graphics driver not linked into the program";
    case grInvalidDriver:
        return "Invalid graphics driver";
    case grNoLoadMem:
        return "Not enough memory to load the driver";
    case grNoScanMem:
    case grNoFloodMem:
        return "Out of memory for filling";
    case grFontNotFound:
        return "Font not linked into the program";
    case grNoFontMem:
        return "Not enough memory to load the font";
    case grInvalidMode:
        return "Invalid graphics mode for the selected driver";
    case grError:
        return "Graphics error (invalid argument)";
    case grIOerror:
        return "Graphics input/output error";
    case grInvalidFont:
        return "Invalid font";
    case grInvalidFontNum:
        return "Invalid font number";
    case grInvalidVersion:
        return "Invalid version number";
    default:
        return "Unknown graphics error";
    }
}

void cleardevice() {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    if (!detail::requireOpen(device))
        return;
    // The background is colour 0. Colours, line style and fill style keep their values; the
    // current position returns to the corner.
    std::fill(device.pixels.begin(), device.pixels.end(), std::uint8_t{0});
    device.cp_x = 0;
    device.cp_y = 0;
    ++device.generation;
}

void closegraph() {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    if (!device.open)
        return;
    // The hook runs while graphics is still open, so it can still read the last picture.
    if (device.close_hook)
        device.close_hook();
    device.open = false;
    device.pixels.clear();
    // clear alone keeps the capacity; this asks for the memory to be given back.
    device.pixels.shrink_to_fit();
    // With a zero size onScreen rejects every point, which matches the empty pixel list.
    device.width = 0;
    device.height = 0;
    ++device.generation;
}

// ---- Screen ----------------------------------------------------------------------------------

int getmaxx() {
    const detail::GraphicsDevice& device = detail::graphicsDevice();
    // The last column, 639 while open. Closed graphics gives 0 without recording an error.
    return device.open ? device.width - 1 : 0;
}

int getmaxy() {
    const detail::GraphicsDevice& device = detail::graphicsDevice();
    return device.open ? device.height - 1 : 0;
}

int getmaxcolor() {
    return 15;
}

// ---- Drawing state ---------------------------------------------------------------------------

void setcolor(int colour) {
    // Wraps to the 16 colours, so 17 becomes 1. It works before initgraph too, but opening resets
    // the colour to 15.
    detail::graphicsDevice().colour = colour & 15;
}

int getcolor() {
    return detail::graphicsDevice().colour;
}

void setlinestyle(int linestyle, unsigned pattern, int thickness) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    // Everything is checked before anything is stored, so a refused call leaves the whole previous
    // style in force.
    if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE ||
        (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
        fail(device, grError);
        return;
    }
    device.line_style = linestyle;
    // The caller's pattern counts only for USERBIT_LINE; the other styles ignore it.
    device.line_pattern = stylePattern(linestyle, pattern);
    device.thickness = thickness;
}

void setwritemode(int mode) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    if (mode != COPY_PUT && mode != XOR_PUT) {
        fail(device, grError);
        return;
    }
    // Applies to lines and rectangles; bar and putpixel overwrite whatever the mode.
    device.write_mode = mode;
}

void setfillstyle(int pattern, int colour) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    // Only the empty and the solid pattern are provided.
    if (pattern != EMPTY_FILL && pattern != SOLID_FILL) {
        fail(device, grError);
        return;
    }
    device.fill_pattern = pattern;
    device.fill_colour = colour & 15;
}

// ---- Lines and areas -------------------------------------------------------------------------

void line(int x1, int y1, int x2, int y2) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    if (!detail::requireOpen(device))
        return;
    // The current position is neither used nor moved, unlike with lineto.
    drawLine(device, x1, y1, x2, y2);
    ++device.generation;
}

void moveto(int x, int y) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    // Stored unclipped and without an open screen, so the position may lie outside the picture.
    device.cp_x = x;
    device.cp_y = y;
}

void lineto(int x, int y) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    line(device.cp_x, device.cp_y, x, y);
    // The position moves even if graphics is closed and the line only recorded an error.
    moveto(x, y);
}

void linerel(int dx, int dy) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    // Calls chain from the last end point: from (10,10), steps of (5,0) and (0,5) end at (15,15).
    lineto(device.cp_x + dx, device.cp_y + dy);
}

int getx() {
    return detail::graphicsDevice().cp_x;
}

int gety() {
    return detail::graphicsDevice().cp_y;
}

void rectangle(int left, int top, int right, int bottom) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    if (!detail::requireOpen(device))
        return;
    orderCorners(left, top, right, bottom);
    // Each pixel once, so that drawing it again in exclusive-or mode removes it exactly.
    drawLine(device, left, top, right, top);
    if (bottom != top)
        drawLine(device, left, bottom, right, bottom);
    // The horizontal lines own the corners, so the sides cover just the rows between. A rectangle
    // two rows high has no such rows.
    if (bottom - top > 1) {
        drawLine(device, left, top + 1, left, bottom - 1);
        if (right != left)
            drawLine(device, right, top + 1, right, bottom - 1);
    }
    ++device.generation;
}

void bar(int left, int top, int right, int bottom) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    if (!detail::requireOpen(device))
        return;
    orderCorners(left, top, right, bottom);
    // Clipping needs the ordered corners from above. A bar wholly outside turns inside out, as
    // columns 700 to 800 become 700 to 639, and is dropped below.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, device.width - 1);
    bottom = std::min(bottom, device.height - 1);
    if (left > right || top > bottom)
        return;
    // An empty fill paints colour 0 over the area, whatever colour was set with it.
    const auto colour =
        static_cast<std::uint8_t>(device.fill_pattern == EMPTY_FILL ? 0 : device.fill_colour);
    for (int y = top; y <= bottom; ++y) {
        auto row = device.pixels.begin() + static_cast<std::ptrdiff_t>(y) * device.width;
        // The end of the range is exclusive, hence the + 1 to include the right column.
        std::fill(row + left, row + right + 1, colour);
    }
    ++device.generation;
}

// ---- Pixels ----------------------------------------------------------------------------------

unsigned getpixel(int x, int y) {
    const detail::GraphicsDevice& device = detail::graphicsDevice();
    // A point off the screen reads as 0, just like a black pixel, and records no error.
    if (!device.open || !detail::onScreen(device, x, y))
        return 0;
    return device.pixels[detail::pixelIndex(device, x, y)];
}

void putpixel(int x, int y, int colour) {
    detail::GraphicsDevice& device = detail::graphicsDevice();
    if (!detail::requireOpen(device))
        return;
    // Overwrites the pixel even in exclusive-or mode; a point off the screen is ignored.
    detail::plotCopy(device, x, y, colour);
    ++device.generation;
}

} // namespace bgi

} // namespace platform
