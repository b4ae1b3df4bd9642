// The player's position, view direction and compass needle, and the fixed
// 8 ms simulation step that moves them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/map.h"

namespace cellview {

class KeyboardLayer;

struct PlayerState {
    int16_t cellX = 0;
    int16_t cellY = 0;
    int16_t posX = 0;  // 0..4095 inside the cell between steps
    int16_t posY = 0;
    int16_t prevPosX = 0;
    int16_t prevPosY = 0;
    double viewAngle = 0.0;  // radians; 0 faces +x, pi/2 faces -y
    double compassTarget = 0.0;
    double compassAngle = 0.0;
    double compassSpin = 0.0;
};

// The world advances in steps of this many milliseconds, whatever the frame rate.
inline constexpr int32_t kStepMs = 8;

// One step: doors near the player, turning, walking, collision, the carry
// over cell borders and the compass spring. Consumes kStepMs of `pendingMs`.
void simulationStep(PlayerState& player, WorldMap& map, const MapRowOffsets& mapRowOffset,
                    const KeyboardLayer& keyboard, int32_t& pendingMs);

}  // namespace cellview
