// The icon blitter: an unscaled rectangle of a page anywhere on the screen,
// colour 0 transparent, clipped at the screen edges, opaque or blended.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/hud_page.h"
#include "render/render_context.h"

namespace cellview {

enum IconMode : uint8_t { Opaque = 0, Blend = 1 };

struct IconBlit {
    int16_t pickId = 0;  // what the caller reports for a hit; the pointer's own is 0
    int16_t page = 0;
    int16_t srcX = 0;
    int16_t srcY = 0;
    int16_t lastX = 15;  // width - 1
    int16_t lastY = 15;  // height - 1
    int16_t dstX = 0;
    int16_t dstY = 0;
    uint8_t mode = Opaque;  // any value but Blend draws opaque
};

// A picture of the HUD page with its top left corner at (dstX, dstY).
constexpr IconBlit hudIcon(const PagePicture& picture, int16_t dstX, int16_t dstY, uint8_t mode, int16_t pickId = 0) {
    return IconBlit{.pickId = pickId,
                    .page = kHudPage,
                    .srcX = picture.left,
                    .srcY = picture.top,
                    .lastX = static_cast<int16_t>(picture.width - 1),
                    .lastY = static_cast<int16_t>(picture.height - 1),
                    .dstX = dstX,
                    .dstY = dstY,
                    .mode = mode};
}

// Draws the icon; true when one of its pixels lands on the frame's pointer.
bool drawIcon(PassContext& ctx, const IconBlit& blit);

}  // namespace cellview
