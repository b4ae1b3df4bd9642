// Page 2, the default stone wall, and page 3, the heights its relief comes from.
#include "art/art_common.h"
#include "art/default_art.h"
#include "art/stone_layout.h"

#include <algorithm>

namespace cellview::art {

namespace {

constexpr uint32_t kWallSeed = 0x2B1Du;
constexpr int kMortarHeight = 40;
constexpr int kStoneHeight = 100;
constexpr int kBevelStep = 20;  // per texel over the two outer texels of a block

}  // namespace

int stoneIntensity(int u, int v, const StoneTexel& t, uint32_t seed) {
    int i = 13 + static_cast<int>(hash3(t.stone, 0, seed) % 7u);
    i += (fractalNoise(u, v, 32, 32, seed + 1) - 128) / 16;
    i += (hashByte(u, v, seed + 2) - 128) / 100;
    if (hashByte(u, v, seed + 3) < 5) i -= 3;
    if (t.top == 0) i += 4;
    else if (t.top == 1) i += 2;
    if (t.bottom == 0) i -= 4;
    else if (t.bottom == 1) i -= 2;
    if (t.left == 0) i += 1;
    if (t.right == 0) i -= 2;
    else if (t.right == 1) i -= 1;
    // The limits leave room for callers that shift the result: the mossy and sandstone walls take
    // off up to 2, which still gives 4 or more.
    return clampTo(i, 6, 27);
}

int mortarIntensity(int u, int v, uint32_t seed) {
    // For noise of 0..255 the sum runs from 7 - 3 = 4 to 7 + 3 + 1 = 11, so the upper limit trims
    // just the brightest specks.
    return clampTo(7 + (tiledNoise(u, v, 4, 4, seed + 5) - 128) / 40 + (hashByte(u, v, seed + 6) > 230 ? 1 : 0), 4,
                    10);
}

void drawStoneWall(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) {
            const StoneTexel t = locateStone(u, v);
            const int i = t.mortar ? mortarIntensity(u, v, kWallSeed) : stoneIntensity(u, v, t, kWallSeed);
            page.at(u, v) = colour(kStone, i);
        }
}

void drawStoneHeights(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) {
            const StoneTexel t = locateStone(u, v);
            int h = kMortarHeight + (hashByte(u, v, kWallSeed + 7) - 128) / 64;
            if (!t.mortar) {
                const int edge = std::min({t.left, t.right, t.top, t.bottom});
                // This replaces the mortar height with 60 on the outermost texel, 80 on the next
                // and 100 further in. With left 12, right 17, top 1 and bottom 12 the edge is 1,
                // so h is 80, and the swell below adds 5.
                h = kStoneHeight - kBevelStep * (2 - std::min(edge, 2));
                // A slight swell toward the middle of the block, and a rough face.
                h += std::min(std::min(t.left, t.right), 10) / 2;
                h += (fractalNoise(u, v, 16, 16, kWallSeed + 8) - 128) / 10;
            }
            // A plain height, not a palette index, so it does not go through colour(). With noise
            // of 0..255 blocks stay within 48..117, which fits a byte and lies above the mortar's
            // 38..41.
            page.at(u, v) = static_cast<uint8_t>(h);
        }
}

}  // namespace cellview::art
