// The sprite renderer: lists nearby objects in view space, sorts them
// farthest first and draws them behind the nearer walls.
#include "render/sprite_pass.h"

#include <algorithm>
#include <array>
#include <optional>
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

void addSprite(SpriteList& list, const FrameView& view, const SpriteRequest& request) {
    const int ox = divTrunc(request.worldX, kWorldUnitsPerCell);
    const int oy = divTrunc(request.worldY, kWorldUnitsPerCell);
    if (ox <= view.cellX - kListingReach || ox >= view.cellX + kListingReach) return;
    if (oy <= view.cellY - kListingReach || oy >= view.cellY + kListingReach) return;
    // The pool is far larger than the 101 objects; a full pool lists no more.
    if (list.spriteCount >= SpriteList::kCapacity) return;
    const EyePoint eye = eyePointFor(viewUnitsOf(view.posX), viewUnitsOf(view.posY), view.viewSin, view.viewCos);
    const int16_t dx = sub16(sub16(mul16(request.worldX, 4), eye.x), mul16(view.cellX, kViewUnitsPerCell));
    const int16_t dy = sub16(sub16(mul16(request.worldY, 4), eye.y), mul16(view.cellY, kViewUnitsPerCell));
    const ViewPoint at = rotateToView(dx, dy, view.viewSin, view.viewCos);
    list.records[static_cast<size_t>(list.spriteCount)] = SpriteRecord{request, at.lateral, at.depth};
    ++list.spriteCount;
}

void sortSprites(SpriteList& list) {
    if (list.spriteCount > 0) quicksortRange(list.records, 0, list.spriteCount - 1);
}

int16_t drawSprites(PassContext& ctx, SpriteList& list) {
    if (list.spriteCount <= 0) return 0;
    sortSprites(list);
    if (ctx.fastPath) {
        if (const std::optional<int16_t> picked = drawSpritesNearestFirst(ctx, list)) return *picked;
    }
    int16_t picked = 0;
    for (int k = 0; k < list.spriteCount; ++k) {
        const SpriteRecord& record = list.records[static_cast<size_t>(k)];
        // At or behind the viewer: not even the page is fetched.
        if (depthKey(record) > 0 && drawSprite(ctx, record)) picked = record.pickId;
    }
    return picked;
}

bool drawSprite(PassContext& ctx, const SpriteRecord& record) {
    fetchTexturePage(ctx, record.page);
    sprite::SpriteSpan span;
    if (!sprite::measureSprite(record, span)) return false;
    sprite::SpriteColumns columns;
    sprite::measureColumns(ctx.resources, span, columns);
    drawRows(ctx.resources, span, columns);
    return sprite::picksPointer(ctx.view, ctx.resources, span, columns);
}

}  // namespace cellview
