// Object placement.
#include "world/objects.h"

#include <algorithm>

namespace cellview {

// Fills the whole table, listed places first, then random ones. Each try draws x and then y, and a
// solid cell costs another pair, so this order fixes the world; the map needs an open cell for the
// loop to end.
void placeObjects(ObjectTable& objects, const WorldMap& map, RandomGenerator& rng,
                  std::span<const ObjectPlace> listed) {
    const size_t given = std::min(listed.size(), objects.size());
    for (size_t k = 0; k < given; ++k) objects[k] = WorldObject{listed[k].x, listed[k].y, 0, ObjectState::InWorld};
    for (WorldObject& object : std::span(objects).subspan(given)) {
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
