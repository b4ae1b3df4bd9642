// Distance shading and relief lighting as table look-ups on palette indices.
// Every table moves a colour within its own ramp of 32 (colour = ramp * 32 +
// intensity), never into another ramp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/fixed_math.h"
#include "render/frame_buffers.h"

namespace cellview {

inline constexpr int kLightLevels = 100;
inline constexpr int kShadeDivisor = 84;
inline constexpr int kDeltaColumns = 65;  // lightDelta / light factor -32..+32

// The light level of a wall column or a sprite whose foot lies `scale` rows
// below the horizon: nearer is brighter up to the last level, and the far
// end stops at 12 so that distant walls and objects stay visible.
inline constexpr int kMinShadeLevel = 12;
inline constexpr int kMaxShadeLevel = kLightLevels - 1;
constexpr int shadeLevelFor(int32_t scale) { return clampTo(scale, kMinShadeLevel, kMaxShadeLevel); }

struct LightingTables {
    // Entry at level * 256 + colour. The byte past the last level is never
    // read; start-up takes it from the memory budget with the rest (25601).
    alignas(64) std::array<uint8_t, kLightLevels * 256 + 1> shadeTable{};
    alignas(64) std::array<uint8_t, kLightLevels * 256 + 1> brightShadeTable{};
    // Row = colour, column = lightDelta + 32: the colour moved by lightDelta
    // (positive darkens), clamped to its ramp.
    alignas(64) std::array<uint8_t, 256 * kDeltaColumns> rampOffsetTable{};
    // Row = relief value, column = light factor + 32: a signed lightDelta.
    alignas(64) std::array<int8_t, 256 * kDeltaColumns> reliefLightTable{};

    uint8_t shade(int level, int colour) const { return shadeTable[static_cast<size_t>(level * 256 + colour)]; }
    uint8_t brightShade(int level, int colour) const {
        return brightShadeTable[static_cast<size_t>(level * 256 + colour)];
    }
    uint8_t rampOffset(int colour, int delta) const {
        return rampOffsetTable[static_cast<size_t>(colour * kDeltaColumns + delta + 32)];
    }
    int8_t reliefLight(int relief, int factor) const {
        return reliefLightTable[static_cast<size_t>(relief * kDeltaColumns + factor + 32)];
    }
};

// brightShadeTable with (divisor * 3) div 4, then shadeTable with divisor.
void buildShadeTables(LightingTables& tables, int16_t divisor);
void buildRampOffsetTable(LightingTables& tables);
void buildReliefLightTable(LightingTables& tables);

// Turns texture page 3 as read into the relief map: a horizontal slope filter
// that wraps within each line. Writes reliefMap, then copies it over page.
void buildReliefMap(TexturePage& page, TexturePage& reliefMap);

}  // namespace cellview
