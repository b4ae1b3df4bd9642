// The block layout shared by every default wall face and the relief source.
// Sharing it makes the one relief map fit whichever wall page a face shows.
#pragma once

#include <cstdint>

namespace cellview::art {

// What lies at one texel of a wall face.
struct StoneTexel {
    bool mortar = true;
    int stone = 0;  // a number of its own for each block
    int course = 0;
    // Distances to the block's own edges, 0 on its outermost texels.
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Eight courses of blocks 32 or 48 texels long, every vertical joint on a
// multiple of 16 (where the door's planks meet too), mortar two texels wide.
StoneTexel locateStone(int u, int v);

// The intensity (0..31) of a block texel: a tone of its own per block, soft
// mottling, grain, a lit top edge and a shadowed foot. `seed` varies the
// mottling between wall pages.
int stoneIntensity(int u, int v, const StoneTexel& t, uint32_t seed);
// The intensity of a mortar texel.
int mortarIntensity(int u, int v, uint32_t seed);

}  // namespace cellview::art
