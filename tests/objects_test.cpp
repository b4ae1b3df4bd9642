// Object placement continuing the world's random sequence.
#include <gtest/gtest.h>

#include <queue>
#include <set>

#include "world/objects.h"

namespace cellview {
namespace {

// Builds the seeded map, places the objects with the same generator and checks where they land.
// Placement carries on from the state that map generation leaves in rng, so generateMap has to run
// before placeObjects and the generator must not be seeded again in between. The tests then look
// at exact cells, the number of draws taken and the room around the start.
struct PlacedWorld {
    WorldMap map;
    ObjectTable objects{};
    RandomGenerator rng{kWorldSeed};
    PlacedWorld() {
        generateMap(map, rng);
        placeObjects(objects, map, rng);
    }
};

std::pair<int, int> cellOf(const WorldObject& o) { return {o.x / 64, o.y / 64}; }

TEST(PlaceObjects, MatchesTheSeededWorld) {
    const PlacedWorld world;
    // 2592 = 40 * 64 + 32, the middle of column 40; 3168 = 49 * 64 + 32, the middle of row 49.
    EXPECT_EQ(world.objects[0].x, 2592);
    EXPECT_EQ(world.objects[0].y, 3168);
    EXPECT_EQ(cellOf(world.objects[1]), std::make_pair(32, 20));
    EXPECT_EQ(cellOf(world.objects[100]), std::make_pair(55, 47));
    EXPECT_EQ(cellOf(world.objects[16]), std::make_pair(40, 12));
    EXPECT_EQ(cellOf(world.objects[58]), std::make_pair(40, 12));
    for (const WorldObject& o : world.objects) {
        EXPECT_EQ(o.state, ObjectState::InWorld);
        EXPECT_EQ(o.x % 64, 32);
        EXPECT_EQ(o.y % 64, 32);
        EXPECT_FALSE(world.map.at(o.x / 64, o.y / 64).solid());
    }
}

TEST(PlaceObjects, TakesOneHundredFiftyOnePairsOfDraws) {
    const PlacedWorld world;
    RandomGenerator expected{kWorldSeed};
    for (int i = 0; i < 4096 + 2 * 151; ++i) expected.random(1);
    EXPECT_EQ(world.rng.randSeed, expected.randSeed);
}

TEST(PlaceObjects, NoObjectStartsInTheStartRoom) {
    const PlacedWorld world;
    // The room is what the player can reach from (2, 2) with the door shut.
    std::set<std::pair<int, int>> room;
    std::queue<std::pair<int, int>> open;
    open.push({2, 2});
    while (!open.empty()) {
        const auto [x, y] = open.front();
        open.pop();
        // The order matters: inside() guards the lookup in at(), and insert() comes last, so only
        // open cells join the room. A cell already in the set is dropped here, which lets the loop
        // end.
        if (!WorldMap::inside(x, y) || cellBlocks(world.map.at(x, y)) || !room.insert({x, y}).second) continue;
        open.push({x + 1, y});
        open.push({x - 1, y});
        open.push({x, y + 1});
        open.push({x, y - 1});
    }
    EXPECT_GT(room.size(), 5u);
    EXPECT_LT(room.size(), 30u);
    for (const WorldObject& o : world.objects) EXPECT_EQ(room.count(cellOf(o)), 0u);
}

}  // namespace
}  // namespace cellview
