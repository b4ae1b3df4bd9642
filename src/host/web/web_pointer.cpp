// Scaling page mouse motion into driver units.
#include "host/web/web_pointer.h"

#include <cmath>

namespace cellview {

void PointerMotion::showAt(double width, double height) {
    if (width_ > 0.0) scaledX_ = scaledX_ * width / width_;
    if (height_ > 0.0) scaledY_ = scaledY_ * height / height_;
    width_ = width;
    height_ = height;
}

void PointerMotion::add(double movedX, double movedY, double shownWidth, double shownHeight) {
    if (!(shownWidth > 0.0) || !(shownHeight > 0.0)) return;
    if (!std::isfinite(movedX) || !std::isfinite(movedY)) return;
    if (shownWidth != width_ || shownHeight != height_) showAt(shownWidth, shownHeight);
    scaledX_ += movedX * kDriverUnitsAcross;
    scaledY_ += movedY * kDriverUnitsDown;
}

MotionUnits PointerMotion::take() {
    if (!(width_ > 0.0) || !(height_ > 0.0)) return MotionUnits{};
    // Whole units toward zero; the remainder keeps its sign and waits.
    const double wholeX = std::trunc(scaledX_ / width_);
    const double wholeY = std::trunc(scaledY_ / height_);
    scaledX_ -= wholeX * width_;
    scaledY_ -= wholeY * height_;
    // A wild value cannot overflow the driver: it clamps to its screen anyway.
    const auto clampUnits = [](double v) { return static_cast<int32_t>(v < -100000.0 ? -100000.0 : (v > 100000.0 ? 100000.0 : v)); };
    return MotionUnits{clampUnits(wholeX), clampUnits(wholeY)};
}

}  // namespace cellview
