// The colour of a ceiling pixel from its two sky texels: each layer gives up
// its ramp, the far one also half its intensities, both are shaded at the
// row's level and the brighter one wins, moved into ramp 7.
#pragma once

#include <cstdint>

#include "render/lighting_tables.h"

namespace cellview {

// What a far-layer texel brings: the lower half of ramp 0 (0..15).
constexpr uint8_t farSkyIntensity(uint8_t texel) { return static_cast<uint8_t>((texel % 32) / 2); }
// What a near-layer texel brings: its intensity (0..31).
constexpr uint8_t nearSkyIntensity(uint8_t texel) { return static_cast<uint8_t>(texel % 32); }

// Both shaded values lie in ramp 0, so moving the brighter by -32 modulo 256
// lands in ramp 7 (224..255).
inline uint8_t skyColour(const LightingTables& tables, int level, uint8_t farIntensity, uint8_t nearIntensity) {
    const uint8_t far = tables.shade(level, farIntensity);
    const uint8_t near = tables.brightShade(level, nearIntensity);
    return static_cast<uint8_t>((far > near ? far : near) - 32);
}

}  // namespace cellview
