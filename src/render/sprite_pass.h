// Sprites: upright pictures of the objects in view space, sorted farthest
// first and drawn column by column, hidden behind nearer walls; the sprite
// drawn under the pointer is reported.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/render_context.h"

namespace cellview {

struct SpriteRecord {
    uint8_t page = 0;
    int16_t worldX = 0;
    int16_t worldY = 0;
    int16_t lift = 0;
    int16_t halfWidth = 0;
    int16_t texHeight = 0;
    int16_t texLeft = 0;
    int16_t texTop = 0;
    int32_t viewLateral = 0;  // 16.16 view units
    int32_t viewDepth = 0;    // 16.16 view units; its integer part is the sort key
    int16_t pickId = 0;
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

struct SpriteRequest {
    int16_t pickId = 0;
    uint8_t page = 0;
    int16_t worldX = 0;
    int16_t worldY = 0;
    int16_t lift = 0;
    int16_t halfWidth = 0;
    int16_t texHeight = 0;
    int16_t texLeft = 0;
    int16_t texTop = 0;
};

// Lists the sprite when its cell is within 10 cells of the player's on both
// axes. camX, camY: the player's position in its cell in view units.
void addSprite(SpriteList& list, int16_t cellX, int16_t cellY, int32_t viewSin, int32_t viewCos, int16_t camX,
               int16_t camY, const SpriteRequest& request);

// Hoare quicksort by the integer part of viewDepth, descending.
void sortSprites(SpriteList& list);

// Sorts and draws every record in front of the viewer; `pickedSpriteId`
// receives the pickId of the last sprite drawn under the pointer.
void drawSprites(PassContext& ctx, SpriteList& list, int16_t& pickedSpriteId);
void drawSprite(PassContext& ctx, const SpriteRecord& record, int16_t& pickedSpriteId);

}  // namespace cellview
