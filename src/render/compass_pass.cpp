// The compass overlay: the dial turned by the compass angle, squeezed into the panel.
#include "render/compass_pass.h"

#include <algorithm>

#include "common/fixed_math.h"
#include "platform/texture_store.h"
#include "render/fast_path.h"
#include "render/page_fetch.h"
#include "render/row_walk.h"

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

using Area = std::array<uint8_t, CompassMemo::kWidth * CompassMemo::kHeight>;

bool dialCovers(int u, int v) { return u >= 0 && v >= 0 && u < kDialSide && v < kDialSide; }

// Dark panel pixels take any dial texel; the rest show through all but the
// brightest texels, so the panel's highlights survive the needle.
bool dialTexelKept(uint8_t panel, uint8_t texel) { return panel < kDarkPanelLimit || texel < kFirstKeptTexel; }

// Sample i's row of the panel and where its walk across the dial starts.
// Two samples share each panel row after the first; the second sees what the
// first wrote. b = 31 - j falls by one per sample, so U and V step by -sin,
// -cos: the same 32-bit sums as the products, taken one step at a time.
struct DialRow {
    int y;
    int32_t uFixed;
    int32_t vFixed;
};
DialRow dialRow(int i, int32_t sinA, int32_t cosA) {
    const int32_t a = i - 31;
    return DialRow{kPanelTop + i / 2, add32(mul32(a, cosA), mul32(31, sinA)), sub32(mul32(31, cosA), mul32(a, sinA))};
}

void drawDial(RenderResources& r, int32_t sinA, int32_t cosA) {
    for (int i = 1; i <= kSamples; ++i) {
        const DialRow row = dialRow(i, sinA, cosA);
        int32_t uFixed = row.uFixed;
        int32_t vFixed = row.vFixed;
        uint8_t* pixel = &r.backBuffer.at(kPanelLeft, row.y);
        for (int j = 0; j < kDialSide; ++j, ++pixel, uFixed = sub32(uFixed, sinA), vFixed = sub32(vFixed, cosA)) {
            const int u = intPart(uFixed) + kDialCentre;
            const int v = intPart(vFixed) + kDialCentre;
            if (!dialCovers(u, v)) continue;
            const uint8_t texel = r.texturePage.at(u, v);
            if (dialTexelKept(*pixel, texel)) *pixel = texel;
        }
    }
}

// As drawDial, with the samples that fall on the dial found first: u and v
// move steadily along a row, so those samples are one run, and the loop over
// it tests nothing but the texel.
void drawDialByRuns(RenderResources& r, int32_t sinA, int32_t cosA) {
    for (int i = 1; i <= kSamples; ++i) {
        const DialRow row = dialRow(i, sinA, cosA);
        const auto covered = [&](int j) {
            return dialCovers(intPart(sub32(row.uFixed, mul32(j, sinA))) + kDialCentre,
                              intPart(sub32(row.vFixed, mul32(j, cosA))) + kDialCentre);
        };
        const ColumnRange run = columnsShowing(covered, ColumnRange{0, kDialSide - 1});
        if (run.first > run.last) continue;
        int32_t uFixed = sub32(row.uFixed, mul32(run.first, sinA));
        int32_t vFixed = sub32(row.vFixed, mul32(run.first, cosA));
        uint8_t* pixel = &r.backBuffer.at(kPanelLeft + run.first, row.y);
        for (int j = run.first; j <= run.last; ++j, ++pixel, uFixed = sub32(uFixed, sinA), vFixed = sub32(vFixed, cosA)) {
            const uint8_t texel = r.texturePage.at(intPart(uFixed) + kDialCentre, intPart(vFixed) + kDialCentre);
            *pixel = dialTexelKept(*pixel, texel) ? texel : *pixel;
        }
    }
}

void copyArea(const ScreenBuffer& screen, Area& area) {
    for (int y = 0; y < CompassMemo::kHeight; ++y)
        std::copy_n(&screen.pixels[static_cast<size_t>((kPanelTop + y) * kScreenWidth + kPanelLeft)],
                    CompassMemo::kWidth, &area[static_cast<size_t>(y * CompassMemo::kWidth)]);
}

void pasteArea(const Area& area, ScreenBuffer& screen) {
    for (int y = 0; y < CompassMemo::kHeight; ++y)
        std::copy_n(&area[static_cast<size_t>(y * CompassMemo::kWidth)], CompassMemo::kWidth,
                    &screen.pixels[static_cast<size_t>((kPanelTop + y) * kScreenWidth + kPanelLeft)]);
}

bool sameArea(const ScreenBuffer& screen, const Area& area) {
    for (int y = 0; y < CompassMemo::kHeight; ++y) {
        const uint8_t* row = &screen.pixels[static_cast<size_t>((kPanelTop + y) * kScreenWidth + kPanelLeft)];
        if (!std::equal(row, row + CompassMemo::kWidth, &area[static_cast<size_t>(y * CompassMemo::kWidth)]))
            return false;
    }
    return true;
}

}  // namespace

void drawCompass(PassContext& ctx, int32_t sinA, int32_t cosA) {
    RenderResources& r = ctx.resources;
    fetchTexturePage(ctx, kHudPage);
    if (!ctx.fastPath) {
        drawDial(r, sinA, cosA);
        return;
    }
    // The needle rests most of the time: the same angle over the same panel
    // and dial draws the same pixels as last time.
    CompassMemo& memo = ctx.fastPath->compass;
    const PageTag& dial = r.texturePageTag;
    if (memo.valid && memo.sinA == sinA && memo.cosA == cosA && dial.block >= 0 && memo.dial.block == dial.block &&
        memo.dial.storeGeneration == dial.storeGeneration && sameArea(r.backBuffer, memo.before)) {
        pasteArea(memo.after, r.backBuffer);
        return;
    }
    copyArea(r.backBuffer, memo.before);
    drawDialByRuns(r, sinA, cosA);
    copyArea(r.backBuffer, memo.after);
    memo.valid = true;
    memo.sinA = sinA;
    memo.cosA = cosA;
    memo.dial = dial;
}

}  // namespace cellview
