// Distance shading and relief lighting as table look-ups on palette indices.
// Every table moves a colour within its own ramp of 32 (colour = ramp * 32 +
// intensity), never into another ramp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/frame_buffers.h"

namespace cellview {

inline constexpr int kLightLevels = 100;
inline constexpr int kShadeDivisor = 84;
inline constexpr int kDeltaColumns = 65;  // lightDelta / light factor -32..+32

struct LightingTables {
    // Entry at level * 256 + colour; one byte more, as the table has always been sized.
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
