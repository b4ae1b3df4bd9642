// The ceiling pass: two drifting sky layers above the horizon, the brighter one winning.
#include <algorithm>
#include <cmath>

#include "common/fixed_math.h"
#include "platform/texture_store.h"
#include "render/page_fetch.h"
#include "render/floor_pass.h"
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
    for (int i = kViewRowOffsets; i >= 1; --i) {
        const auto depth = static_cast<int16_t>(kCeilingScale / i);
        const auto halfWidth = static_cast<int16_t>(kCeilingHalfWidth / i);
        RowWalk walk = rowWalkFor(scroll.nearX, scroll.nearY, depth, halfWidth, rotation);
        // Both texels lose their ramp and are shaded at the row's level; the
        // far one keeps only the lower half of its intensities. The brighter
        // wins, moved into ramp 7.
        const uint8_t* farShade = &r.tables.shadeTable[static_cast<size_t>(i) * 256];
        const uint8_t* nearShade = &r.tables.brightShadeTable[static_cast<size_t>(i) * 256];
        uint8_t* row = &r.backBuffer.at(0, kViewCentreRow - i);
        for (int k = kViewFirstColumn; k <= kViewLastColumn; ++k) {
            walk.step();
            // Unlike the floor, the ceiling also covers the row at the limit.
            if (i < limit[k]) continue;
            const int ui = walk.ui();
            const int vi = walk.vi();
            const uint8_t far = farPage[((ui - scroll.farX) & 127) | (((vi - scroll.farY) & 127) << 7)];
            const uint8_t near = nearPage[((ui / 4) & 127) | (((vi / 4) & 127) << 7)];
            const uint8_t s1 = farShade[(far & 31) >> 1];
            const uint8_t s2 = nearShade[near & 31];
            row[k] = static_cast<uint8_t>((s1 > s2 ? s1 : s2) - 32);
        }
    }
}

}  // namespace cellview
