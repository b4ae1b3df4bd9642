// Wall spans: projecting both ends, rejecting, and drawing the textured, lit columns between.
#include <algorithm>
#include <array>
#include <cmath>

#include "render/view_geometry.h"
#include "render/prepared_textures.h"
#include "render/wall_pass.h"

namespace cellview {

namespace {

// Ends nearer than this (view units) would give heights beyond any column.
constexpr int16_t kNearDepth = 16;
// 155 texture rows over 2h + 1 screen rows: 26 rows above the page top fall
// in the upper sixth of the column, where the ceiling pass takes over.
constexpr int32_t kRowStepNumerator = 155 * kFixedOne;  // 10158080
constexpr int16_t kRowsAbovePage = 26;
// 32 texture columns per span; the extra 1 keeps the last column inside.
constexpr int32_t kSpanColumnsFixed = 32 * kFixedOne;
constexpr int32_t kColumnStepNumerator = kSpanColumnsFixed + 1;  // 2097153
constexpr int kMinLightLevel = 12;
constexpr int kMaxLightLevel = 99;
// Only leaves near enough to stand out are pickable.
constexpr int16_t kPointerMinReach = 40;
constexpr int kTexelMask = kPageSide - 1;

// Start of each row of the 65-wide relief tables, so the pixel loop indexes
// them without multiplying.
constexpr std::array<uint16_t, 256> kDeltaRowStart = [] {
    std::array<uint16_t, 256> starts{};
    for (size_t i = 0; i < starts.size(); ++i) starts[i] = static_cast<uint16_t>(i * kDeltaColumns);
    return starts;
}();

// 32 x cos of the angle between the light and the face, seen along the
// column's own ray: -32..+32.
int lightFactorFor(double viewAngle, int col, double faceAngle) {
    return roundHalfEven(32.0 * std::cos(viewAngle - (col - kRayCentreColumn) / kViewFocal + faceAngle));
}

// One column of height h (> 0) showing texture column u (0..127). Claims the
// column in the limit buffers; returns whether a drawn pixel of a column
// taller than 40 rows lies under the pointer.
bool drawWallColumn(PassContext& ctx, int col, int16_t h, int u, double faceAngle) {
    RenderResources& res = ctx.resources;
    const FrameView& view = ctx.view;
    const int32_t dV = divTrunc(kRowStepNumerator, add16(mul16(2, h), 1));
    int16_t r = h;
    int32_t v = 0;
    if (h > kViewRowOffsets) {
        r = kViewRowOffsets;
        v = mul32(h - kViewRowOffsets, dV);
    }
    v = sub32(v, toFixed(kRowsAbovePage));

    res.limits.floorLimit[static_cast<size_t>(col)] = static_cast<uint16_t>(h);
    res.limits.ceilingLimit[static_cast<size_t>(col)] = static_cast<uint16_t>(divTrunc16(mul16(2, h), 3));

    // Rows whose texture row is negative stay undrawn; v only grows, so they
    // are the rows above the first one with v >= 0.
    int top = kViewCentreRow - r;
    const int bottom = kViewCentreRow + r;
    if (v < 0) {
        const int32_t skipped = (-v + dV - 1) / dV;
        top += skipped;
        v = add32(v, mul32(skipped, dV));
    }
    if (top > bottom) return false;
    const bool hit = col == view.pointerX && r > kPointerMinReach && view.pointerY >= top && view.pointerY <= bottom;

    const int level = clampTo(h, kMinLightLevel, kMaxLightLevel);
    const uint8_t* shadeRow = &res.tables.shadeTable[static_cast<size_t>(level) * 256];
    uint8_t* out = &res.backBuffer.pixels[static_cast<size_t>(top * kScreenWidth + col)];
    const int rows = bottom - top + 1;
    if (ctx.prepared) {
        WallTextureCache* cache = &ctx.prepared->walls;
        const uint8_t* source = view.reliefEnabled
                                    ? cache->litColumn(u, cache->lightFactor(view.viewAngle, col, faceAngle), res)
                                    : cache->column(u);
        // v >= 0 here and only grows, so it can run unsigned.
        auto texRow = static_cast<uint32_t>(v);
        const auto step = static_cast<uint32_t>(dV);
        uint8_t* const end = out + rows * kScreenWidth;
#pragma GCC unroll 4
        for (; out != end; out += kScreenWidth, texRow += step) *out = shadeRow[source[(texRow >> 16) & kTexelMask]];
        return hit;
    }
    const uint8_t* column = res.wallPage.data() + u;
    if (!view.reliefEnabled) {
        for (int j = 0; j < rows; ++j, out += kScreenWidth, v = add32(v, dV))
            *out = shadeRow[column[res.textureRowOffset[static_cast<size_t>(intPart(v) & kTexelMask)]]];
        return hit;
    }
    const uint8_t* reliefColumn = res.reliefMap.data() + u;
    const int8_t* lightColumn = &res.tables.reliefLightTable[static_cast<size_t>(lightFactorFor(view.viewAngle, col, faceAngle) + 32)];
    const uint8_t* ramp = &res.tables.rampOffsetTable[32];
    for (int j = 0; j < rows; ++j, out += kScreenWidth, v = add32(v, dV)) {
        const size_t row = res.textureRowOffset[static_cast<size_t>(intPart(v) & kTexelMask)];
        const int delta = lightColumn[kDeltaRowStart[reliefColumn[row]]];
        *out = shadeRow[ramp[kDeltaRowStart[column[row]] + delta]];
    }
    return hit;
}

}  // namespace

bool drawWallSpan(PassContext& ctx, PlanePoint a, PlanePoint b, int16_t spanTexBase, double faceAngle) {
    const FrameView& view = ctx.view;
    const EyePoint eye = eyePointFor(divTrunc16(view.posX, 16), divTrunc16(view.posY, 16), view.viewSin, view.viewCos);
    const ViewPoint endA = rotateToView(sub16(a.x, eye.x), sub16(a.y, eye.y), view.viewSin, view.viewCos);
    const ViewPoint endB = rotateToView(sub16(b.x, eye.x), sub16(b.y, eye.y), view.viewSin, view.viewCos);
    const int16_t xa = intPart(endA.lateral);
    const int16_t za = intPart(endA.depth);
    const int16_t xb = intPart(endB.lateral);
    const int16_t zb = intPart(endB.depth);
    // Nothing is clipped: a span with an end this near is skipped whole.
    if (za < kNearDepth || zb < kNearDepth) return false;

    const int16_t ea = divTrunc16(kFloorScale, za);
    const int16_t fa = wrap16(add32(kViewCentreColumn, divTrunc(mul32(xa, kViewFocal), za)));
    const int16_t eb = divTrunc16(kFloorScale, zb);
    const int16_t fb = wrap16(add32(kViewCentreColumn, divTrunc(mul32(xb, kViewFocal), zb)));
    // Off the window, or seen from behind (first end not left of the second).
    if (fb < 0 || fa > kViewLastColumn || fa >= fb) return false;

    const int first = std::max<int>(fa, kViewFirstColumn);
    const int last = std::min<int>(fb, kViewLastColumn);
    const int32_t n = sub32(fb, fa);
    const int32_t lead = sub32(first, fa);
    int32_t texU = add32(divTrunc(mul32(lead, kSpanColumnsFixed), add32(n, 1)), toFixed(spanTexBase));
    const int32_t dU = divTrunc(kColumnStepNumerator, n);
    const int32_t dH = divTrunc(toFixed(sub32(eb, ea)), add32(n, 1));
    int32_t height = add32(toFixed(ea), mul32(lead, dH));
    if (first > last) return false;

    bool hit = false;
    for (int col = first; col <= last; ++col) {
        const int16_t h = intPart(height);
        height = add32(height, dH);
        // Only a taller column replaces what is there: walls hide one another
        // by height whatever order they come in.
        if (h > ctx.resources.limits.floorLimit[static_cast<size_t>(col)] && h > 0) {
            // texU ends at spanTexBase + 32 on some spans; the page repeats.
            if (drawWallColumn(ctx, col, h, intPart(texU) & kTexelMask, faceAngle)) hit = true;
            ++ctx.resources.counters.columnsDrawn;
        }
        texU = add32(texU, dU);
    }
    return hit;
}

}  // namespace cellview
