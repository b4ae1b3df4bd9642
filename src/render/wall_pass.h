// The wall renderer: solid faces and door leaves, one screen column at a time,
// textured, distance-shaded and optionally relief-lit, filling the column
// limits; a door leaf under the pointer with the left button down triggers it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/render_context.h"
#include "render/wall_light.h"
#include "world/map.h"

namespace cellview {

enum class FaceHalf : uint8_t { Whole = 0, LeftHalf = 1, RightHalf = 2 };

// A corner in world units (64 per cell) or a span end in view units, relative
// to the top-left corner of the player's cell.
struct PlanePoint {
    int16_t x = 0;
    int16_t y = 0;
};

// One map cell at offset (dx, dy) from the player's cell. The frame loop
// calls it for the 17 x 17 cells around the player in its fixed order.
void drawWallCell(PassContext& ctx, WorldMap& map, int16_t dx, int16_t dy);

// One face: fetches its page and draws its 4 (Whole) or 2 spans. Returns
// whether a drawn pixel lies under the pointer.
bool drawWallFace(PassContext& ctx, FaceHalf half, uint8_t page, PlanePoint p1, PlanePoint p2, FaceLight light);

// One span of 32 texture columns between A and B (view units).
bool drawWallSpan(PassContext& ctx, PlanePoint a, PlanePoint b, int16_t spanTexBase, FaceLight light);

}  // namespace cellview
