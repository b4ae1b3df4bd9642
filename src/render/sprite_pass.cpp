// The sprite renderer: lists nearby objects in view space, sorts them
// farthest first and draws them behind the nearer walls.
#include "render/sprite_pass.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/fixed_math.h"
#include "platform/texture_store.h"
#include "render/page_fetch.h"
#include "render/sprite_cover.h"
#include "render/sprite_span.h"
#include "render/view_geometry.h"

namespace cellview {

namespace {

constexpr int kListingReach = 11;         // listed while strictly nearer than 11 cells on both axes
using sprite::depthKey;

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

// Draws the sprite row by row: every pixel depends only on its column's
// texture column and visibility and its row's texture row, so the order
// within one sprite changes nothing, and rows keep the writes together.
void drawRows(RenderResources& res, const sprite::SpriteSpan& span, const sprite::SpriteColumns& columns) {
    const uint8_t* shade = &res.tables.shadeTable[static_cast<size_t>(span.shadeLevel) * 256];
    for (int32_t r = span.top; r <= span.bottom; ++r) {
        const uint8_t* texels =
            res.texturePage.data() + ((sprite::accumulatorAt(span, r) >> 8) & sprite::kPageMask) * kPageSide;
        uint8_t* out = &res.backBuffer.at(0, kViewCentreRow + r);
        for (int32_t col = span.first; col <= span.last; ++col) {
            const auto c = static_cast<size_t>(col);
            const uint8_t texel = texels[columns.texU[c]];
            if (texel != 0 && r <= columns.lastRow[c]) out[col] = shade[texel];  // colour 0 is transparent
        }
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
    if (ctx.prepared && drawSpritesNearestFirst(ctx, list, pickedSpriteId)) return;
    for (int k = 0; k < list.spriteCount; ++k) {
        const SpriteRecord& record = list.records[static_cast<size_t>(k)];
        // At or behind the viewer: not even the page is fetched.
        if (depthKey(record) > 0) drawSprite(ctx, record, pickedSpriteId);
    }
}

void drawSprite(PassContext& ctx, const SpriteRecord& record, int16_t& pickedSpriteId) {
    fetchTexturePage(ctx, record.page);
    sprite::SpriteSpan span;
    if (!sprite::measureSprite(record, span)) return;
    sprite::SpriteColumns columns;
    sprite::measureColumns(ctx.resources, span, columns);
    drawRows(ctx.resources, span, columns);
    if (sprite::picksPointer(ctx.view, ctx.resources, span, columns)) pickedSpriteId = record.pickId;
}

}  // namespace cellview
