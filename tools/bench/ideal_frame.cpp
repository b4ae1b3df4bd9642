// The ideal frame's work, alone in its translation unit so that its
// placement depends only on its own code (see reference_frame.h).
#include <cstring>

#include "reference_frame.h"

namespace cellview::bench {

__attribute__((noinline, aligned(64))) void drawIdealFrame(ReferenceBuffers& b, uint32_t f) {
    std::memcpy(b.back, b.background, sizeof b.back);
    for (int y = 1; y <= 167; ++y) {
        const uint8_t* shadeRow = b.shade + ((static_cast<uint32_t>(y) + f) % 100) * 256;
        const uint8_t* texRow = b.page + ((static_cast<uint32_t>(y) * 3 + f) & 127) * 128;
        uint8_t* row = b.back + y * 320;
        for (int x = 1; x <= 223; ++x) row[x] = shadeRow[texRow[(static_cast<uint32_t>(x) + f) & 127]];
    }
    std::memcpy(b.screen, b.back, sizeof b.screen);
}

}  // namespace cellview::bench
