// The floor pass: the textured floor below the horizon and the floor pick.
#include "render/floor_pass.h"

#include <cmath>

#include "common/fixed_math.h"
#include "platform/texture_store.h"
#include "render/page_fetch.h"
#include "render/row_walk.h"
#include "render/view_geometry.h"

namespace cellview {

namespace {

// Only the near floor (row offsets 41..83) can be picked, and the pointer's
// hot spot is taken 6 rows above the floor pixel it samples.
constexpr int kFirstPickRow = 41;
constexpr int kPickRowsBelowPointer = 6;

bool pickFires(const FrameView& view, int i, int k) {
    return i >= kFirstPickRow && kViewCentreRow + i == view.pointerY + kPickRowsBelowPointer && k == view.pointerX &&
           view.leftButton;
}

// The player's cell corner in world units plus the view-unit offset div 4.
FloorPick floorPointAt(const FrameView& view, const RowWalk& walk) {
    return FloorPick{add16(mul16(kWorldUnitsPerCell, view.cellX), divTrunc16(walk.ui(), 4)),
                     add16(mul16(kWorldUnitsPerCell, view.cellY), divTrunc16(walk.vi(), 4))};
}

// One floor texel covers 2 view units, so a page spans exactly one cell.
uint8_t floorTexel(const TexturePage& page, const RowWalk& walk) {
    return page.at((walk.ui() >> 1) & 127, (walk.vi() >> 1) & 127);
}

}  // namespace

void drawFloor(PassContext& ctx, int16_t px, int16_t py, double angle, FloorPick& pick) {
    RenderResources& r = ctx.resources;
    fetchPage(ctx.textureStore, kFloorPage, r.floorPage, r.floorPageTag);
    // The floor rounds its own 32-unit eye offset rather than dividing the
    // 16.16 rotation like the walls do.
    const int16_t ex = sub16(px, wrap16(roundHalfEven(32.0 * std::cos(angle))));
    const int16_t ey = add16(py, wrap16(roundHalfEven(32.0 * std::sin(angle))));
    const ViewRotation rotation = viewRotationFor(angle);
    for (int i = kViewRowOffsets; i >= 1; --i) {
        const auto depth = static_cast<int16_t>(kFloorScale / i);
        const auto halfWidth = static_cast<int16_t>(kFloorHalfWidth / i);
        RowWalk walk = rowWalkFor(ex, ey, depth, halfWidth, rotation);
        uint8_t* row = &r.backBuffer.at(0, kViewCentreRow + i);
        for (int k = kViewFirstColumn; k <= kViewLastColumn; ++k) {
            walk.step();
            if (i <= r.limits.floorLimit[static_cast<size_t>(k)]) continue;
            if (pickFires(ctx.view, i, k)) pick = floorPointAt(ctx.view, walk);
            row[k] = r.tables.shade(i, floorTexel(r.floorPage, walk));
        }
    }
}

}  // namespace cellview
