// The grid and the objects as start-up lays them out, on a world file or on
// the generated world, for tools that show a world without running it.
#pragma once

#include "world/map.h"
#include "world/objects.h"
#include "world/world_file.h"

namespace cellview {

struct WorldLayout {
    WorldMap map;
    ObjectTable objects{};
};

// Seeds the generator, makes the generated grid's draws, then takes the
// world's cells (`world` null: keeps the generated ones) and places the
// objects as start-up does.
WorldLayout layOutWorld(const WorldFile* world);

// The generated world as a world file: its grid, its door, the default start
// and no listed objects, so it runs exactly as no world file does.
WorldFile generatedWorldFile();

}  // namespace cellview
