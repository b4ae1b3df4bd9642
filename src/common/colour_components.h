// The palette's 6-bit colour components as the 8 bits screens and pictures
// take.
#pragma once

#include <cstdint>

namespace cellview {

// The top bits repeated into the bottom ones, so that 0 stays black, 63
// becomes full 255 and the steps between stay even. `c` is 0..63.
constexpr uint8_t widenComponent(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }

}  // namespace cellview
