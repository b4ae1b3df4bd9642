// Texels alone in their ramp: no neighbour shares it. Shading and relief move
// each texel along its own ramp, so such a texel lights differently from
// everything around it and shows as a speck.
#pragma once

#include <cstdint>

namespace cellview {

// Whether texel (x, y) of a 128 x 128 page lies in a ramp none of its eight
// neighbours uses; pages tile, so the neighbours wrap at the edges.
bool aloneInRamp(const uint8_t* page, int x, int y);

// The ramps texel (x, y)'s neighbours use, one bit per ramp.
unsigned neighbourRamps(const uint8_t* page, int x, int y);

}  // namespace cellview
