// The indexed 320 x 200 screen as 32-bit ARGB pixels for a desktop surface.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/colour_components.h"
#include "platform/video.h"

namespace cellview {

using ArgbColours = std::array<uint32_t, 256>;

ArgbColours argbColours(const ColourTable& colours);

// `out` holds kScreenBytes pixels, row-major like the screen.
void screenToArgb(const VideoMemory& screen, const ArgbColours& colours, std::span<uint32_t> out);

}  // namespace cellview
