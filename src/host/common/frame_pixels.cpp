// Indexed screen to ARGB pixels.
#include "host/common/frame_pixels.h"

namespace cellview {

// Packs the colour table into opaque ARGB words, then turns each screen byte into a pixel by one
// lookup.
ArgbColours argbColours(const ColourTable& colours) {
    ArgbColours argb{};
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint32_t r = widenComponent(colours[3 * i]);
        const uint32_t g = widenComponent(colours[3 * i + 1]);
        const uint32_t b = widenComponent(colours[3 * i + 2]);
        argb[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    return argb;
}

void screenToArgb(const VideoMemory& screen, const ArgbColours& colours, std::span<uint32_t> out) {
    // The shorter length bounds the loop, so a small surface gets only the leading pixels.
    const size_t n = out.size() < screen.size() ? out.size() : screen.size();
    for (size_t i = 0; i < n; ++i) out[i] = colours[screen[i]];
}

}  // namespace cellview
