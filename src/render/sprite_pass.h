// Sprites: upright pictures of the objects in view space, sorted farthest
// first and drawn column by column, hidden behind nearer walls; the sprite
// drawn under the pointer is reported.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/render_context.h"

namespace cellview {

// What the frame loop asks to be drawn: the picture of a texture page (its
// left and top texel, width and height) standing at a world point.
struct SpriteRequest {
    int16_t pickId = 0;   // reported when the pointer lies on a drawn pixel
    uint8_t page = 0;
    int16_t worldX = 0;   // world units
    int16_t worldY = 0;
    int16_t lift = 0;       // the foot's height above the floor; each unit is 20 / depth rows
    int16_t halfWidth = 0;  // view units; also the picture's width in texels
    int16_t texHeight = 0;  // texels; each is 320 / depth rows tall
    int16_t texLeft = 0;
    int16_t texTop = 0;
};

// A listed sprite: the request, and where it lies in view space.
struct SpriteRecord : SpriteRequest {
    int32_t viewLateral = 0;  // 16.16 view units
    int32_t viewDepth = 0;    // 16.16 view units; its integer part is the sort key
};

// The frame's records, in a fixed pool: slot i holds the record listed i-th,
// and sorting exchanges whole records between slots. Released by the frame
// loop at the end of every frame.
struct SpriteList {
    static constexpr int kCapacity = 2049;
    std::array<SpriteRecord, kCapacity> records{};
    int spriteCount = 0;
    void release() { spriteCount = 0; }
};

// Lists the sprite when its cell is within 10 cells of the player's on both
// axes, seen from the frame's view.
void addSprite(SpriteList& list, const FrameView& view, const SpriteRequest& request);

// Hoare quicksort by the integer part of viewDepth, descending.
void sortSprites(SpriteList& list);

// Sorts and draws every record in front of the viewer. Returns the pickId of
// the last sprite drawn under the pointer, which is the nearest; 0 if none.
int16_t drawSprites(PassContext& ctx, SpriteList& list);
// Draws one sprite; true when it drew the pixel under the pointer and is
// near enough to be picked there.
bool drawSprite(PassContext& ctx, const SpriteRecord& record);

}  // namespace cellview
