// Turning a picture into texels of a palette, and measuring what that costs.
#pragma once

#include <array>
#include <cstdint>

#include "colour_match.h"
#include "import.h"
#include "source_pictures.h"

namespace cellview {

// Each pixel becomes the texel of its role's candidates that shows nearest to
// the pixel's colour; transparent pixels become their role's fixed texel.
void matchPicture(const SourcePicture& picture, ColourMatcher& matcher, uint8_t* texels);

// A grey page 3: its levels are the heights.
void copyGreyLevels(const SourcePicture& picture, uint8_t* texels);

// A texel alone in its ramp is matched again among the ramps of its
// neighbours, so the page shades as one surface. Textures only.
void joinLonePixels(const SourcePicture& picture, const ColourMatcher& matcher, uint8_t* texels);

ColourDifference measureDifference(const SourcePicture& picture, const uint8_t* texels, const ColourMatcher& shown);

}  // namespace cellview
