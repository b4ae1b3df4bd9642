// The floor and ceiling renderer (to be written).
#include "render/floor_pass.h"

namespace cellview {

void drawFloor(PassContext&, int16_t, int16_t, double, FloorPick&) {}
void drawCeiling(PassContext&, int16_t, int16_t, double) {}

}  // namespace cellview
