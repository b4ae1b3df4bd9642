// Finding texels whose ramp none of their neighbours uses.
#include "lone_pixels.h"

#include "render/frame_buffers.h"

namespace cellview {

// Collects the ramps around a texel as a bit mask, which aloneInRamp tests against the texel's own
// ramp.
unsigned neighbourRamps(const uint8_t* page, int x, int y) {
    unsigned ramps = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            // Adding kPageSide first avoids a negative remainder: x = 0, dx = -1 gives 127.
            const int u = (x + dx + kPageSide) % kPageSide;
            const int v = (y + dy + kPageSide) % kPageSide;
            ramps |= 1u << (page[v * kPageSide + u] / 32);
        }
    return ramps;
}

bool aloneInRamp(const uint8_t* page, int x, int y) {
    return (neighbourRamps(page, x, y) & (1u << (page[y * kPageSide + x] / 32))) == 0;
}

}  // namespace cellview
