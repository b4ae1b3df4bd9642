// The fixed table of 101 movable objects and their placement at start-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "world/map.h"
#include "world/random.h"

namespace cellview {

enum class ObjectState : int16_t { OnPanel = 0, InWorld = 1, Held = -1 };

// InWorld: (x, y) in world units, 64 per cell. OnPanel: the screen position
// of the icon's top-left pixel. Held: the last values, not read.
struct WorldObject {
    int16_t x = 0;
    int16_t y = 0;
    int16_t unused = 0;  // always 0; nothing reads it
    ObjectState state = ObjectState::OnPanel;
};

inline constexpr int kObjectCount = 101;
using ObjectTable = std::array<WorldObject, kObjectCount>;

// World units per cell side: an object at (x, y) stands in cell (x / 64, y / 64).
inline constexpr int kObjectUnitsPerCell = 64;

// Where an object stands, in world units.
struct ObjectPlace {
    int16_t x = 0;
    int16_t y = 0;
};

// Stands object k at listed[k] for each listed place (no draws for those),
// then every other object at the centre of a random open cell, continuing the
// generator where map generation left it. At most kObjectCount places.
void placeObjects(ObjectTable& objects, const WorldMap& map, RandomGenerator& rng,
                  std::span<const ObjectPlace> listed = {});

}  // namespace cellview
