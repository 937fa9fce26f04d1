#pragma once
// Internal to terminal/: what the picture's rendering and presenting share.

#include <string_view>

namespace terminal::detail {

// Kitty graphics: delete every image placed on the screen (a=d action, d=A all of them).
inline constexpr std::string_view KittyDeleteImages = "\x1b_Ga=d,d=A\x1b\\";

} // namespace terminal::detail
