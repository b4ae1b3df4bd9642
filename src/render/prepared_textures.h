// What the engine prepares once and keeps so the passes draw with fewer
// look-ups: column-major, pre-lit wall pages and the composed sky. A pass
// given none looks everything up as it goes, with the same pictures.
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

struct PreparedTextures {
    WallTextureCache walls;
    SkyCache sky;
    CompassMemo compass;
};

}  // namespace cellview
