// What a world holds, told for people, and what in it is legal but probably
// not meant: doors that lead into walls, doors that can never move, places
// the start cannot reach.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "world/world_file.h"
#include "world/world_start.h"

namespace cellview {

// The cells the player can get to from the start: open cells, and doors of
// kinds 1 and 2 that can open, entered along their way through (from any
// side when they start open). Doors of kinds 3 and 4 never let anyone by.
std::array<bool, kMapSize * kMapSize> reachableCells(const WorldMap& map, const WorldStart& start);

struct WorldReport {
    std::vector<std::string> lines;     // what the world holds
    std::vector<std::string> warnings;  // legal, but probably not meant
};

WorldReport reportWorld(const WorldFile& world);

}  // namespace cellview
