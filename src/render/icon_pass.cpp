// The icon blitter: parked objects and the pointer, clipped, colour 0 transparent.
#include "render/icon_pass.h"

#include "platform/texture_store.h"
#include "render/page_fetch.h"

namespace cellview {

namespace {

// Texels outside the page count as transparent, so a rectangle that reaches
// past the page edge never reads beyond the buffer.
uint8_t iconTexel(const TexturePage& page, int u, int v) {
    if (u < 0 || v < 0 || u >= kPageSide || v >= kPageSide) return 0;
    return page.at(u, v);
}

// The icon's ramp with the mean of the two intensities.
uint8_t blended(uint8_t texel, uint8_t under) {
    return static_cast<uint8_t>((texel / 32) * 32 + ((texel % 32) + (under % 32)) / 2);
}

}  // namespace

bool drawIcon(PassContext& ctx, const IconBlit& blit) {
    RenderResources& r = ctx.resources;
    fetchTexturePage(ctx, blit.page);
    bool hit = false;
    for (int y = blit.dstY; y <= blit.dstY + blit.lastY; ++y) {
        if (y < 0 || y >= kScreenHeight) continue;
        for (int x = blit.dstX; x <= blit.dstX + blit.lastX; ++x) {
            if (x < 0 || x >= kScreenWidth) continue;
            const uint8_t texel = iconTexel(r.texturePage, blit.srcX + (x - blit.dstX), blit.srcY + (y - blit.dstY));
            if (texel == 0) continue;
            if (x == ctx.view.pointerX && y == ctx.view.pointerY) hit = true;
            uint8_t& pixel = r.backBuffer.at(x, y);
            pixel = blit.mode == Blend ? blended(texel, pixel) : texel;
        }
    }
    return hit;
}

}  // namespace cellview
