// Pages 5, 8 and 9: mossy stone, red sandstone and glazed tiles for custom maps.
// They share page 2's block layout and its 16-texel joint grid, so the one
// relief map, made from page 3, fits them as well.
#include "art/art_common.h"
#include "art/default_art.h"
#include "art/stone_layout.h"

namespace cellview::art {

namespace {

constexpr uint32_t kMossSeed = 0x3055u;
constexpr uint32_t kSandSeed = 0x5A4Du;
constexpr uint32_t kTileSeed = 0x711Eu;

// How thick the moss is at a texel, 0..255: thickest in the joints, under
// the blocks and toward the foot of the wall, with a ragged fringe.
int mossCover(int u, int v, const StoneTexel& t) {
    int m = fractalNoise(u, v, 32, 32, kMossSeed) + v / 5 - 24;
    m += (tiledNoise(u, v, 4, 4, kMossSeed + 1) - 128) / 3;
    if (t.mortar) m += 40;
    else if (t.bottom <= 2) m += 16 - 5 * t.bottom;
    return clampTo((m - 140) * 4, 0, 255);
}

}  // namespace

void drawMossyWall(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) {
            const StoneTexel t = locateStone(u, v);
            const int cover = mossCover(u, v, t);
            if (cover > 0) {
                int i = 8 + cover / 32 + (tiledNoise(u, v, 2, 2, kMossSeed + 2) - 128) / 32;
                if (t.mortar) i -= 2;
                if (!t.mortar && t.top == 0) i += 2;
                page.at(u, v) = colour(kMoss, i);
                continue;
            }
            const int i = t.mortar ? mortarIntensity(u, v, kMossSeed) : stoneIntensity(u, v, t, kMossSeed) - 2;
            page.at(u, v) = colour(kStone, i);
        }
}

void drawSandstoneWall(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) {
            const StoneTexel t = locateStone(u, v);
            if (t.mortar) {
                page.at(u, v) = colour(kStone, mortarIntensity(u, v, kSandSeed) + 4);
                continue;
            }
            // Bedding layers running through each block, gently wavy.
            const int layer = (v * 4 + tiledNoise(u, v, 32, 16, kSandSeed + 1) / 8 + t.stone * 11) % 14;
            const int band = layer < 3 ? -1 : (layer < 5 ? 1 : 0);
            page.at(u, v) = colour(kBrick, stoneIntensity(u, v, t, kSandSeed) - 1 + band);
        }
}

// Glazed tiles of 16 x 16 texels with pale grout, a band of red ones across
// the middle and a gleam on each tile's upper left.
void drawTiledWall(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) {
            const int x = u % 16;
            const int y = v % 16;
            if (x == 15 || x == 0 || y == 15 || y == 0) {
                page.at(u, v) = colour(kGrey, 13 + (hashByte(u, v, kTileSeed) - 128) / 90);
                continue;
            }
            const int tile = (v / 16) * 8 + u / 16;
            const bool red = v / 16 == 4;
            int i = 15 + static_cast<int>(hash3(tile, 5, kTileSeed) % 4u);
            i += (tiledNoise(u, v, 8, 8, kTileSeed + 1) - 128) / 40;
            if (x + y <= 6 && x + y >= 4) i += 5;
            if (x == 1 || y == 1) i += 2;
            if (x == 14 || y == 14) i -= 3;
            page.at(u, v) = colour(red ? kBrick : kSteel, i - (red ? 2 : 0));
        }
}

}  // namespace cellview::art
