// Laying out a world as start-up does.
#include "world/world_start.h"

namespace cellview {

// Lays out a world from a fixed seed; the map is generated even when a file's cells replace it, so
// the generator reaches object placement in the same state either way.
WorldLayout layOutWorld(const WorldFile* world) {
    WorldLayout layout;
    RandomGenerator rng{kWorldSeed};
    generateMap(layout.map, rng);
    std::vector<ObjectPlace> listed;
    if (world) {
        layout.map = world->cells();
        listed = world->listedPlaces();
    }
    placeObjects(layout.objects, layout.map, rng, listed);
    return layout;
}

WorldFile generatedWorldFile() {
    const WorldLayout layout = layOutWorld(nullptr);
    return *worldFromCells(layout.map, WorldStart{}, {});
}

}  // namespace cellview
