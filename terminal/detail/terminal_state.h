#pragma once
// Internal to terminal/: the terminal's one record for the run, the console device and the
// presenter of the pictures, so that a new backend resets the device but not what the
// presenter learnt of the terminal.

#include "terminal/detail/console_device.h"
#include "terminal/picture.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::detail {

// The terminal's sixel limit is asked once and again after each resize (xterm's limit is
// the smaller of its window and its largest image); a terminal that does not answer the first
// time is not asked again.
enum class SixelLimitQuery { NotAsked, Answered, Unanswered };

struct Presenter {
    std::optional<PictureProtocol> protocol;
    SymbolColours colours = SymbolColours::Sixteen;
    PictureEnvironment environment; // as the protocol was chosen
    bool through_tmux = false;      // frames go through tmux's passthrough
    int frames = 0;
    bool shown = false;        // a frame of the open graphics screen is on the terminal
    bool fresh_needed = false; // the next frame starts on a cleared screen (after a resize)
    bool ending = false;       // endPicture is giving the terminal back to the text screen
    bool lent = false;         // the text screen has the terminal until the next frame
    std::uint64_t shown_generation = 0;
    TerminalGeometry shown_geometry;
    std::vector<std::uint8_t> shown_pixels; // the framebuffer as the terminal shows it
    int strips = 0;                         // kitty images laid over the last whole frame
    SixelLimitQuery limit_query = SixelLimitQuery::NotAsked;
    int max_width_px = 0;
    int max_height_px = 0;
    PictureArea area; // of the frame shown
};

struct TerminalState {
    Device device;
    Presenter presenter;
};

// The run's terminal (there is one).
TerminalState& terminalState();

} // namespace platform::detail
