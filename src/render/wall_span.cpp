// Wall spans: projecting both ends, rejecting, and drawing the textured, lit columns between.
#include <algorithm>
#include <array>

#include "render/fast_path.h"
#include "render/lighting_tables.h"
#include "render/view_geometry.h"
#include "render/wall_light.h"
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

// The screen rows a wall column of height h covers and the texture row
// (16.16) of the first one drawn. Rows whose texture row would be negative
// stay undrawn; v only grows, so they are the rows above the first drawn.
struct ColumnRows {
    int16_t reach = 0;  // r: rows above and below the horizon, before the skip
    int top = 0;        // first screen row drawn
    int bottom = 0;     // last screen row drawn
    int32_t v = 0;      // texture row at `top`
    int32_t dV = 0;     // texture rows per screen row
};

ColumnRows columnRows(int16_t h) {
    ColumnRows rows;
    rows.dV = divTrunc(kRowStepNumerator, add16(mul16(2, h), 1));
    rows.reach = h;
    if (h > kViewRowOffsets) {
        rows.reach = kViewRowOffsets;
        rows.v = mul32(h - kViewRowOffsets, rows.dV);
    }
    rows.v = sub32(rows.v, toFixed(kRowsAbovePage));
    rows.top = kViewCentreRow - rows.reach;
    rows.bottom = kViewCentreRow + rows.reach;
    if (rows.v < 0) {
        const int32_t skipped = (-rows.v + rows.dV - 1) / rows.dV;
        rows.top += skipped;
        rows.v = add32(rows.v, mul32(skipped, rows.dV));
    }
    return rows;
}

// From a column of the fast path's wall pages: one texel read and one shade
// look-up a pixel, relief or not.
void drawPreparedColumn(uint8_t* out, int count, const uint8_t* source, const uint8_t* shadeRow, const ColumnRows& rows) {
    // v >= 0 here and only grows, so it can run unsigned.
    auto texRow = static_cast<uint32_t>(rows.v);
    const auto step = static_cast<uint32_t>(rows.dV);
    uint8_t* const end = out + count * kScreenWidth;
#pragma GCC unroll 4
    for (; out != end; out += kScreenWidth, texRow += step) *out = shadeRow[source[(texRow >> 16) & kTexelMask]];
}

// Straight from the wall page and the tables: the texel, through the relief
// tables when relief is on, then the shade.
void drawPlainColumn(PassContext& ctx, uint8_t* out, int count, int u, int lightFactor, const uint8_t* shadeRow,
                     const ColumnRows& rows) {
    const RenderResources& res = ctx.resources;
    const uint8_t* column = res.wallPage.data() + u;
    int32_t v = rows.v;
    if (!ctx.view.reliefEnabled) {
        for (int j = 0; j < count; ++j, out += kScreenWidth, v = add32(v, rows.dV))
            *out = shadeRow[column[res.textureRowOffset[static_cast<size_t>(intPart(v) & kTexelMask)]]];
        return;
    }
    const uint8_t* reliefColumn = res.reliefMap.data() + u;
    const int8_t* lightColumn = &res.tables.reliefLightTable[static_cast<size_t>(lightFactor + 32)];
    const uint8_t* ramp = &res.tables.rampOffsetTable[32];
    for (int j = 0; j < count; ++j, out += kScreenWidth, v = add32(v, rows.dV)) {
        const size_t row = res.textureRowOffset[static_cast<size_t>(intPart(v) & kTexelMask)];
        const int delta = lightColumn[kDeltaRowStart[reliefColumn[row]]];
        *out = shadeRow[ramp[kDeltaRowStart[column[row]] + delta]];
    }
}

