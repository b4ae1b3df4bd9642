// The ceiling pass: two drifting sky layers above the horizon, the brighter one winning.
#include <algorithm>
#include <cmath>

#include "common/fixed_math.h"
#include "common/wide_loops.h"
#include "platform/texture_store.h"
#include "render/page_fetch.h"
#include "render/floor_pass.h"
#include "render/prepared_textures.h"
#include "render/row_walk.h"
#include "render/view_geometry.h"

namespace cellview {

namespace {

// The sky position seen from the eye point 32 units behind the player (A1,
// B1, the origin of the walk) and the far layer's reference (A2, B2). The far
// texel is taken relative to three quarters of the sky position, so that
// layer drifts a quarter texel per sky unit, as does the near one, whose
// texels are 4 units wide.
struct SkyScroll {
    int16_t nearX = 0;  // A1, B1
    int16_t nearY = 0;
    int16_t farX = 0;  // A2, B2
    int16_t farY = 0;
};

SkyScroll skyScrollFor(int16_t skyX, int16_t skyY, double angle) {
    const int16_t rc = wrap16(roundHalfEven(32.0 * std::cos(angle)));
    const int16_t rs = wrap16(roundHalfEven(32.0 * std::sin(angle)));
    return SkyScroll{sub16(skyX, rc), add16(skyY, rs), sub16(divTrunc16(mul16(3, skyX), 4), rc),
                     add16(divTrunc16(mul16(3, skyY), 4), rs)};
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

// Both layers' texel indices for the columns of `range`; the walk steps
// before each column.
CELLVIEW_WIDE_LOOP void skyTexelPositions(const RowWalk& walk, ColumnRange range, uint32_t farShiftU,
                                          uint32_t farShiftV, uint32_t* farAt, uint32_t* nearAt) {
    RowWalk at = walkAt(walk, range.first - 1);
    for (int k = range.first; k <= range.last; ++k) {
        at.step();
        const auto u = static_cast<uint32_t>(at.u);
        const auto v = static_cast<uint32_t>(at.v);
        farAt[k] = (((u - farShiftU) >> 16) & 127) | (((v - farShiftV) >> 9) & (127 << 7));
        nearAt[k] = nearTexelIndex(u, v);
    }
}

}  // namespace

void drawCeiling(PassContext& ctx, int16_t skyX, int16_t skyY, double angle) {
    RenderResources& r = ctx.resources;
    fetchPage(ctx.textureStore, kSkyFarPage, r.skyFarPage, r.skyFarPageTag);
    fetchPage(ctx.textureStore, kSkyNearPage, r.skyNearPage, r.skyNearPageTag);
    const SkyScroll scroll = skyScrollFor(skyX, skyY, angle);
    const ViewRotation rotation = viewRotationFor(angle);
    const uint8_t* farPage = r.skyFarPage.data();
    const uint8_t* nearPage = r.skyNearPage.data();
    const uint16_t* limit = r.limits.ceilingLimit.data();
    const uint16_t lowestLimit = *std::min_element(limit + kViewFirstColumn, limit + kViewLastColumn + 1);
    const uint16_t highestLimit = *std::max_element(limit + kViewFirstColumn, limit + kViewLastColumn + 1);
    // The far texel is (ui - A2, vi - B2): the same walk shifted by whole
    // units, which leaves the low bits of the integer parts as they are.
    SkyCache* sky = ctx.prepared ? &ctx.prepared->sky : nullptr;
    if (sky) sky->prepare(r);
    const auto farShiftU = static_cast<uint32_t>(toFixed(scroll.farX));
    const auto farShiftV = static_cast<uint32_t>(toFixed(scroll.farY));
    // Unlike the floor, the ceiling also covers the row at the limit.
    ColumnRange range;
    for (int i = kViewRowOffsets; i >= 1 && i >= lowestLimit; --i) {
        const auto depth = static_cast<int16_t>(kCeilingScale / i);
        const auto halfWidth = static_cast<int16_t>(kCeilingHalfWidth / i);
        const RowWalk walk = rowWalkFor(scroll.nearX, scroll.nearY, depth, halfWidth, rotation);
        // Both texels lose their ramp and are shaded at the row's level; the
        // far one keeps only the lower half of its intensities. The brighter
        // wins, moved into ramp 7.
        const uint8_t* farShade = &r.tables.shadeTable[static_cast<size_t>(i) * 256];
        const uint8_t* nearShade = &r.tables.brightShadeTable[static_cast<size_t>(i) * 256];
        uint8_t* row = &r.backBuffer.at(0, kViewCentreRow - i);
        // First the texel positions of the whole row, branch-free so the
        // compiler can take several columns at once; then the visible ones.
        alignas(16) uint32_t farAt[kViewLastColumn + 1];
        alignas(16) uint32_t nearAt[kViewLastColumn + 1];
        range = columnsShowing([&](int k) { return i >= limit[k]; }, range);
        skyTexelPositions(walk, range, farShiftU, farShiftV, farAt, nearAt);
        if (sky) {
            const uint8_t* colours = sky->colours(i);
            const uint8_t* farShares = sky->farShares();
            const uint8_t* nearShares = sky->nearShares();
            if (i >= highestLimit) {  // no wall reaches this row: no test per pixel
                const uint32_t* farIt = farAt + range.first;
                const uint32_t* nearIt = nearAt + range.first;
                uint8_t* out = row + range.first;
                uint8_t* const end = row + range.last + 1;
#pragma GCC unroll 4
                for (; out < end; ++out, ++farIt, ++nearIt) *out = colours[farShares[*farIt] | (nearShares[*nearIt] << 4)];
            } else {
                for (int k = range.first; k <= range.last; ++k)
                    if (i >= limit[k]) row[k] = colours[farShares[farAt[k]] | (nearShares[nearAt[k]] << 4)];
            }
            continue;
        }
        for (int k = range.first; k <= range.last; ++k) {
            if (i < limit[k]) continue;
            const uint8_t s1 = farShade[(farPage[farAt[k]] & 31) >> 1];
            const uint8_t s2 = nearShade[nearPage[nearAt[k]] & 31];
            row[k] = static_cast<uint8_t>((s1 > s2 ? s1 : s2) - 32);
        }
    }
}

}  // namespace cellview
