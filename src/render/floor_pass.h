// The floor and the two-layer sky, row by row from the window's edge in
// toward the horizon, around the walls; the floor also reports the floor
// point under the pointer while the left button is down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/render_context.h"

namespace cellview {

// floorPickX = kNoFloorPick means no floor point was picked this frame.
inline constexpr int16_t kNoFloorPick = -999;

struct FloorPick {
    int16_t floorPickX = kNoFloorPick;
    int16_t floorPickY = 0;
};

// px, py: the player's position in its cell in view units (posX div 16).
// Sets `pick` only when the pick fires; the caller resets it first.
void drawFloor(PassContext& ctx, int16_t px, int16_t py, double angle, FloorPick& pick);

// skyX, skyY: the player's position in sky units (32 per cell), skyX lowered
// by the sky clock so the sky drifts.
void drawCeiling(PassContext& ctx, int16_t skyX, int16_t skyY, double angle);

}  // namespace cellview
