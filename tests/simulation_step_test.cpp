// The simulation step: turning, walking, collision with blocks and doors, carry and compass.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "driver/player.h"
#include "platform/keyboard.h"
#include "world/map.h"
#include "world/random.h"

namespace cellview {
namespace {

constexpr double kPi = std::numbers::pi;

class SimulationStepTest : public ::testing::Test {
protected:
    SimulationStepTest() {
        fillMapRowOffsets(rows);
        player = PlayerState{.cellX = 2, .cellY = 2, .posX = 1024, .posY = 1024, .viewAngle = 0.0,
                             .compassTarget = kPi, .compassAngle = kPi};
    }

    void useGeneratedMap() {
        RandomGenerator rng{kWorldSeed};
        generateMap(map, rng);
    }
    // Open everywhere inside a solid border ring.
    void useOpenMap() {
        map = WorldMap{};
        for (int i = 0; i < kMapSize; ++i) {
            for (auto [x, y] : {std::pair{i, 0}, {i, kMapSize - 1}, {0, i}, {kMapSize - 1, i}}) solid(x, y);
        }
    }
    void solid(int x, int y) { map.at(x, y).bytes = {2, 2, 2, 2, 0}; }
    void place(int16_t cellX, int16_t cellY, int16_t posX, int16_t posY, double angle) {
        player.cellX = cellX;
        player.cellY = cellY;
        player.posX = posX;
        player.posY = posY;
        player.viewAngle = angle;
    }
    void hold(std::initializer_list<uint8_t> keys) {
        keyboard.keyDown.fill(0);
        for (uint8_t k : keys) keyboard.keyDown[k] = 1;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) simulationStep(player, map, rows, keyboard, pendingMs);
    }

