// Integer hashing, tiling value noise and bitmap stamping for the default art.
#include "art/art_common.h"

namespace cellview::art {

uint32_t hash3(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so negative coordinates and overflowing products
    // are well defined and give the same bits everywhere.
    uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

namespace {

// 3t^2 - 2t^3 for t in 0..256, result in 0..256: eases the lattice blend so
// the noise shows no creases.
int smoothWeight(int t) { return (t * t * (768 - 2 * t)) >> 16; }

// Weight 0 gives a and weight 256 gives exactly b; division truncates toward zero, so the result
// never leaves the range between them.
int lerp256(int a, int b, int w) { return a + ((b - a) * w) / 256; }

}  // namespace

int tiledNoise(int x, int y, int cellW, int cellH, uint32_t seed) {
    const int columns = kPageSide / cellW;
    const int rows = kPageSide / cellH;
    const int px = wrap128(x);
    const int py = wrap128(y);
    const int ix = px / cellW;
    const int iy = py / cellH;
    // With cellW 32 and px 40, ix is 1, the remainder 8 scales to 64, and smoothWeight eases that
    // to 40.
    const int wx = smoothWeight(((px % cellW) * 256) / cellW);
    const int wy = smoothWeight(((py % cellH) * 256) / cellH);
    // The last column blends toward column 0, which is what makes texel 127 meet texel 0 without a
    // seam.
    const int x1 = (ix + 1) % columns;
    const int y1 = (iy + 1) % rows;
    const int top = lerp256(hashByte(ix, iy, seed), hashByte(x1, iy, seed), wx);
    const int bottom = lerp256(hashByte(ix, y1, seed), hashByte(x1, y1, seed), wx);
    return lerp256(top, bottom, wy);
}

int fractalNoise(int x, int y, int cellW, int cellH, uint32_t seed, int finest) {
    int sum = 0;
    int weights = 0;
    int weight = 16;
    // A 32 x 16 cell with finest 2 runs four octaves, weighted 16, 8, 4 and 2. The starting cell
    // must be at least finest on both sides, or weights stays 0 for the division below.
    for (int octave = 0; cellW >= finest && cellH >= finest && weight >= 1; ++octave) {
        sum += weight * tiledNoise(x, y, cellW, cellH, seed + static_cast<uint32_t>(octave) * 7919u);
        weights += weight;
        cellW /= 2;
        cellH /= 2;
        weight /= 2;
    }
    return sum / weights;
}

int isqrt(int n) {
    if (n <= 0) return 0;
    // Counts up one by one, at most 62 steps for the compass rim.
    int r = 0;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

void stamp(TexturePage& page, int x0, int y0, std::initializer_list<std::string_view> rows,
           std::initializer_list<Ink> inks) {
    int y = y0;
    for (std::string_view row : rows) {
        for (int i = 0; i < static_cast<int>(row.size()); ++i) {
            const int x = x0 + i;
            // Clips per texel, so a bitmap may hang over any page edge.
            if (x < 0 || x >= kPageSide || y < 0 || y >= kPageSide) continue;
            for (const Ink& ink : inks)
                if (ink.symbol == row[static_cast<size_t>(i)]) page.at(x, y) = ink.colour;
        }
        ++y;
    }
}

}  // namespace cellview::art
