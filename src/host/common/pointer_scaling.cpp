// The hand-to-pointer scaling.
#include "host/common/pointer_scaling.h"

#include <algorithm>

namespace cellview {

namespace {

constexpr int64_t kDriverUnitsAcross = 640;
constexpr int64_t kDriverUnitsDown = 200;
// Far beyond any hand motion between two frames; keeps the products in 64 bits.
constexpr int32_t kMaxHandStep = 1 << 20;

// Products of two spans exceed 64 bits on large windows.
__extension__ typedef __int128 WideProduct;

// Rounds toward minus infinity, so the remainder is never negative and motion
// to one side and back comes out even.
int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

// units = hand * unitsPerHand / span, with the fraction carried.
int32_t PointerScaler::Axis::step(int32_t hand, int64_t unitsPerHand, int64_t newSpan) {
    if (newSpan <= 0 || unitsPerHand <= 0) return 0;  // no picture shown: the hand moves nothing
    // A resize keeps the fraction of a unit that was pending.
    if (span > 0 && newSpan != span) remainder = static_cast<int64_t>(WideProduct{remainder} * newSpan / span);
    else if (span <= 0) remainder = 0;
    span = newSpan;
    const int64_t total = remainder + std::clamp(hand, -kMaxHandStep, kMaxHandStep) * unitsPerHand;
    const int64_t units = floorDiv(total, span);
    remainder = total - units * span;
    return static_cast<int32_t>(units);
}

// One window unit is drawable / window drawable pixels, and one drawable
// pixel of picture is units-across / picture driver units.
DriverMotion PointerScaler::scale(int32_t handDx, int32_t handDy, const PointerGeometry& g) {
    if (g.pictureWidth <= 0 || g.pictureHeight <= 0 || g.windowWidth <= 0 || g.windowHeight <= 0) return {};
    const int64_t perMille = PointerScaler::kSensitivityOne;
    return DriverMotion{
        x_.step(handDx, kDriverUnitsAcross * g.drawableWidth * sensitivity_,
                int64_t{g.pictureWidth} * g.windowWidth * perMille),
        y_.step(handDy, kDriverUnitsDown * g.drawableHeight * sensitivity_,
                int64_t{g.pictureHeight} * g.windowHeight * perMille)};
}

}  // namespace cellview
