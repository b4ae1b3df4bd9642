// The indexed 320 x 200 screen as 32-bit ARGB pixels for a desktop surface.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/video.h"

namespace cellview {

// A 6-bit colour component as 8 bits, the top bits repeated into the bottom
// ones so that 0 stays black and 63 becomes full 255.
constexpr uint8_t widenComponent(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }

using ArgbColours = std::array<uint32_t, 256>;

ArgbColours argbColours(const ColourTable& colours);

// `out` holds kScreenBytes pixels, row-major like the screen.
void screenToArgb(const VideoMemory& screen, const ArgbColours& colours, std::span<uint32_t> out);

}  // namespace cellview
