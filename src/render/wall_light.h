// The relief light of a wall column: how squarely the light meets the face,
// seen along the column's own ray.
#pragma once

#include <cstdint>

namespace cellview {

// Which face a wall face is, for its light; the sides in the order of a solid
// cell's face bytes. The four sides of a block always look the same way, so
// their light factors can be remembered while the view stands still; a door
// leaf's angle follows its swing.
enum class FaceSide : uint8_t { West, North, East, South, DoorLeaf };

struct FaceLight {
    FaceSide side = FaceSide::DoorLeaf;
    double angle = 0.0;  // faceAngle, radians
};

// The light of a block's side: west pi/2, north pi, east 3pi/2, south 0.
FaceLight solidFaceLight(FaceSide side);
inline FaceLight doorLeafLight(double angle) { return FaceLight{FaceSide::DoorLeaf, angle}; }

// Round(32 cos(viewAngle - (col - 111.5) / 180 + faceAngle)): -32..+32, the
// column of the relief light table a wall column is lit with.
int wallLightFactor(double viewAngle, int col, double faceAngle);

}  // namespace cellview
