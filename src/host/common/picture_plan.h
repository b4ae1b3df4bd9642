// How the 320 x 200 picture is scaled onto the window's drawable pixels:
// sharp (whole multiples, then one smooth step to the final size), integer
// (whole multiples only) or smooth (one linear scaling).
#pragma once

#include "host/common/letterbox.h"

namespace cellview {

enum class ScalingMode { Sharp, Integer, Smooth };

struct PicturePlan {
    // Where the picture lands, in drawable pixels.
    PictureRect target;
    // The intermediate picture that pixels are first repeated into, nearest
    // neighbour; 0 x 0 when the picture goes to the target in one step.
    int stageWidth = 0;
    int stageHeight = 0;
    // The step onto the target filters linearly rather than repeating pixels.
    bool linear = false;
};

// Each axis takes the largest whole multiple of 320 or 200 that fits the
// letterboxed frame, at least 1. Sharp scales that intermediate linearly to
// the frame, so every source pixel spans whole rows and columns but for the
// last, softened, fraction. Integer shows the intermediate itself, centred
// in the window; with tall pixels its shape is then only as near 4:3 as
// whole multiples inside the frame come.
PicturePlan planPicture(ScalingMode mode, PixelShape shape, int drawableWidth, int drawableHeight);

}  // namespace cellview
