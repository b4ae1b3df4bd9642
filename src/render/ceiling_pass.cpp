// The ceiling pass: two drifting sky layers above the horizon, the brighter one winning.
#include <algorithm>
#include <cmath>

#include "common/fixed_math.h"
#include "platform/texture_store.h"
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

// Both texels lose their ramp; the far one keeps only the lower half of its
// intensities. The result lands in ramp 7.
uint8_t skyColour(const RenderResources& r, const SkyScroll& scroll, const RowWalk& walk, int level) {
    const uint8_t farTexel = r.skyFarPage.at(sub16(walk.ui(), scroll.farX) & 127, sub16(walk.vi(), scroll.farY) & 127);
    const uint8_t nearTexel = r.texturePage.at(divTrunc16(walk.ui(), 4) & 127, divTrunc16(walk.vi(), 4) & 127);
    const int s1 = r.tables.shade(level, (farTexel % 32) / 2);
    const int s2 = r.tables.brightShade(level, nearTexel % 32);
    return static_cast<uint8_t>((std::max(s1, s2) - 32) & 0xFF);
}

}  // namespace

void drawCeiling(PassContext& ctx, int16_t skyX, int16_t skyY, double angle) {
    RenderResources& r = ctx.resources;
    ctx.textureStore.loadBlock(kSkyFarPage, r.skyFarPage.data());
    ctx.textureStore.loadBlock(kSkyNearPage, r.texturePage.data());
    const SkyScroll scroll = skyScrollFor(skyX, skyY, angle);
    const ViewRotation rotation = viewRotationFor(angle);
    for (int i = kViewRowOffsets; i >= 1; --i) {
        const auto depth = static_cast<int16_t>(kCeilingScale / i);
        const auto halfWidth = static_cast<int16_t>(kCeilingHalfWidth / i);
        RowWalk walk = rowWalkFor(scroll.nearX, scroll.nearY, depth, halfWidth, rotation);
        uint8_t* row = &r.backBuffer.at(0, kViewCentreRow - i);
        for (int k = kViewFirstColumn; k <= kViewLastColumn; ++k) {
            walk.step();
            // Unlike the floor, the ceiling also covers the row at the limit.
            if (i < r.limits.ceilingLimit[static_cast<size_t>(k)]) continue;
            row[k] = skyColour(r, scroll, walk, i);
        }
    }
}

}  // namespace cellview
