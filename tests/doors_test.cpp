// Doors: timings of both families, the trigger, the generated door, and the 10-cell reach.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "driver/player.h"
#include "platform/keyboard.h"
#include "world/doors.h"
#include "world/map.h"
#include "world/random.h"

namespace cellview {
namespace {

// A blank map with one door cell at (10, 10); the player stands next to it.
struct DoorRig {
    // The body runs after the members are initialised, so the map declared below already exists
    // when door() is called. The byte order is solid flag, kind, an untouched 0, opening, state.
    DoorRig(uint8_t kind, uint8_t opening, uint8_t state) { door().bytes = {0, kind, 0, opening, state}; }
    MapCell& door() { return map->at(10, 10); }
    // The last two arguments are an offset from cell (10, 10), so 0, 0 animates the door cell
    // itself.
    void step() { animateDoor(*map, 10, 10, 0, 0); }
    std::unique_ptr<WorldMap> map = std::make_unique<WorldMap>();
};

// One full cycle for kinds 1 and 2: 63 moving steps up, one resting step, a second trigger, then
// the same way down.
TEST(Doors, StayOpenDoorsOpenIn63StepsAndRestInThe64th) {
    for (uint8_t kind : {1, 2}) {
        SCOPED_TRACE(static_cast<int>(kind));
        DoorRig rig(kind, 0, Idle);
        triggerDoor(rig.door());
        EXPECT_EQ(rig.door().doorState(), Opening);
        for (int n = 1; n <= 63; ++n) {
            // Checked before the step, when the opening is still n - 1, so openings 0 to 62 must
            // all block and only 63 lets the player through.
            EXPECT_TRUE(cellBlocks(rig.door())) << "before step " << n;
            rig.step();
            ASSERT_EQ(rig.door().doorOpening(), n);
            ASSERT_EQ(rig.door().doorState(), Opening);
        }
        EXPECT_FALSE(cellBlocks(rig.door()));
        // The 64th step finds the door at 63 and changes the state alone; the opening must not run
        // past 63.
        rig.step();
        EXPECT_EQ(rig.door().doorOpening(), 63);
        EXPECT_EQ(rig.door().doorState(), Idle);

        triggerDoor(rig.door());
        EXPECT_EQ(rig.door().doorState(), Closing);
        // The first closing step already lowers 63 to 62, and from then on the cell blocks again.
        // Opening 0 is reached while the state is still Closing, and one more step brings Idle.
        for (int n = 62; n >= 0; --n) {
            rig.step();
            ASSERT_EQ(rig.door().doorOpening(), n);
            ASSERT_EQ(rig.door().doorState(), Closing);
            EXPECT_TRUE(cellBlocks(rig.door()));
        }
        rig.step();
        EXPECT_EQ(rig.door().doorState(), Idle);
        EXPECT_EQ(rig.door().doorOpening(), 0);
    }
}

TEST(Doors, RattleDoorsRiseToSevenAndFallShutByThemselves) {
    // Seven steps up and seven down after a single trigger. The door turns at 7 without resting
    // there, and 7 still blocks.
    const std::vector<int> openings = {1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0};
    for (uint8_t kind : {3, 4}) {
        SCOPED_TRACE(static_cast<int>(kind));
        DoorRig rig(kind, 0, Idle);
        triggerDoor(rig.door());
        std::vector<int> seen;
        for (size_t n = 0; n < openings.size(); ++n) {
            rig.step();
            seen.push_back(rig.door().doorOpening());
            // This holds at step 14 too, where the opening is back at 0; the state becomes Idle
            // one step later.
            EXPECT_NE(rig.door().doorState(), Idle) << "step " << n + 1;
            EXPECT_TRUE(cellBlocks(rig.door()));
        }
        EXPECT_EQ(seen, openings);
        rig.step();
        EXPECT_EQ(rig.door().doorState(), Idle);
        EXPECT_EQ(rig.door().doorOpening(), 0);
    }
}

TEST(Doors, TriggerMovesOnlyAShutOrFullyOpenDoor) {
    struct Case {
        uint8_t kind, opening, stateAfter;
    };
    // Openings 1 and 62 lie right beside the two ends where kind 1 answers. For kind 3, the peak
    // of 7 does not count as fully open, so a trigger there does nothing.
    const Case cases[] = {{1, 0, Opening}, {1, 63, Closing}, {1, 1, Idle}, {1, 62, Idle},
                          {3, 0, Opening}, {3, 7, Idle},     {4, 3, Idle}};
    for (const Case c : cases) {
        // Starting Idle makes an ignored trigger visible as an unchanged Idle.
        DoorRig rig(c.kind, c.opening, Idle);
        triggerDoor(rig.door());
        EXPECT_EQ(rig.door().doorState(), c.stateAfter) << int{c.kind} << " at " << int{c.opening};
        EXPECT_EQ(rig.door().doorOpening(), c.opening);
    }
}

TEST(Doors, CellsWithoutADoorOrSolidAreNotAnimated) {
    for (uint8_t kind : {0, 5, 255}) {
        // The state is Opening at 3, so a cell animated by mistake would show 4.
        DoorRig rig(kind, 3, Opening);
        rig.step();
        EXPECT_EQ(rig.door().doorOpening(), 3) << int{kind};
        EXPECT_EQ(rig.door().doorState(), Opening);
    }
    DoorRig solid(1, 3, Opening);
    // A nonzero first byte makes the cell solid, which must win over its valid door kind 1.
    solid.door().bytes[0] = 2;
    solid.step();
    EXPECT_EQ(solid.door().doorOpening(), 3);
    // Offsets that leave the grid are skipped.
    animateDoor(*solid.map, 0, 0, -1, 0);
    // This aims at cell (64, 64), one past the last cell on both axes. Nothing is asserted: the
    // calls just have to return.
    animateDoor(*solid.map, 63, 63, 1, 1);
}

// Through the simulation step from the start position, nothing held.
TEST(Doors, GeneratedDoorShutsDuringTheFirstThreeSteps) {
    auto map = std::make_unique<WorldMap>();
    RandomGenerator rng{kWorldSeed};
    generateMap(*map, rng);
    MapRowOffsets rows{};
    fillMapRowOffsets(rows);
    KeyboardLayer keyboard;
    PlayerState player{.cellX = 2, .cellY = 2, .posX = 1024, .posY = 1024};
    int32_t pendingMs = 1000;

    const MapCell& door = map->at(4, 4);
    ASSERT_EQ(door.doorKind(), 2);
    // The tail of a closing: 1, then 0 with the state still Closing, then a step that only sets
    // Idle.
    const std::pair<int, int> expected[] = {{1, Closing}, {0, Closing}, {0, Idle}};
    for (auto [opening, state] : expected) {
        simulationStep(player, *map, rows, keyboard, pendingMs);
        EXPECT_EQ(door.doorOpening(), opening);
        EXPECT_EQ(door.doorState(), state);
    }
}

// Doors move within 10 cells of the player on both axes, whatever the sign.
TEST(Doors, OnlyDoorsWithinTenCellsMove) {
    struct Case {
        int dx, dy;
        bool moves;
    };
    // The pair 10 and 11 marks the limit on both sides of each axis. (10, 10) moves, so the reach
    // is a square and not a circle, and (-3, 11) shows that one axis too far is enough to stop a
    // door.
    const Case cases[] = {{0, 0, true},    {10, 0, true},   {-10, 0, true},  {0, 10, true},   {0, -10, true},
                          {10, 10, true},  {-10, -10, true}, {-10, 10, true}, {10, -10, true}, {11, 0, false},
                          {-11, 0, false}, {0, 11, false},  {0, -11, false}, {11, 11, false}, {-3, 11, false}};
    auto map = std::make_unique<WorldMap>();
    // The doors lie in cells 19 to 41, well inside the grid, so none is skipped for being off the
    // map. All start Opening at 0: after one step a door in reach stands at 1 and the others at 0.
    for (const Case c : cases) map->at(30 + c.dx, 30 + c.dy).bytes = {0, 1, 0, 0, Opening};
    MapRowOffsets rows{};
    fillMapRowOffsets(rows);
    KeyboardLayer keyboard;
    PlayerState player{.cellX = 30, .cellY = 30, .posX = 2048, .posY = 2048};
    int32_t pendingMs = 8;
    simulationStep(player, *map, rows, keyboard, pendingMs);
    for (const Case c : cases) {
        EXPECT_EQ(map->at(30 + c.dx, 30 + c.dy).doorOpening(), c.moves ? 1 : 0) << c.dx << ", " << c.dy;
    }
}

}  // namespace
}  // namespace cellview
