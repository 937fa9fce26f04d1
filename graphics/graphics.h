#pragma once
// The graphics library the chart draws through: the classic PC graphics-interface operations
// under their published names, over a 16-colour framebuffer of 640x200 (CGA), 640x350 (EGA) or
// 640x480 (VGA) held in memory. Drawing never touches the terminal; the picture presenter
// (terminal/picture.h) shows the framebuffer when asked, and the PNG writer and the printer dump
// read it.
//
// Coordinates are pixels from the top-left corner, x to the right, y downwards. Everything is
// clipped at the screen edge. Colours are the 16 palette numbers of the EGA/VGA adapters.
//
// Do not include this header together with <curses.h>: curses defines getmaxx/getmaxy macros.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace graphics {

// ---- Types -----------------------------------------------------------------------------------

// The adapters the program supports; each gives its highest-resolution 16-colour mode.
enum class Adapter { Cga, Ega, Vga };

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 16 standard colours: each of red, green and blue is 2/3 on for the low colour bits and
// 1/3 more for the intensity bit, except that dark yellow (6) is brown (half green).
constexpr Rgb egaColour(int index) {
    auto channel = [index](int bit) {
        return static_cast<std::uint8_t>(((index & bit) != 0 ? 0xAA : 0) +
                                         ((index & 8) != 0 ? 0x55 : 0));
    };
    Rgb colour{channel(4), channel(2), channel(1)};
    if (index == 6)
        colour.green = 0x55;
    return colour;
}
inline constexpr std::array<Rgb, 16> EgaPalette = [] {
    std::array<Rgb, 16> palette{};
    for (int i = 0; i < 16; ++i)
        palette[static_cast<std::size_t>(i)] = egaColour(i);
    return palette;
}();
static_assert(EgaPalette.size() == 16);

// A read-only view of the graphics screen: width x height palette numbers (0-15), row by row.
// Valid until the next initgraph or closegraph.
struct FramebufferView {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> pixels;
    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// ---- Adapter choice --------------------------------------------------------------------------

// "cga", "ega" or "vga" (any case); nothing for any other text.
std::optional<Adapter> adapterFromName(std::string_view name);
// Forces the adapter that automatic detection finds (tests, the report command); nothing goes
// back to the environment's choice.
void setAdapterOverride(std::optional<Adapter> adapter);
// What automatic detection finds: the override, else TIDEWICK_ADAPTER, else VGA.
Adapter detectedAdapter();

// ---- Reading the screen ----------------------------------------------------------------------

// The framebuffer while graphics is open; width and height 0 when it is closed.
FramebufferView framebuffer();
// A counter that changes with every drawing operation (the presenter skips unchanged frames).
std::uint64_t framebufferGeneration();
// The BIOS video mode of the open graphics screen: 6 (CGA), 0x10 (EGA), 0x12 (VGA); 0 when closed.
int graphicsVideoMode();
// Whether graphics is open (between initgraph and closegraph).
bool graphicsOpen();

// ---- Closing ---------------------------------------------------------------------------------

// What closegraph runs first, before the framebuffer goes: whoever shows the framebuffer sets it
// to give the screen back (the terminal's picture presenter); null runs nothing.
using CloseHook = void (*)();
void setCloseHook(CloseHook hook);

} // namespace graphics

