// Door animation (one notch per simulation step) and the pointer trigger.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/map.h"

namespace cellview {

// Advances the door in the cell (cellX + dx, cellY + dy) by one step; cells
// outside the grid, solid cells and cells without a door are left alone.
void animateDoor(WorldMap& map, int16_t cellX, int16_t cellY, int16_t dx, int16_t dy);

// A press on a resting door: shut starts opening, fully open starts closing,
// any other opening is left as it is. The caller checks the door is Idle.
void triggerDoor(MapCell& cell);

}  // namespace cellview
