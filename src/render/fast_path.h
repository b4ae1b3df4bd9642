// What the fast drawing path keeps between passes and frames: column-major,
// pre-lit wall pages, the composed sky and the compass as last drawn. The
// sprite pass also takes the fast path (nearest first over a coverage mask)
// when it is given one. A pass given none draws the plain way, with the same
// pictures.
#pragma once

#include <array>
#include <cstdint>

#include "render/sky_cache.h"
#include "render/wall_texture_cache.h"

namespace cellview {

// The compass area as the last drawing left it, and what it was before: the
// same needle over the same panel and dial gives the same pixels again.
struct CompassMemo {
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 19;
    bool valid = false;
    int32_t sinA = 0;
    int32_t cosA = 0;
    PageTag dial;
    std::array<uint8_t, kWidth * kHeight> before{};
    std::array<uint8_t, kWidth * kHeight> after{};
};

struct FastPath {
    WallTextureCache walls;
    SkyCache sky;
    CompassMemo compass;
};

}  // namespace cellview
