// The place of one sprite on the screen.
#include "render/sprite_span.h"

#include <algorithm>

#include "common/wide_loops.h"
#include "render/lighting_tables.h"

namespace cellview::sprite {

namespace {

constexpr int16_t kNearestDepth = 64;     // nearer sprites would project absurdly large
constexpr int16_t kLiftRowFactor = 20;    // each unit of lift raises the foot by 20 / depth rows
constexpr int16_t kTexelRowFactor = 320;  // each texel row is 320 / depth rows tall

// Fills the vertical part of the span; false when the sprite has no rows
// (only parameters beyond the frame loop's can get there).
bool measureRows(const SpriteRecord& record, int16_t d, SpriteSpan& span) {
    const int16_t footNumerator = sub16(static_cast<int16_t>(kFloorScale), mul16(kLiftRowFactor, record.lift));
    const int16_t top = divTrunc16(sub16(footNumerator, mul16(kTexelRowFactor, record.texHeight)), d);
    const int16_t bottom = divTrunc16(footNumerator, d);
    const int16_t rowCount = add16(sub16(bottom, top), 1);
    // No rows at all: also keeps the step's division defined.
    if (rowCount <= 0) return false;
    span.vStep = divTrunc16(mul16(sub16(record.texHeight, 1), 256), rowCount);
    span.rowStart = mul16(record.texTop, 256);
    span.top = top;
    if (top < -kViewRowOffsets) {
        // Start where the unclipped sprite would be at the window's top row.
        const int32_t skipped = -kViewRowOffsets - top;
        span.rowStart = wrap16(add32(mul32(record.texTop, 256), mul32(static_cast<uint16_t>(span.vStep), skipped)));
        span.top = static_cast<int16_t>(-kViewRowOffsets);
    }
    span.bottom = bottom > kViewRowOffsets ? static_cast<int16_t>(kViewRowOffsets) : bottom;
    return true;
}

// Fills the horizontal part of the span; false when it has no width.
bool measureWidth(const SpriteRecord& record, int16_t d, SpriteSpan& span) {
    const int16_t lat = intPart(record.viewLateral);
    const int32_t left = add32(divTrunc(mul32(sub32(lat, record.halfWidth), kViewFocal), d), kViewCentreColumn);
    const int32_t right = add32(divTrunc(mul32(add32(lat, record.halfWidth), kViewFocal), d), kViewCentreColumn);
    if (left >= right) return false;
    span.first = left > kViewFirstColumn ? left : kViewFirstColumn;
    span.last = right < kViewLastColumn ? right : kViewLastColumn;
    span.uStep = divTrunc(toFixed(record.halfWidth), add32(sub32(right, left), 1));
    span.uFirst = add32(toFixed(record.texLeft), mul32(span.uStep, sub32(span.first, left)));
    return true;
}

}  // namespace

bool measureSprite(const SpriteRecord& record, SpriteSpan& span) {
    const int16_t d = depthKey(record);
    if (d < kNearestDepth) return false;
    span.scale = divTrunc16(static_cast<int16_t>(kFloorScale), d);
    span.shadeLevel = shadeLevelFor(span.scale);
    if (!measureRows(record, d, span) || !measureWidth(record, d, span)) return false;
    // Beyond floorScale the scale is 0: too far to cover a single row.
    return span.first <= span.last && span.scale != 0;
}

// The last view row of each column that the sprite shows in: in front of
// the column's nearest wall when it is at least as near (an equal scale
// draws); behind it, only above the wall's top edge. Rows go down the
// screen, so the rows shown are those up to this one. (The limits are
// unsigned 16-bit: a wall top far above the window still hides the whole
// column, kept as the row above the sprite's top.)
CELLVIEW_WIDE_LOOP void measureColumns(const RenderResources& res, const SpriteSpan& span, SpriteColumns& columns) {
    // Each column's texture position comes from its distance to the first
    // column rather than from a running sum (the same wrapped value), and
    // the span is read once, so that the compiler can measure many columns
    // at once.
    const int32_t first = span.first;
    const int32_t count = span.last - span.first + 1;
    const int32_t uFirst = span.uFirst;
    const int32_t uStep = span.uStep;
    const int32_t scale = span.scale;
    const int32_t top = span.top;
    const int32_t bottom = span.bottom;
    const uint16_t* floorLimit = res.limits.floorLimit.data() + first;
    const uint16_t* ceilingLimit = res.limits.ceilingLimit.data() + first;
    uint8_t* texU = columns.texU.data() + first;
    int16_t* lastRow = columns.lastRow.data() + first;
    int32_t cut = 0;  // an integer, so that the loop stays vectorised
    for (int32_t i = 0; i < count; ++i) {
        // The frame loop's pictures lie inside the page; the mask keeps any
        // other picture's reads on the page too.
        texU[i] = static_cast<uint8_t>(intPart(add32(uFirst, mul32(uStep, i))) & kPageMask);
        const int32_t wallTop = -static_cast<int32_t>(ceilingLimit[i]);
        const bool behindWall = scale < static_cast<int32_t>(floorLimit[i]);
        const int32_t aboveWall = wallTop > top - 1 ? wallTop : top - 1;
        const bool hidden = behindWall & (wallTop < bottom);
        lastRow[i] = static_cast<int16_t>(hidden ? aboveWall : bottom);
        cut |= static_cast<int32_t>(hidden);
    }
    columns.anyCut = cut != 0;
}

bool picksPointer(const FrameView& view, const RenderResources& res, const SpriteSpan& span,
                  const SpriteColumns& columns) {
    const int32_t row = view.pointerY - kViewCentreRow;
    const int32_t col = view.pointerX;
    if (span.bottom <= kPickFootRow || col < span.first || col > span.last || row < span.top ||
        row > columns.lastRow[static_cast<size_t>(col)])
        return false;
    return res.texturePage.at(columns.texU[static_cast<size_t>(col)], (accumulatorAt(span, row) >> 8) & kPageMask) != 0;
}

}  // namespace cellview::sprite
