// The icon blitter: an unscaled rectangle of a page anywhere on the screen,
// colour 0 transparent, clipped at the screen edges, opaque or blended.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/render_context.h"

namespace cellview {

enum IconMode : uint8_t { Opaque = 0, Blend = 1 };

struct IconBlit {
    int16_t pickId = 0;
    int16_t page = 0;
    int16_t srcX = 0;
    int16_t srcY = 0;
    int16_t lastX = 15;  // width - 1
    int16_t lastY = 15;  // height - 1
    int16_t dstX = 0;
    int16_t dstY = 0;
    uint8_t mode = Opaque;  // any value but Blend draws opaque
};

// Draws the icon; when an icon pixel lands on (pointerX, pointerY),
// `pickedIconId` receives the blit's pickId.
void drawIcon(PassContext& ctx, const IconBlit& blit, int16_t pointerX, int16_t pointerY, int16_t& pickedIconId);

}  // namespace cellview
