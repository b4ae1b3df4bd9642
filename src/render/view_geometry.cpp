// The per-frame view rotation and the floor and sky passes' eye point.
#include "render/view_geometry.h"

#include <cmath>

namespace cellview {

ViewRotation viewRotationFor(double angle) {
    return ViewRotation{roundHalfEven(std::sin(angle) * 65536.0), roundHalfEven(std::cos(angle) * 65536.0)};
}

EyePoint roundedEyePointFor(int16_t x, int16_t y, double angle) {
    constexpr double kEyeDistance = 32.0;  // view units behind the player
    const int16_t back = wrap16(roundHalfEven(kEyeDistance * std::cos(angle)));
    const int16_t side = wrap16(roundHalfEven(kEyeDistance * std::sin(angle)));
    return EyePoint{sub16(x, back), add16(y, side)};
}

}  // namespace cellview
