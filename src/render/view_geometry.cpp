// The per-frame view rotation.
#include "render/view_geometry.h"

#include <cmath>

namespace cellview {

ViewRotation viewRotationFor(double angle) {
    return ViewRotation{roundHalfEven(std::sin(angle) * 65536.0), roundHalfEven(std::cos(angle) * 65536.0)};
}

}  // namespace cellview
