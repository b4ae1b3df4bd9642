// The sprite renderer: lists nearby objects in view space, sorts them
// farthest first and draws them behind the nearer walls.
#include "render/sprite_pass.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/fixed_math.h"
#include "platform/texture_store.h"
#include "render/page_fetch.h"
#include "render/view_geometry.h"

namespace cellview {

namespace {

constexpr int kListingReach = 11;         // listed while strictly nearer than 11 cells on both axes
constexpr int16_t kNearestDepth = 64;     // nearer sprites would project absurdly large
constexpr int16_t kLiftRowFactor = 20;    // each unit of lift raises the foot by 20 / depth rows
constexpr int16_t kTexelRowFactor = 320;  // each texel row is 320 / depth rows tall
constexpr int kMinShadeLevel = 12;
constexpr int kMaxShadeLevel = 99;
constexpr int kPickFootRow = 40;          // only sprites whose foot lies below this row pick
constexpr int kPageMask = kPageSide - 1;

int16_t depthKey(const SpriteRecord& record) { return intPart(record.viewDepth); }

void quicksortRange(std::array<SpriteRecord, SpriteList::kCapacity>& slots, int left, int right) {
    int i = left;
    int j = right;
    const int16_t pivot = depthKey(slots[static_cast<size_t>((left + right) / 2)]);
    do {
        while (depthKey(slots[static_cast<size_t>(i)]) > pivot) ++i;
        while (depthKey(slots[static_cast<size_t>(j)]) < pivot) --j;
        if (i <= j) {
            // Whole records change slots, so each slot keeps its own storage.
            std::swap(slots[static_cast<size_t>(i)], slots[static_cast<size_t>(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (left < j) quicksortRange(slots, left, j);
    if (i < right) quicksortRange(slots, i, right);
}

// Everything drawSprite derives once per sprite; rows are view rows
// (screen row = 84 + r), columns screen columns.
struct SpriteSpan {
    int16_t scale = 0;      // rows from the horizon to the floor line at this depth
    int shadeLevel = 0;
    int16_t top = 0;        // first view row, after clipping
    int16_t bottom = 0;     // last view row, after clipping
    int32_t first = 0;      // first and last screen column, after clipping
    int32_t last = 0;
    int16_t vStep = 0;      // unsigned 8.8 texture rows per screen row, as a 16-bit pattern
    int16_t rowStart = 0;   // unsigned 8.8 row accumulator at the top row, same
    int32_t uStep = 0;      // 16.16 texture columns per screen column
    int32_t uFirst = 0;     // 16.16 texture column of the first drawn column
};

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
bool measureColumns(const SpriteRecord& record, int16_t d, SpriteSpan& span) {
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

bool measureSprite(const SpriteRecord& record, SpriteSpan& span) {
    const int16_t d = depthKey(record);
    if (d < kNearestDepth) return false;
    span.scale = divTrunc16(static_cast<int16_t>(kFloorScale), d);
    span.shadeLevel = clampTo(span.scale, kMinShadeLevel, kMaxShadeLevel);
    if (!measureRows(record, d, span) || !measureColumns(record, d, span)) return false;
    // Beyond floorScale the scale is 0: too far to cover a single row.
    return span.first <= span.last && span.scale != 0;
}

// The last view row of each column that the sprite shows in: in front of
// the column's nearest wall when it is at least as near (an equal scale
// draws); behind it, only above the wall's top edge. Rows go down the
// screen, so the rows shown are those up to this one.
// (The limits are unsigned 16-bit: a wall top far above the window still
// hides the whole column, kept as the row above the sprite's top.)
int16_t lastShownRow(const RenderResources& res, const SpriteSpan& span, size_t column) {
    const int32_t wallTop = -static_cast<int32_t>(res.limits.ceilingLimit[column]);
    if (span.scale >= static_cast<int32_t>(res.limits.floorLimit[column]) || wallTop >= span.bottom) return span.bottom;
    return static_cast<int16_t>(std::max<int32_t>(wallTop, span.top - 1));
}

// Draws the sprite row by row: every pixel depends only on its column's
// texture column and visibility and its row's texture row, so the order
// within one sprite changes nothing, and rows keep the writes together.
void drawRows(PassContext& ctx, const SpriteRecord& record, const SpriteSpan& span, int16_t& pickedSpriteId) {
    RenderResources& res = ctx.resources;
    std::array<uint8_t, kViewLastColumn + 1> texU{};
    std::array<int16_t, kViewLastColumn + 1> lastRow{};
    int32_t u = span.uFirst;
    for (int32_t col = span.first; col <= span.last; ++col, u = add32(u, span.uStep)) {
        const auto c = static_cast<size_t>(col);
        // The frame loop's pictures lie inside the page; the mask keeps any
        // other picture's reads on the page too.
        texU[c] = static_cast<uint8_t>(intPart(u) & kPageMask);
        lastRow[c] = lastShownRow(res, span, c);
    }
    const uint8_t* shade = &res.tables.shadeTable[static_cast<size_t>(span.shadeLevel) * 256];
    const auto vStep = static_cast<uint16_t>(span.vStep);
    auto accumulator = static_cast<uint16_t>(span.rowStart);
    for (int32_t r = span.top; r <= span.bottom; ++r) {
        accumulator = static_cast<uint16_t>(accumulator + vStep);
        const uint8_t* texels = res.texturePage.data() + ((accumulator >> 8) & kPageMask) * kPageSide;
        uint8_t* out = &res.backBuffer.at(0, kViewCentreRow + r);
        for (int32_t col = span.first; col <= span.last; ++col) {
            const auto c = static_cast<size_t>(col);
            const uint8_t texel = texels[texU[c]];
            if (texel != 0 && r <= lastRow[c]) out[col] = shade[texel];  // colour 0 is transparent
        }
    }
    // Only near sprites are picked, at a drawn pixel under the pointer.
    const int32_t pointerRow = ctx.view.pointerY - kViewCentreRow;
    const int32_t pointerCol = ctx.view.pointerX;
    if (span.bottom > kPickFootRow && pointerCol >= span.first && pointerCol <= span.last && pointerRow >= span.top &&
        pointerRow <= lastRow[static_cast<size_t>(pointerCol)]) {
        const auto at = static_cast<uint16_t>(span.rowStart + (pointerRow - span.top + 1) * vStep);
        if (res.texturePage.at(texU[static_cast<size_t>(pointerCol)], (at >> 8) & kPageMask) != 0)
            pickedSpriteId = record.pickId;
    }
}

}  // namespace

void addSprite(SpriteList& list, int16_t cellX, int16_t cellY, int32_t viewSin, int32_t viewCos, int16_t camX,
               int16_t camY, const SpriteRequest& request) {
    const int ox = divTrunc(request.worldX, kWorldUnitsPerCell);
    const int oy = divTrunc(request.worldY, kWorldUnitsPerCell);
    if (ox <= cellX - kListingReach || ox >= cellX + kListingReach) return;
    if (oy <= cellY - kListingReach || oy >= cellY + kListingReach) return;
    // The pool is far larger than the 101 objects; a full pool lists no more.
    if (list.spriteCount >= SpriteList::kCapacity) return;
    SpriteRecord& record = list.records[static_cast<size_t>(list.spriteCount)];
    ++list.spriteCount;
    record = SpriteRecord{request.page,     request.worldX,  request.worldY, request.lift, request.halfWidth,
                          request.texHeight, request.texLeft, request.texTop, 0,            0,
                          request.pickId};
    const EyePoint eye = eyePointFor(camX, camY, viewSin, viewCos);
    const int16_t dx = sub16(sub16(mul16(request.worldX, 4), eye.x), mul16(cellX, kViewUnitsPerCell));
    const int16_t dy = sub16(sub16(mul16(request.worldY, 4), eye.y), mul16(cellY, kViewUnitsPerCell));
    const ViewPoint view = rotateToView(dx, dy, viewSin, viewCos);
    record.viewLateral = view.lateral;
    record.viewDepth = view.depth;
}

void sortSprites(SpriteList& list) {
    if (list.spriteCount > 0) quicksortRange(list.records, 0, list.spriteCount - 1);
}

void drawSprites(PassContext& ctx, SpriteList& list, int16_t& pickedSpriteId) {
    if (list.spriteCount <= 0) return;
    sortSprites(list);
    for (int k = 0; k < list.spriteCount; ++k) {
        const SpriteRecord& record = list.records[static_cast<size_t>(k)];
        // At or behind the viewer: not even the page is fetched.
        if (depthKey(record) > 0) drawSprite(ctx, record, pickedSpriteId);
    }
}

void drawSprite(PassContext& ctx, const SpriteRecord& record, int16_t& pickedSpriteId) {
    fetchTexturePage(ctx, record.page);
    SpriteSpan span;
    if (measureSprite(record, span)) drawRows(ctx, record, span, pickedSpriteId);
}

}  // namespace cellview
