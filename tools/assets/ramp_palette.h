// The palette maker: eight ramps of 32 colours chosen to cover the colours of
// a set of pictures, each running from near black at intensity 0 to its
// brightest colour at 31 in evenly spaced lightness, so that shading, which
// moves a colour along its ramp, darkens every ramp alike.
#pragma once

#include <array>
#include <vector>

#include "oklab.h"
#include "palette_text.h"

namespace cellview {

struct ColourSample {
    Lab colour;
    double weight = 0.0;
};

struct PaletteRequest {
    PaletteComponents current{};   // the palette kept ramps and unused ramps come from
    std::array<bool, 8> fixed{};   // ramps kept as `current` has them
    std::vector<ColourSample> colours;  // the pictures' colours, the sky's aside
    // The sky is drawn in ramp 7 alone; the far layer reaches intensity 15 at most.
    std::vector<ColourSample> nearSky;
    std::vector<ColourSample> farSky;
};

// Ramp 7 is made from the sky's colours, the free ramps of 0..6 from the
// others: clustered by hue and chroma, then refined so that every colour
// lies as near as it can to some ramp colour. A free ramp no colour needs
// keeps `current`'s colours. Ramp 0, whose colour 15 writes the frame rate
// over colour 0, gets the brightest of the made ramps.
PaletteComponents makeRampPalette(const PaletteRequest& request);

// The lightness of intensity i of a ramp whose brightest colour has `top`.
double rampLightness(double top, int intensity);

}  // namespace cellview
