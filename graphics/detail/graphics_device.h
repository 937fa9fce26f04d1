#pragma once
// The state of the graphics device, shared by the drawing and the text operations.

#include "graphics/graphics.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::detail {

struct TextSettings {
    int font = bgi::DEFAULT_FONT;
    int direction = bgi::HORIZ_DIR;
    int size = 1;
    int mult_x = 1, div_x = 1, mult_y = 1, div_y = 1;
    int horizontal = bgi::LEFT_TEXT;
    int vertical = bgi::TOP_TEXT;
};

struct GraphicsDevice {
    std::array<bool, 2> drivers_registered{};
    std::array<bool, 4> fonts_registered{true, false, false, false}; // the 8x8 font is built in

    bool open = false;
    int driver = 0;
    int mode = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint64_t generation = 0;
    int result = bgi::grOk;

    int colour = 15;
    int line_style = bgi::SOLID_LINE;
    std::uint16_t line_pattern = 0xFFFF;
    int thickness = bgi::NORM_WIDTH;
    int write_mode = bgi::COPY_PUT;
    int fill_pattern = bgi::SOLID_FILL;
    int fill_colour = 15;
    int cp_x = 0;
    int cp_y = 0;
    TextSettings text;
    // What closegraph runs first (setCloseHook; null while no picture was shown).
    CloseHook close_hook = nullptr;
    // The adapter a test or the command line chose instead of the detected one.
    std::optional<Adapter> adapter_override;
};

GraphicsDevice& graphicsDevice();

// Whether (x, y) lies on the screen (long long: a line's pixel walk may run far beyond it).
inline bool onScreen(const GraphicsDevice& device, long long x, long long y) {
    return x >= 0 && y >= 0 && x < device.width && y < device.height;
}

// The index in pixels of (x, y), which lies on the screen.
inline std::size_t pixelIndex(const GraphicsDevice& device, int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(device.width) +
           static_cast<std::size_t>(x);
}

// Sets one pixel in copy mode, clipped at the screen edge.
inline void plotCopy(GraphicsDevice& device, int x, int y, int colour) {
    if (onScreen(device, x, y))
        device.pixels[pixelIndex(device, x, y)] = static_cast<std::uint8_t>(colour & 15);
}

// Records an error for graphresult; false when graphics is not open (drawing then does nothing).
bool requireOpen(GraphicsDevice& device);

// A solid one-pixel line in copy mode (the strokes of stroke text).
void strokeLine(GraphicsDevice& device, int x1, int y1, int x2, int y2, int colour);

} // namespace platform::detail
