// Matching painted colours to palette colours and 8-bit components to the
// 6-bit scale of the colour table.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "common/png_io.h"

namespace cellview {

// The 6-bit value whose widened form (widenComponent) lies nearest to an
// 8-bit component, the smaller one on a tie; every widened value comes back
// as the value it was widened from.
uint8_t narrowComponent(uint8_t eightBit);

// Maps RGB colours to the nearest colour number in first..255 of a palette
// (8-bit components), by squared distance; the lowest number wins a tie.
class ColourMatcher {
public:
    ColourMatcher(const RgbPalette& palette, int first);
    uint8_t nearest(uint8_t red, uint8_t green, uint8_t blue);

private:
    const RgbPalette& palette_;
    int first_;
    std::unordered_map<uint32_t, uint8_t> known_;  // paintings repeat colours
};

}  // namespace cellview
