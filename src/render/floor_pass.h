// The floor and the two-layer sky, row by row from the window's edge in
// toward the horizon, around the walls; the floor also reports the floor
// point under the pointer while the left button is down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "render/render_context.h"

namespace cellview {

// floorPickX = kNoFloorPick means no floor point was picked this frame.
inline constexpr int16_t kNoFloorPick = -999;

// The floor point under the pointer, in world units (64 per cell).
struct FloorPick {
    int16_t floorPickX = kNoFloorPick;
    int16_t floorPickY = 0;
};

// Draws the floor as the frame's view sees it; returns the floor point
// under the pointer when the pick fires.
std::optional<FloorPick> drawFloor(PassContext& ctx);

// skyX, skyY: the player's position in sky units (32 per cell), skyX lowered
// by the sky clock so the sky drifts.
void drawCeiling(PassContext& ctx, int16_t skyX, int16_t skyY);

}  // namespace cellview