// One column of height h (> 0) showing texture column u (0..127). Claims the
// column in the limit buffers; returns whether a drawn pixel of a column
// taller than 40 rows lies under the pointer.
bool drawWallColumn(PassContext& ctx, int col, int16_t h, int u, FaceLight light) {
    RenderResources& res = ctx.resources;
    const FrameView& view = ctx.view;
    res.limits.floorLimit[static_cast<size_t>(col)] = static_cast<uint16_t>(h);
    res.limits.ceilingLimit[static_cast<size_t>(col)] = static_cast<uint16_t>(divTrunc16(mul16(2, h), 3));

    const ColumnRows rows = columnRows(h);
    if (rows.top > rows.bottom) return false;
    const bool hit = col == view.pointerX && rows.reach > kPointerMinReach && view.pointerY >= rows.top &&
                     view.pointerY <= rows.bottom;

    const uint8_t* shadeRow = &res.tables.shadeTable[static_cast<size_t>(shadeLevelFor(h)) * 256];
    uint8_t* out = &res.backBuffer.pixels[static_cast<size_t>(rows.top * kScreenWidth + col)];
    const int count = rows.bottom - rows.top + 1;
    if (ctx.fastPath) {
        WallTextureCache& cache = ctx.fastPath->walls;
        const uint8_t* source = view.reliefEnabled ? cache.litColumn(u, cache.lightFactor(view.viewAngle, col, light), res)
                                                   : cache.column(u);
        drawPreparedColumn(out, count, source, shadeRow, rows);
    } else {
        const int factor = view.reliefEnabled ? wallLightFactor(view.viewAngle, col, light.angle) : 0;
        drawPlainColumn(ctx, out, count, u, factor, shadeRow, rows);
    }
    return hit;
}

}  // namespace

bool drawWallSpan(PassContext& ctx, PlanePoint a, PlanePoint b, int16_t spanTexBase, FaceLight light) {
    const FrameView& view = ctx.view;
    const EyePoint eye = eyePointFor(viewUnitsOf(view.posX), viewUnitsOf(view.posY), view.viewSin, view.viewCos);
    const ViewPoint endA = rotateToView(sub16(a.x, eye.x), sub16(a.y, eye.y), view.viewSin, view.viewCos);
    const ViewPoint endB = rotateToView(sub16(b.x, eye.x), sub16(b.y, eye.y), view.viewSin, view.viewCos);
    const int16_t xa = intPart(endA.lateral);
    const int16_t za = intPart(endA.depth);
    const int16_t xb = intPart(endB.lateral);
    const int16_t zb = intPart(endB.depth);
    // Nothing is clipped: a span with an end this near is skipped whole.
    if (za < kNearDepth || zb < kNearDepth) return false;

    const int16_t fa = wrap16(add32(kViewCentreColumn, divTrunc(mul32(xa, kViewFocal), za)));
    const int16_t fb = wrap16(add32(kViewCentreColumn, divTrunc(mul32(xb, kViewFocal), zb)));
    // Off the window, or seen from behind (first end not left of the second).
    // Most spans end here, so the heights are worked out only after.
    if (fb < 0 || fa > kViewLastColumn || fa >= fb) return false;
    const int first = std::max<int>(fa, kViewFirstColumn);
    const int last = std::min<int>(fb, kViewLastColumn);
    if (first > last) return false;

    const int16_t ea = divTrunc16(kFloorScale, za);
    const int16_t eb = divTrunc16(kFloorScale, zb);
    const int32_t n = sub32(fb, fa);
    const int32_t lead = sub32(first, fa);
    int32_t texU = add32(divTrunc(mul32(lead, kSpanColumnsFixed), add32(n, 1)), toFixed(spanTexBase));
    const int32_t dU = divTrunc(kColumnStepNumerator, n);
    const int32_t dH = divTrunc(toFixed(sub32(eb, ea)), add32(n, 1));
    int32_t height = add32(toFixed(ea), mul32(lead, dH));

    bool hit = false;
    for (int col = first; col <= last; ++col) {
        const int16_t h = intPart(height);
        height = add32(height, dH);
        // Only a taller column replaces what is there: walls hide one another
        // by height whatever order they come in.
        if (h > ctx.resources.limits.floorLimit[static_cast<size_t>(col)] && h > 0) {
            // texU ends at spanTexBase + 32 on some spans; the page repeats.
            if (drawWallColumn(ctx, col, h, intPart(texU) & kTexelMask, light)) hit = true;
            ++ctx.resources.counters.columnsDrawn;
        }
        texU = add32(texU, dU);
    }
    return hit;
}

}  // namespace cellview