namespace graphics::bgi {

// ---- Constants -------------------------------------------------------------------------------

// Drivers and modes.
inline constexpr int DETECT = 0, CGA = 1, EGA = 3, VGA = 9;
inline constexpr int CGAHI = 4, EGAHI = 1, VGAHI = 2;

// Results of graphresult.
inline constexpr int grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3,
                     grInvalidDriver = -4, grNoLoadMem = -5, grNoScanMem = -6, grNoFloodMem = -7,
                     grFontNotFound = -8, grNoFontMem = -9, grInvalidMode = -10, grError = -11,
                     grIOerror = -12, grInvalidFont = -13, grInvalidFontNum = -14,
                     grInvalidVersion = -18;

// Colours.
inline constexpr int BLACK = 0, BLUE = 1, GREEN = 2, CYAN = 3, RED = 4, MAGENTA = 5, BROWN = 6,
                     LIGHTGRAY = 7, DARKGRAY = 8, LIGHTBLUE = 9, LIGHTGREEN = 10, LIGHTCYAN = 11,
                     LIGHTRED = 12, LIGHTMAGENTA = 13, YELLOW = 14, WHITE = 15;

// Line styles (16-pixel patterns, the first pixel of a line takes the top bit), widths and
// write modes.
inline constexpr int SOLID_LINE = 0, DOTTED_LINE = 1, CENTER_LINE = 2, DASHED_LINE = 3,
                     USERBIT_LINE = 4;
inline constexpr int NORM_WIDTH = 1, THICK_WIDTH = 3;
inline constexpr int COPY_PUT = 0, XOR_PUT = 1;

// Fill patterns: the empty pattern fills with the background colour (0), the solid one with the
// fill colour.
inline constexpr int EMPTY_FILL = 0, SOLID_FILL = 1;

// Fonts, directions, sizes and justification.
inline constexpr int DEFAULT_FONT = 0, TRIPLEX_FONT = 1, SMALL_FONT = 2, SANS_SERIF_FONT = 3;
inline constexpr int HORIZ_DIR = 0, VERT_DIR = 1;
inline constexpr int USER_CHAR_SIZE = 0;
inline constexpr int LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2;
inline constexpr int BOTTOM_TEXT = 0, TOP_TEXT = 2;

// The drivers and stroke fonts linked into the program (no driver or font file is ever read).
enum class LinkedDriver { EgaVga, Cga };
enum class LinkedFont { Triplex, Small, SansSerif };

// ---- Set-up ----------------------------------------------------------------------------------

// Registers a linked driver; returns its driver number (VGA or CGA), negative on failure.
int registerfarbgidriver(LinkedDriver driver);
// Registers a linked stroke font; returns its font number, negative on failure.
int registerfarbgifont(LinkedFont font);
// Opens graphics. DETECT picks the adapter's mode (detectedAdapter); otherwise the given
// driver and mode are used. The driver for the adapter must have been registered. The path is
// ignored. On return *graphdriver and *graphmode hold what was opened; the result is in
// graphresult.
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
// The result of the last failed operation (grOk if none); reading it clears it.
int graphresult();
// The message text of a result.
const char* grapherrormsg(int errorcode);
// Clears the screen to colour 0 and moves the current position to (0, 0).
void cleardevice();
// Closes graphics; the close hook (setCloseHook) runs first.
void closegraph();

// ---- Screen ----------------------------------------------------------------------------------

int getmaxx();     // 639
int getmaxy();     // 199, 349 or 479
int getmaxcolor(); // 15

// ---- Drawing state ---------------------------------------------------------------------------

void setcolor(int colour);
int getcolor();
// style, user pattern (USERBIT_LINE only) and thickness (NORM_WIDTH or THICK_WIDTH).
void setlinestyle(int linestyle, unsigned pattern, int thickness);
// COPY_PUT or XOR_PUT; governs lines and rectangles only.
void setwritemode(int mode);
void setfillstyle(int pattern, int colour);

// ---- Lines and areas -------------------------------------------------------------------------

void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void lineto(int x, int y);
void linerel(int dx, int dy);
int getx();
int gety();
void rectangle(int left, int top, int right, int bottom);
// Fills the rectangle (both corners included) with the fill style; always copies.
void bar(int left, int top, int right, int bottom);

// ---- Pixels ----------------------------------------------------------------------------------

unsigned getpixel(int x, int y);         // 0 outside the screen
void putpixel(int x, int y, int colour); // always copies

// ---- Text ------------------------------------------------------------------------------------
// Texts are code-page-437 bytes. Text is always drawn in copy mode, only the strokes or set
// bits of the glyphs (the background shows through).

// font, direction (HORIZ_DIR; vertical text is not provided) and size: 1-10, or USER_CHAR_SIZE
// for the factors of setusercharsize. The default font at size n is 8n x 8n pixels a character;
// a stroke font at size 4 has its natural height, other sizes scale by the classic factors
// (0.6, 2/3, 3/4, 1, 4/3, 5/3, 2, 5/2, 3, 4).
void settextstyle(int font, int direction, int charsize);
void setusercharsize(int multx, int divx, int multy, int divy);
// horizontal LEFT_TEXT, CENTER_TEXT or RIGHT_TEXT; vertical BOTTOM_TEXT, CENTER_TEXT or TOP_TEXT.
void settextjustify(int horiz, int vert);
// Draws the text at (x, y) with the justification in force.
void outtextxy(int x, int y, std::string_view text);
// Draws at the current position, which moves on by the text's width when left-justified.
void outtext(std::string_view text);
// The width and height in pixels of the text in the current style: the text drawn with
// left/top justification at (x, y) lies within x .. x+width-1 and y .. y+height-1.
int textwidth(std::string_view text);
int textheight(std::string_view text);

} // namespace graphics::bgi