    std::unique_ptr<WorldMap> mapStorage = std::make_unique<WorldMap>();
    WorldMap& map = *mapStorage;
    MapRowOffsets rows{};
    KeyboardLayer keyboard;
    PlayerState player;
    int32_t pendingMs = 1000;
};

TEST_F(SimulationStepTest, ForwardFromTheStartMovesOneStepAlongX) {
    useGeneratedMap();
    hold({kScanW});
    steps(1);
    EXPECT_EQ(player.posX, 1120);
    EXPECT_EQ(player.posY, 1024);
    EXPECT_EQ(player.prevPosX, 1024);
    EXPECT_EQ(pendingMs, 992);
}

// Stepping left as well enters the -y margin, which holds only if the cell
// to the north blocks.
TEST_F(SimulationStepTest, ForwardAndLeftEntersTheMarginTowardAnOpenCell) {
    useGeneratedMap();
    hold({kScanW, kScanA});
    steps(1);
    EXPECT_EQ(player.posX, 1120);
    EXPECT_EQ(player.posY, 928);
    EXPECT_EQ(player.cellY, 2);

    useGeneratedMap();
    solid(2, 1);
    place(2, 2, 1024, 1024, 0.0);
    steps(1);
    EXPECT_EQ(player.posX, 1120);
    EXPECT_EQ(player.posY, 1024);
}

TEST_F(SimulationStepTest, TurningLeftWrapsOnlyTheViewAngleAtStep210) {
    useOpenMap();
    place(5, 5, 2048, 2048, 0.0);
    hold({kScanQ});
    steps(209);
    EXPECT_NEAR(player.viewAngle, 6.27, 1e-9);
    steps(1);
    EXPECT_NEAR(player.viewAngle, 6.3 - 2 * kPi, 1e-9);
    EXPECT_NEAR(player.compassTarget, kPi + 6.3, 1e-9);
    EXPECT_EQ(player.cellX, 5);
}

TEST_F(SimulationStepTest, TurningRightFromZeroWrapsBelowZero) {
    useOpenMap();
    place(5, 5, 2048, 2048, 0.0);
    hold({kScanE});
    steps(1);
    EXPECT_DOUBLE_EQ(player.viewAngle, 2 * kPi - 0.03);
    EXPECT_DOUBLE_EQ(player.compassTarget, kPi - 0.03);
}

// Held against a block straight ahead (or behind), the player stops at the
// margin and never enters the cell.
TEST_F(SimulationStepTest, WalkingAtABlockStopsAtTheMargin) {
    struct Case {
        const char* what;
        double angle;
        uint8_t key;
        int blockX, blockY;
        int16_t posX, posY;
    };
    const Case cases[] = {
        {"+x ahead", 0.0, kScanW, 6, 5, 3071, 2048},
        {"-x behind", 0.0, kScanS, 4, 5, 1024, 2048},
        {"+y ahead", 3 * kPi / 2, kScanW, 5, 6, 2048, 3071},
        {"-y ahead", kPi / 2, kScanW, 5, 4, 2048, 1024},
        {"-y on the left", 0.0, kScanA, 5, 4, 2048, 1024},
        {"+y on the right", 0.0, kScanD, 5, 6, 2048, 3071},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useOpenMap();
        solid(c.blockX, c.blockY);
        place(5, 5, 2048, 2048, c.angle);
        hold({c.key});
        steps(40);
        EXPECT_EQ(player.posX, c.posX);
        EXPECT_EQ(player.posY, c.posY);
        EXPECT_EQ(player.cellX, 5);
        EXPECT_EQ(player.cellY, 5);
    }
}

// A world without its border ring: the cells beyond the grid's edge block,
// so the player stops at the margin instead of the probes reading outside
// the map.
TEST_F(SimulationStepTest, CellsBeyondTheGridBlock) {
    struct Case {
        const char* what;
        int16_t cellX, cellY;
        double angle;
        int16_t posX, posY;
    };
    const Case cases[] = {
        {"west edge", 0, 5, kPi, 1024, 2048},
        {"north edge", 5, 0, kPi / 2, 2048, 1024},
        {"east edge", kMapSize - 1, 5, 0.0, 3071, 2048},
        {"south edge", 5, kMapSize - 1, 3 * kPi / 2, 2048, 3071},
        {"north-west corner", 0, 0, 3 * kPi / 4, 1024, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map = WorldMap{};
        place(c.cellX, c.cellY, 2048, 2048, c.angle);
        hold({kScanW});
        steps(40);
        EXPECT_EQ(player.cellX, c.cellX);
        EXPECT_EQ(player.cellY, c.cellY);
        EXPECT_EQ(player.posX, c.posX);
        EXPECT_EQ(player.posY, c.posY);
    }
}

// Inside a margin the square also reaches the diagonal cell on that side. A
// blocking diagonal stops an x move unless the straight neighbour on its side
// blocks too; the y tests always see the diagonal.
TEST_F(SimulationStepTest, DiagonalCellsBlockFromInsideTheMargin) {
    struct Case {
        const char* what;
        double angle;
        int16_t startX, startY;
        std::vector<std::pair<int, int>> blocks;
        int16_t cellX, posX, cellY, posY;
    };
    const Case cases[] = {
        {"+x, corner toward -y", 0.0, 2048, 900, {{6, 4}}, 5, 3071, 5, 900},
        {"+x, wall toward -y", 0.0, 2048, 900, {{6, 4}, {5, 4}}, 6, 2048 + 2400 - 4096, 5, 900},
        {"+x, corner toward +y", 0.0, 2048, 3200, {{6, 6}}, 5, 3071, 5, 3200},
        {"-x, corner toward -y", kPi, 2048, 900, {{4, 4}}, 5, 1024, 5, 900},
        {"+y, corner toward -x", 3 * kPi / 2, 900, 2048, {{4, 6}}, 5, 900, 5, 3071},
        {"+y, corner toward +x", 3 * kPi / 2, 3200, 2048, {{6, 6}}, 5, 3200, 5, 3071},
        {"-y, corner toward +x", kPi / 2, 3200, 2048, {{6, 4}}, 5, 3200, 5, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useOpenMap();
        for (auto [x, y] : c.blocks) solid(x, y);
        place(5, 5, c.startX, c.startY, c.angle);
        hold({kScanW});
        steps(25);
        EXPECT_EQ(player.cellX, c.cellX);
        EXPECT_EQ(player.posX, c.posX);
        EXPECT_EQ(player.cellY, c.cellY);
        EXPECT_EQ(player.posY, c.posY);
    }
}

// Walking diagonally into a straight wall keeps sliding along it across
// cell borders, in either direction along the wall.
TEST_F(SimulationStepTest, WalkingDiagonallyAlongAWallSlides) {
    struct Case {
        const char* what;
        double angle;
        int wallRow;
        int16_t startPosY;
        int16_t cellX, posX, posY;
    };
    // 100 steps of 68 on each axis from posX 2048: 6800 steps along the wall.
    const Case cases[] = {
        {"north-east", kPi / 4, 4, 1100, 7, 656, 1024},
        {"north-west", 3 * kPi / 4, 4, 1100, 3, 3440, 1024},
        {"south-east", 7 * kPi / 4, 6, 3000, 7, 656, 3071},
        {"south-west", 5 * kPi / 4, 6, 3000, 3, 3440, 3071},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useOpenMap();
        for (int x = 1; x < kMapSize - 1; ++x) solid(x, c.wallRow);
        place(5, 5, 2048, c.startPosY, c.angle);
        hold({kScanW});
        steps(100);
        EXPECT_EQ(player.cellX, c.cellX);
        EXPECT_EQ(player.posX, c.posX);
        EXPECT_EQ(player.cellY, 5);
        EXPECT_EQ(player.posY, c.posY);
    }
}

// A door east of the player: kinds 1 and 2 let the player through only when
// fully open, kinds 3 and 4 never.
TEST_F(SimulationStepTest, DoorsLetThePlayerThroughOnlyWhenFullyOpen) {
    struct Case {
        uint8_t kind, opening;
        bool passes;
    };
    const Case cases[] = {{1, 63, true}, {2, 63, true}, {1, 62, false}, {2, 62, false},
                          {1, 0, false}, {3, 7, false}, {4, 7, false},  {4, 63, false}};
    for (const Case& c : cases) {
        useOpenMap();
        map.at(6, 5).bytes = {0, c.kind, 0, c.opening, Idle};
        place(5, 5, 2048, 2048, 0.0);
        hold({kScanW});
        steps(40);  // 3840 steps: through the door cell's margin
        EXPECT_EQ(player.cellX, c.passes ? 6 : 5) << int{c.kind} << " at " << int{c.opening};
        EXPECT_EQ(player.posX, c.passes ? 1792 : 3071);
    }
}

// The tests fire only on entering a margin: a player already in the outer
// quarter when the door starts to shut walks on into the door cell.
TEST_F(SimulationStepTest, PlayerAlreadyInTheMarginIsNotPushedBack) {
    struct Case {
        int16_t startPosX;
        int16_t cellX, posX;
    };
    for (const Case c : {Case{3100, 6, 60}, Case{3000, 5, 3071}}) {
        useOpenMap();
        map.at(6, 5).bytes = {0, 1, 0, 63, Closing};
        place(5, 5, c.startPosX, 2048, 0.0);
        hold({kScanW});
        steps(11);
        EXPECT_EQ(map.at(6, 5).doorOpening(), 52);
        EXPECT_EQ(player.cellX, c.cellX) << "from " << c.startPosX;
        EXPECT_EQ(player.posX, c.posX);
    }
}

TEST_F(SimulationStepTest, CompassNeedleSpringsTheShortWayAndStaysInRange) {
    useOpenMap();
    place(5, 5, 2048, 2048, 0.0);
    hold({});
    struct Case {
        const char* what;
        double angle, target, spin;
        double angleAfter, targetAfter, spinAfter;
    };
    const double spinFromRest = (1.0 / 70) * 0.92;  // damped after the pull
    const Case cases[] = {
        {"at rest on target", kPi, kPi, 0.0, kPi, kPi, 0.0},
        {"pulled from rest", 0.0, 1.0, 0.0, spinFromRest, 1.0, spinFromRest},
        {"target a turn ahead", 0.0, 1.0 + 2 * kPi, 0.0, spinFromRest, 1.0, spinFromRest},
        {"target a turn behind", 2 * kPi, 1.0, 0.0, 2 * kPi + spinFromRest, 1.0 + 2 * kPi, spinFromRest},
        {"both past 4 pi", 4 * kPi + 0.5, 4 * kPi + 0.5, 0.0, 2 * kPi + 0.5, 2 * kPi + 0.5, 0.0},
        {"both below 0", -0.5, -0.5, 0.0, 2 * kPi - 0.5, 2 * kPi - 0.5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.compassAngle = c.angle;
        player.compassTarget = c.target;
        player.compassSpin = c.spin;
        steps(1);
        EXPECT_NEAR(player.compassAngle, c.angleAfter, 1e-12);
        EXPECT_NEAR(player.compassTarget, c.targetAfter, 1e-12);
        EXPECT_NEAR(player.compassSpin, c.spinAfter, 1e-12);
    }
}

}  // namespace
}  // namespace cellview
