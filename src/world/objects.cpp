// Object placement.
#include "world/objects.h"

namespace cellview {

void placeObjects(ObjectTable& objects, const WorldMap& map, RandomGenerator& rng) {
    for (WorldObject& object : objects) {
        int x = 0;
        int y = 0;
        do {
            x = rng.random(64);
            y = rng.random(64);
        } while (map.at(x, y).solid());
        object = WorldObject{static_cast<int16_t>(x * 64 + 32), static_cast<int16_t>(y * 64 + 32), 0,
                             ObjectState::InWorld};
    }
}

}  // namespace cellview
