// The relief light factor of a wall column and the light of a block's sides.
#include "render/wall_light.h"

#include <cmath>
#include <numbers>

#include "common/fixed_math.h"
#include "render/view_geometry.h"

namespace cellview {

FaceLight solidFaceLight(FaceSide side) {
    constexpr double pi = std::numbers::pi;
    switch (side) {
        case FaceSide::West: return FaceLight{side, pi / 2};
        case FaceSide::North: return FaceLight{side, pi};
        case FaceSide::East: return FaceLight{side, 3 * pi / 2};
        case FaceSide::South: return FaceLight{side, 0.0};
        case FaceSide::DoorLeaf: break;
    }
    return FaceLight{};
}

int wallLightFactor(double viewAngle, int col, double faceAngle) {
    return roundHalfEven(32.0 * std::cos(viewAngle - (col - kRayCentreColumn) / kViewFocal + faceAngle));
}

}  // namespace cellview
