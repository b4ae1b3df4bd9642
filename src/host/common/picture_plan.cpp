// The choice of scaling steps and sizes.
#include "host/common/picture_plan.h"

#include <algorithm>

#include "platform/video.h"

namespace cellview {

namespace {

// Fits the picture into the drawable area, then decides how it is scaled there: in one linear
// step, in whole multiples only, or in whole multiples followed by a linear step.
PictureRect centred(int width, int height, int windowWidth, int windowHeight) {
    return PictureRect{(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

}  // namespace

PicturePlan planPicture(ScalingMode mode, PixelShape shape, int drawableWidth, int drawableHeight) {
    PicturePlan plan;
    const PictureRect frame = letterboxRect(drawableWidth, drawableHeight, shape);
    plan.target = frame;
    if (frame.width <= 0 || frame.height <= 0) return plan;
    if (mode == ScalingMode::Smooth) {
        plan.linear = true;
        return plan;
    }
    // Each axis has its own factor: a 1000 x 700 window with tall pixels gives a 933 x 700 frame,
    // so 2 x 320 = 640 by 3 x 200 = 600.
    const int stageWidth = kScreenWidth * std::max(1, frame.width / kScreenWidth);
    const int stageHeight = kScreenHeight * std::max(1, frame.height / kScreenHeight);
    if (mode == ScalingMode::Integer) {
        // A window too small for one whole copy shows the frame unfiltered.
        if (stageWidth <= drawableWidth && stageHeight <= drawableHeight)
            plan.target = centred(stageWidth, stageHeight, drawableWidth, drawableHeight);
        return plan;
    }
    // At 1600 x 1200 with tall pixels the multiples fill the frame exactly, so no second step is
    // planned.
    if (stageWidth != frame.width || stageHeight != frame.height) {
        plan.stageWidth = stageWidth;
        plan.stageHeight = stageHeight;
        plan.linear = true;
    }
    return plan;
}

}  // namespace cellview
