// Scaling page mouse motion into driver units.
#include "platform/backends/web_pointer.h"

#include <cmath>

namespace cellview {

void PointerMotion::add(double movedX, double movedY, double shownWidth, double shownHeight) {
    if (!(shownWidth > 0.0) || !(shownHeight > 0.0)) return;
    if (!std::isfinite(movedX) || !std::isfinite(movedY)) return;
    unitsX_ += movedX * kDriverUnitsAcross / shownWidth;
    unitsY_ += movedY * kDriverUnitsDown / shownHeight;
}

DriverMotion PointerMotion::take() {
    // Whole units toward zero; the remainder keeps its sign and waits.
    const double wholeX = std::trunc(unitsX_);
    const double wholeY = std::trunc(unitsY_);
    unitsX_ -= wholeX;
    unitsY_ -= wholeY;
    // A wild value cannot overflow the driver: it clamps to its screen anyway.
    const auto clampUnits = [](double v) { return static_cast<int32_t>(v < -100000.0 ? -100000.0 : (v > 100000.0 ? 100000.0 : v)); };
    return DriverMotion{clampUnits(wholeX), clampUnits(wholeY)};
}

}  // namespace cellview
