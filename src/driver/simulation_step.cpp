// The simulation step (to be written).
#include "driver/player.h"

#include "platform/keyboard.h"

namespace cellview {

void simulationStep(PlayerState&, WorldMap&, const MapRowOffsets&, const KeyboardLayer&, int32_t& pendingMs) {
    pendingMs -= 8;
}

}  // namespace cellview
