// Matching painted colours to palette colours and 8-bit components to the
// 6-bit scale of the colour table.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "common/png_io.h"
#include "oklab.h"
#include "picture_roles.h"

namespace cellview {

// The 6-bit value whose widened form (widenComponent) lies nearest to an
// 8-bit component, the smaller one on a tie; every widened value comes back
// as the value it was widened from.
uint8_t narrowComponent(uint8_t eightBit);

// How "nearest" is measured: the squared distance of the 8-bit components
// (the documented rule for a palette that is given, so the same pictures keep
// giving the same files), or the distance in OKLab, where the palette maker
// builds its ramps.
enum class ColourMetric { Rgb, Perceptual };

// Maps a painted colour to the texel of a candidate set whose shown colour
// lies nearest (palette with 8-bit components); the first candidate, that
// is the lowest texel, wins a tie.
class ColourMatcher {
public:
    ColourMatcher(const RgbPalette& palette, ColourMetric metric);
    uint8_t nearest(Candidates set, uint8_t red, uint8_t green, uint8_t blue);
    const RgbPalette& palette() const { return palette_; }
    const Lab& lab(uint8_t colour) const { return lab_[colour]; }

private:
    RgbPalette palette_;
    std::array<Lab, 256> lab_;
    ColourMetric metric_;
    std::array<std::unordered_map<uint32_t, uint8_t>, 6> known_;  // paintings repeat colours
};

}  // namespace cellview
