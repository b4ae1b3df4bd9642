// The hand-to-pointer scaling.
#include "platform/backends/pointer_scaling.h"

namespace cellview {

namespace {

constexpr int64_t kDriverUnitsAcross = 640;
constexpr int64_t kDriverUnitsDown = 200;

// Rounds toward minus infinity, so the remainder is never negative and motion
// to one side and back comes out even.
int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

int32_t PointerScaler::Axis::step(int32_t hand, int64_t unitsAcross, int64_t newSpan) {
    if (newSpan <= 0) return 0;  // no picture shown: the hand moves nothing
    // A resize keeps the fraction of a unit that was pending.
    if (span > 0 && newSpan != span) remainder = remainder * newSpan / span;
    else if (span <= 0) remainder = 0;
    span = newSpan;
    const int64_t total = remainder + hand * unitsAcross;
    const int64_t units = floorDiv(total, span);
    remainder = total - units * span;
    return static_cast<int32_t>(units);
}

DriverMotion PointerScaler::scale(int32_t handDx, int32_t handDy, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return {};
    return DriverMotion{x_.step(handDx, kDriverUnitsAcross, pictureWidth),
                        y_.step(handDy, kDriverUnitsDown, pictureHeight)};
}

}  // namespace cellview
