// Door animation and trigger.
#include "world/doors.h"

namespace cellview {

// Moves a door by one notch per call and changes its state at the ends of its travel; triggerDoor
// only sets the state that later calls act on. Coming to rest takes a call of its own: a swing
// door at 62 reaches 63 in one call and turns Idle in the next.
void animateDoor(WorldMap& map, int16_t cellX, int16_t cellY, int16_t dx, int16_t dy) {
    const int x = cellX + dx;
    const int y = cellY + dy;
    if (!WorldMap::inside(x, y)) return;
    MapCell& cell = map.at(x, y);
    // Must come before the door kind is read: byte 1 of a solid cell is a face texture, and page 2
    // would pass for a swing door.
    if (cell.solid()) return;
    const uint8_t kind = cell.doorKind();
    if (isSwingDoor(kind)) {
        if (cell.doorState() == Opening) {
            if (cell.doorOpening() < kDoorFullyOpen) cell.setDoorOpening(static_cast<uint8_t>(cell.doorOpening() + 1));
            else cell.setDoorState(Idle);
        }
        if (cell.doorState() == Closing) {
            if (cell.doorOpening() > 0) cell.setDoorOpening(static_cast<uint8_t>(cell.doorOpening() - 1));
            else cell.setDoorState(Idle);
        }
    } else if (isRattleDoor(kind)) {
        // Turning at the top already closes by one in the same step.
        if (cell.doorState() == Opening) {
            if (cell.doorOpening() < kRattleDoorTop) cell.setDoorOpening(static_cast<uint8_t>(cell.doorOpening() + 1));
            else cell.setDoorState(Closing);
        }
        if (cell.doorState() == Closing) {
            if (cell.doorOpening() > 0) cell.setDoorOpening(static_cast<uint8_t>(cell.doorOpening() - 1));
            else cell.setDoorState(Idle);
        }
    }
}

void triggerDoor(MapCell& cell) {
    if (cell.doorOpening() == 0) cell.setDoorState(Opening);
    if (cell.doorOpening() == kDoorFullyOpen) cell.setDoorState(Closing);
}

}  // namespace cellview
