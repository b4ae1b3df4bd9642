// The wall renderer (to be written).
#include "render/wall_pass.h"

namespace cellview {

void drawWallCell(PassContext&, WorldMap&, int16_t, int16_t) {}
bool drawWallFace(PassContext&, FaceHalf, uint8_t, PlanePoint, PlanePoint, double) { return false; }
bool drawWallSpan(PassContext&, PlanePoint, PlanePoint, int16_t, double) { return false; }

}  // namespace cellview
