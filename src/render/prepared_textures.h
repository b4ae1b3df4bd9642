// What the engine prepares once and keeps so the passes draw with fewer
// look-ups: column-major, pre-lit wall pages and the composed sky. A pass
// given none looks everything up as it goes, with the same pictures.
#pragma once

#include "render/sky_cache.h"
#include "render/wall_texture_cache.h"

namespace cellview {

struct PreparedTextures {
    WallTextureCache walls;
    SkyCache sky;
};

}  // namespace cellview
