// The compass overlay: the dial turned by the compass angle, squeezed into the panel.
#include "render/compass_pass.h"

#include "common/fixed_math.h"
#include "platform/texture_store.h"
#include "render/page_fetch.h"

namespace cellview {

namespace {

constexpr int kSamples = 37;      // dial columns shown, two per panel row
constexpr int kDialSide = 64;
constexpr int kDialCentre = 32;
constexpr int kPanelLeft = 80;
constexpr int kPanelTop = 177;
// Panel pixels of ramp 0 take any texel; brighter ones only texels below this.
constexpr int kDarkPanelLimit = 32;
constexpr int kFirstKeptTexel = 223;

bool dialCovers(int u, int v) { return u >= 0 && v >= 0 && u < kDialSide && v < kDialSide; }

}  // namespace

void drawCompass(PassContext& ctx, int32_t sinA, int32_t cosA) {
    RenderResources& r = ctx.resources;
    fetchTexturePage(ctx, kHudPage);
    for (int i = 1; i <= kSamples; ++i) {
        // Two samples share each panel row after the first; the second sees
        // what the first wrote.
        const int y = kPanelTop + i / 2;
        const int32_t a = i - 31;
        // b = 31 - j falls by one per sample, so U and V step by -sin, -cos:
        // the same 32-bit sums as the products, taken one step at a time.
        int32_t uFixed = add32(mul32(a, cosA), mul32(31, sinA));
        int32_t vFixed = sub32(mul32(31, cosA), mul32(a, sinA));
        uint8_t* pixel = &r.backBuffer.at(kPanelLeft, y);
        for (int j = 0; j < kDialSide; ++j, ++pixel, uFixed = sub32(uFixed, sinA), vFixed = sub32(vFixed, cosA)) {
            const int u = intPart(uFixed) + kDialCentre;
            const int v = intPart(vFixed) + kDialCentre;
            if (!dialCovers(u, v)) continue;
            const uint8_t texel = r.texturePage.at(u, v);
            if (*pixel < kDarkPanelLimit || texel < kFirstKeptTexel) *pixel = texel;
        }
    }
}

}  // namespace cellview
