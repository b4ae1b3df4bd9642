// Page 1, the default floor: worn grey flagstones covering one cell.
// Three staggered rows, laid so the pattern continues from cell to cell.
#include "art/art_common.h"
#include "art/default_art.h"

#include <algorithm>
#include <array>

namespace cellview::art {

namespace {

constexpr uint32_t kFloorSeed = 0xF1A6u;
constexpr int kJoint = 3;

struct SlabRow {
    int top;
    int height;
    std::array<int, 3> joints;  // first column of each vertical joint
};

// The tops run on from the heights (44 + 40 + 44 = 128), which locateSlab relies on to find a
// texel's row and bottom edge. Each joints list must rise, since a slab ends where the next joint
// starts.
constexpr std::array<SlabRow, 3> kRows = {{
    {0, 44, {0, 56, 96}},
    {44, 40, {0, 28, 76}},
    {84, 44, {44, 84, 116}},
}};

struct Slab {
    bool joint = true;
    int id = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
};

Slab locateSlab(int u, int v) {
    Slab s;
    size_t r = 0;
    while (r + 1 < kRows.size() && v >= kRows[r + 1].top) ++r;
    const SlabRow& row = kRows[r];
    s.top = v - row.top - kJoint;
    s.bottom = row.top + row.height - 1 - v;
    if (s.top < 0) return s;
    for (size_t k = 0; k < row.joints.size(); ++k) {
        const int start = row.joints[k] + kJoint;
        // The last slab of a row runs on past column 127 to the row's first joint. In the third
        // row it starts at 119 and is 172 - 119 = 53 long, so u = 10 lies at offset 19 with 33
        // texels to its right.
        const int end = k + 1 < row.joints.size() ? row.joints[k + 1] : row.joints[0] + 128;
        const int length = end - start;
        const int offset = wrap128(u - start);
        if (offset >= length) continue;
        s.joint = false;
        s.id = static_cast<int>(r * 3 + k);
        s.left = offset;
        s.right = length - 1 - offset;
        // Rounded corners.
        const int cx = std::min(s.left, s.right);
        const int cy = std::min(s.top, s.bottom);
        // Three texels at each corner, with sums 8, 5 and 5, turn into joint; the one at (1, 1)
        // gives 2 and stays slab.
        if (cx < 2 && cy < 2 && (2 - cx) * (2 - cx) + (2 - cy) * (2 - cy) > 3) s.joint = true;
        return s;
    }
    return s;
}

int slabIntensity(int u, int v, const Slab& s) {
    int i = 12 + static_cast<int>(hash3(s.id, 2, kFloorSeed) % 5u);
    i += (fractalNoise(u, v, 32, 32, kFloorSeed + static_cast<uint32_t>(s.id)) - 128) / 16;
    i += (hashByte(u, v, kFloorSeed + 20) - 128) / 90;
    // A hairline crack across some slabs: where a smooth noise crosses its middle.
    if (hash3(s.id, 3, kFloorSeed) % 3u == 0) {
        const int n = tiledNoise(u, v, 32, 32, kFloorSeed + 30 + static_cast<uint32_t>(s.id)) - 128;
        if (n >= -1 && n <= 1) i -= 5;
    }
    if (hashByte(u, v, kFloorSeed + 21) < 4) i -= 3;
    if (s.top == 0 || s.left == 0) i += 2;
    // The corner texels are already joint, so no texel is both lightened and darkened here.
    if (s.bottom == 0 || s.right == 0) i -= 3;
    return clampTo(i, 5, 24);
}

}  // namespace

void drawFloor(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) {
            const Slab s = locateSlab(u, v);
            // For noise of 0..255 a joint reaches at most 3 + 2 = 5, the lowest value
            // slabIntensity returns, so a slab is never darker than the joints.
            const int i = s.joint ? 3 + (tiledNoise(u, v, 4, 4, kFloorSeed + 40) - 128) / 50
                                  : slabIntensity(u, v, s);
            page.at(u, v) = colour(kGrey, i);
        }
}

}  // namespace cellview::art
