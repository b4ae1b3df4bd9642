// The floor pass: the textured floor below the horizon and the floor pick.
#include "render/floor_pass.h"

#include "common/fixed_math.h"
#include "common/wide_loops.h"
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

// The player's cell corner in world units plus the view-unit offset div 4.
FloorPick floorPointAt(const FrameView& view, const RowWalk& walk) {
    return FloorPick{add16(mul16(kWorldUnitsPerCell, view.cellX), divTrunc16(walk.ui(), 4)),
                     add16(mul16(kWorldUnitsPerCell, view.cellY), divTrunc16(walk.vi(), 4))};
}

// One floor texel covers 2 view units, so a page spans exactly one cell:
// the texel is (ui >> 1) and 127, (vi >> 1) and 127, that is bits 17..23 of
// u and of v. The walk steps before each column.
CELLVIEW_WIDE_LOOP void floorTexelPositions(const RowWalk& walk, ColumnRange range, uint32_t* texelAt) {
    RowWalk at = walkAt(walk, range.first - 1);
    for (int k = range.first; k <= range.last; ++k) {
        at.step();
        const auto u = static_cast<uint32_t>(at.u);
        const auto v = static_cast<uint32_t>(at.v);
        texelAt[k] = ((u >> 17) & 127) | ((v >> 10) & (127 << 7));
    }
}

}  // namespace

std::optional<FloorPick> drawFloor(PassContext& ctx) {
    RenderResources& r = ctx.resources;
    const FrameView& view = ctx.view;
    fetchPage(ctx.textureStore, kFloorPage, r.floorPage, r.floorPageTag);
    const EyePoint eye = roundedEyePointFor(viewUnitsOf(view.posX), viewUnitsOf(view.posY), view.viewAngle);
    const ViewRotation rotation{view.viewSin, view.viewCos};
    const uint16_t* limit = r.limits.floorLimit.data();
    const LimitSpan limitSpan = limitSpanOf(limit);
    // The pick samples the floor pixel 6 rows below the pointer, only on the
    // near floor (row offsets 41..83) and only while the left button is down.
    const int pickRow = view.pointerY + kPickRowsBelowPointer - kViewCentreRow;
    const bool picking = view.leftButton && pickRow >= kFirstPickRow && pickRow <= kViewRowOffsets &&
                         view.pointerX >= kViewFirstColumn && view.pointerX <= kViewLastColumn;
    const uint8_t* page = r.floorPage.data();
    std::optional<FloorPick> pick;
    ColumnRange range;
    for (int i = kViewRowOffsets; i > limitSpan.lowest; --i) {
        const auto depth = static_cast<int16_t>(kFloorScale / i);
        const auto halfWidth = static_cast<int16_t>(kFloorHalfWidth / i);
        const RowWalk walk = rowWalkFor(eye.x, eye.y, depth, halfWidth, rotation);
        if (picking && i == pickRow && i > limit[view.pointerX]) pick = floorPointAt(view, walkAt(walk, view.pointerX));
        const uint8_t* shade = &r.tables.shadeTable[static_cast<size_t>(i) * 256];
        uint8_t* row = &r.backBuffer.at(0, kViewCentreRow + i);
        // First the texel positions of the whole row, branch-free so the
        // compiler can take several columns at once; then the visible ones.
        alignas(16) uint32_t texelAt[kViewLastColumn + 1];
        range = columnsShowing([&](int k) { return i > limit[k]; }, range);
        floorTexelPositions(walk, range, texelAt);
        if (i > limitSpan.highest || i > highestLimitIn(limit, range)) {  // no wall hides a column of the range
            const uint32_t* texel = texelAt + range.first;
            uint8_t* out = row + range.first;
            uint8_t* const end = row + range.last + 1;
#pragma GCC unroll 4
            for (; out < end; ++out, ++texel) *out = shade[page[*texel]];
        } else {
            for (int k = range.first; k <= range.last; ++k)
                if (i > limit[k]) row[k] = shade[page[texelAt[k]]];
        }
    }
    return pick;
}

}  // namespace cellview
