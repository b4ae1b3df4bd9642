// Integer tools for the default pictures: hashing, tiling noise, colours, bitmaps.
// No floating point anywhere, so every byte is the same on every machine.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "common/fixed_math.h"
#include "render/frame_buffers.h"

namespace cellview::art {

// The eight colour ramps; colour = ramp * 32 + intensity.
enum Ramp : int {
    kGrey = 0,
    kStone = 1,
    kMoss = 2,
    kWood = 3,
    kBrick = 4,
    kSteel = 5,
    kBrass = 6,
    kSky = 7,
};

// A palette index from a ramp and an intensity, the intensity kept in 0..31.
constexpr uint8_t colour(int ramp, int intensity) {
    return static_cast<uint8_t>(ramp * 32 + clampTo(intensity, 0, 31));
}

// Avalanching integer hash of a lattice point; any 32 bits.
uint32_t hash3(int x, int y, uint32_t seed);
// 0..255.
inline int hashByte(int x, int y, uint32_t seed) { return static_cast<int>(hash3(x, y, seed) >> 24); }

// Smooth value noise, 0..255, on a lattice of cellW x cellH texels. The lattice
// wraps every 128 texels, so both cell sizes must divide 128.
int tiledNoise(int x, int y, int cellW, int cellH, uint32_t seed);

// Octaves of tiledNoise from the given cell size down to `finest` texels
// (along the shorter side), each half the size and half the weight of the one
// before; 0..255.
int fractalNoise(int x, int y, int cellW, int cellH, uint32_t seed, int finest = 2);

// Floor of the square root of a non-negative integer.
int isqrt(int n);

// Wraps a texel coordinate into 0..127.
constexpr int wrap128(int x) { return x & 127; }

// One character of a stamped bitmap and the colour it stands for; 0 is a
// real colour (transparent where icons are drawn), so unlisted characters are
// skipped instead.
struct Ink {
    char symbol;
    uint8_t colour;
};

// Copies rows of characters onto a page at (x0, y0); characters without an
// ink leave the page unchanged.
void stamp(TexturePage& page, int x0, int y0, std::initializer_list<std::string_view> rows,
           std::initializer_list<Ink> inks);

}  // namespace cellview::art
