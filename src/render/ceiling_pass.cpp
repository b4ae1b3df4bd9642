// The ceiling pass: two drifting sky layers above the horizon, the brighter one winning.
#include "common/fixed_math.h"
#include "common/wide_loops.h"
#include "platform/texture_store.h"
#include "render/fast_path.h"
#include "render/floor_pass.h"
#include "render/page_fetch.h"
#include "render/row_walk.h"
#include "render/sky_colour.h"
#include "render/view_geometry.h"

namespace cellview {

namespace {

// The sky position seen from the eye point 32 units behind the player (A1,
// B1, the origin of the walk) and the far layer's reference (A2, B2). The far
// texel is taken relative to three quarters of the sky position, so that
// layer drifts a quarter texel per sky unit, as does the near one, whose
// texels are 4 units wide.
struct SkyScroll {
    EyePoint near;  // A1, B1
    EyePoint far;   // A2, B2
};

SkyScroll skyScrollFor(int16_t skyX, int16_t skyY, double angle) {
    const int16_t farX = divTrunc16(mul16(3, skyX), 4);
    const int16_t farY = divTrunc16(mul16(3, skyY), 4);
    return SkyScroll{roundedEyePointFor(skyX, skyY, angle), roundedEyePointFor(farX, farY, angle)};
}

// The near layer's texels are 4 units wide, counted with truncating division,
// so -3..3 all fall on texel 0: (ui div 4) and 127. For negative ui that is
// floor((ui + 3) / 4), and with ui the integer part of u it is bits 18..24
// of u + 3 * 65536; non-negative ui take bits 18..24 of u itself.
inline uint32_t nearCoordinate(uint32_t w) {
    const uint32_t bias = static_cast<uint32_t>(static_cast<int32_t>(w) >> 31) & (3u << 16);
    return (w + bias) >> 18;
}
inline uint32_t nearTexelIndex(uint32_t u, uint32_t v) {
    return (nearCoordinate(u) & 127) | ((nearCoordinate(v) & 127) << 7);
}

// Both layers' texel indices of a column in one word, the far one in the
// low half: a sky pixel then reads one position, not two.
inline uint32_t farTexelOf(uint32_t pair) { return pair & 0xffff; }
inline uint32_t nearTexelOf(uint32_t pair) { return pair >> 16; }

// Both layers' texel indices for the columns of `range`; the walk steps
// before each column. The far texel is (ui - A2, vi - B2): the same walk
// shifted by whole units, which leaves the low bits of the integer parts as
// they are.
CELLVIEW_WIDE_LOOP void skyTexelPositions(const RowWalk& walk, ColumnRange range, uint32_t farShiftU,
                                          uint32_t farShiftV, uint32_t* texelsAt) {
    RowWalk at = walkAt(walk, range.first - 1);
    for (int k = range.first; k <= range.last; ++k) {
        at.step();
        const auto u = static_cast<uint32_t>(at.u);
        const auto v = static_cast<uint32_t>(at.v);
        const uint32_t far = (((u - farShiftU) >> 16) & 127) | (((v - farShiftV) >> 9) & (127 << 7));
        texelsAt[k] = far | nearTexelIndex(u, v) << 16;
    }
}

// One row of the sky: its row offset, the columns that show it, where its
// texels lie, and whether any wall reaches into it.
struct SkyRow {
    int level;  // the row offset i
    ColumnRange range;
    uint8_t* pixels;  // screen row 84 - i
    const uint32_t* texelsAt;  // far and near texel of each column
    const uint16_t* limit;  // ceilingLimit
    bool clear;  // no wall reaches this row: no test per pixel
};

// From the fast path's intensity pages and the row's composed colours.
void drawPreparedSkyRow(const SkyCache& sky, const SkyRow& row) {
    const uint8_t* colours = sky.colours(row.level);
    const uint8_t* farShares = sky.farShares();
    const uint8_t* nearShares = sky.nearShares();
    const auto colourOf = [&](uint32_t pair) {
        return colours[farShares[farTexelOf(pair)] | (nearShares[nearTexelOf(pair)] << 4)];
    };
    if (row.clear) {
        const uint32_t* texels = row.texelsAt + row.range.first;
        uint8_t* out = row.pixels + row.range.first;
        uint8_t* const end = row.pixels + row.range.last + 1;
#pragma GCC unroll 4
        for (; out < end; ++out, ++texels) *out = colourOf(*texels);
        return;
    }
    for (int k = row.range.first; k <= row.range.last; ++k)
        if (row.level >= row.limit[k]) row.pixels[k] = colourOf(row.texelsAt[k]);
}

// Straight from the two sky pages and the shade tables.
void drawPlainSkyRow(const RenderResources& r, const SkyRow& row) {
    const uint8_t* farPage = r.skyFarPage.data();
    const uint8_t* nearPage = r.skyNearPage.data();
    for (int k = row.range.first; k <= row.range.last; ++k) {
        if (row.level < row.limit[k]) continue;
        row.pixels[k] = skyColour(r.tables, row.level, farSkyIntensity(farPage[farTexelOf(row.texelsAt[k])]),
                                  nearSkyIntensity(nearPage[nearTexelOf(row.texelsAt[k])]));
    }
}

}  // namespace

void drawCeiling(PassContext& ctx, int16_t skyX, int16_t skyY) {
    RenderResources& r = ctx.resources;
    fetchPage(ctx.textureStore, kSkyFarPage, r.skyFarPage, r.skyFarPageTag);
    fetchPage(ctx.textureStore, kSkyNearPage, r.skyNearPage, r.skyNearPageTag);
    const SkyScroll scroll = skyScrollFor(skyX, skyY, ctx.view.viewAngle);
    const ViewRotation rotation{ctx.view.viewSin, ctx.view.viewCos};
    const uint16_t* limit = r.limits.ceilingLimit.data();
    const LimitSpan limitSpan = limitSpanOf(limit);
    SkyCache* sky = ctx.fastPath ? &ctx.fastPath->sky : nullptr;
    if (sky) sky->prepare(r);
    const auto farShiftU = static_cast<uint32_t>(toFixed(scroll.far.x));
    const auto farShiftV = static_cast<uint32_t>(toFixed(scroll.far.y));
    // Unlike the floor, the ceiling also covers the row at the limit.
    ColumnRange range;
    for (int i = kViewRowOffsets; i >= 1 && i >= limitSpan.lowest; --i) {
        const auto depth = static_cast<int16_t>(kCeilingScale / i);
        const auto halfWidth = static_cast<int16_t>(kCeilingHalfWidth / i);
        const RowWalk walk = rowWalkFor(scroll.near.x, scroll.near.y, depth, halfWidth, rotation);
        // First the texel positions of the whole row, branch-free so the
        // compiler can take several columns at once; then the visible ones.
        alignas(16) uint32_t texelsAt[kViewLastColumn + 1];
        range = columnsShowing([&](int k) { return i >= limit[k]; }, range);
        skyTexelPositions(walk, range, farShiftU, farShiftV, texelsAt);
        const SkyRow row{.level = i,
                         .range = range,
                         .pixels = &r.backBuffer.at(0, kViewCentreRow - i),
                         .texelsAt = texelsAt,
                         .limit = limit,
                         .clear = i >= limitSpan.highest || i >= highestLimitIn(limit, range)};
        if (sky) drawPreparedSkyRow(*sky, row);
        else drawPlainSkyRow(r, row);
    }
}

}  // namespace cellview
