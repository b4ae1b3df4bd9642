// The palette's 6-bit colour components as the 8 bits screens and pictures
// take.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cellview {

// The top bits repeated into the bottom ones, so that 0 stays black, 63
// becomes full 255 and the steps between stay even. `c` is 0..63.
constexpr uint8_t widenComponent(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }

// 8-bit RGB components for 256 colours.
using RgbPalette = std::array<uint8_t, 256 * 3>;

// The 6-bit colour table widened to 8 bits, so 63 becomes 255 and 0 stays 0;
// a component above 63, as a raw palette file may hold, counts as 63.
inline RgbPalette widenColourTable(const uint8_t* sixBitRgb) {
    RgbPalette rgb{};
    for (size_t i = 0; i < rgb.size(); ++i) {
        const auto c = static_cast<uint8_t>(sixBitRgb[i] > 63 ? 63 : sixBitRgb[i]);
        rgb[i] = widenComponent(c);
    }
    return rgb;
}

}  // namespace cellview
