// The fixed 8 ms simulation step: doors, turning, walking, collision, cell carry, compass.
#include <cmath>
#include <numbers>

#include "common/fixed_math.h"
#include "driver/cell_order.h"
#include "driver/player.h"
#include "platform/keyboard.h"
#include "world/doors.h"

namespace cellview {

namespace {

constexpr int kDoorReach = 10;  // doors move within 21 x 21 cells
constexpr double kTurnPerStep = 0.03;
constexpr double kWalkPerStep = 96.0;
constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr int16_t kCellSteps = 4096;
// The player's square reaches 1024 steps from its centre: crossing into the
// outer quarter of a cell is where the neighbours are tested.
constexpr int16_t kMarginLow = 1024;
constexpr int16_t kMarginHigh = 3072;
constexpr double kSpringDivisor = 70.0;
constexpr double kSpringDamping = 0.92;

void animateDoorsAround(const PlayerState& p, WorldMap& map) {
    forEachOffsetAround(kDoorReach, [&](int dx, int dy) {
        animateDoor(map, p.cellX, p.cellY, static_cast<int16_t>(dx), static_cast<int16_t>(dy));
    });
}

// Only the view angle is kept in [0, 2pi); the compass target follows every
// turn unwrapped so the needle never swings the long way round.
void turn(PlayerState& p, const KeyboardLayer& keyboard) {
    if (keyboard.down(kScanQ)) {
        p.viewAngle = p.viewAngle + kTurnPerStep;
        p.compassTarget = p.compassTarget + kTurnPerStep;
        if (p.viewAngle >= kFullTurn) p.viewAngle = p.viewAngle - kFullTurn;
    }
    if (keyboard.down(kScanE)) {
        p.viewAngle = p.viewAngle - kTurnPerStep;
        p.compassTarget = p.compassTarget - kTurnPerStep;
        if (p.viewAngle < 0) p.viewAngle = p.viewAngle + kFullTurn;
    }
}

int16_t walkCos(double angle) { return wrap16(roundHalfEven(std::cos(angle) * kWalkPerStep)); }
int16_t walkSin(double angle) { return wrap16(roundHalfEven(std::sin(angle) * kWalkPerStep)); }

void walk(PlayerState& p, const KeyboardLayer& keyboard) {
    if (keyboard.down(kScanW)) {
        p.posX = add16(p.posX, walkCos(p.viewAngle));
        p.posY = sub16(p.posY, walkSin(p.viewAngle));
    }
    if (keyboard.down(kScanS)) {
        p.posX = sub16(p.posX, walkCos(p.viewAngle));
        p.posY = add16(p.posY, walkSin(p.viewAngle));
    }
    if (keyboard.down(kScanA)) {
        p.posX = sub16(p.posX, walkSin(p.viewAngle));
        p.posY = sub16(p.posY, walkCos(p.viewAngle));
    }
    if (keyboard.down(kScanD)) {
        p.posX = add16(p.posX, walkSin(p.viewAngle));
        p.posY = add16(p.posY, walkCos(p.viewAngle));
    }
}

// The probes stay within one cell of a player who never stands in the border
// ring; a cell outside the grid would block.
struct Probe {
    const WorldMap& map;
    const MapRowOffsets& mapRowOffset;
    bool blocks(int16_t x, int16_t y) const {
        if (!WorldMap::inside(x, y)) return true;
        return cellBlocks(map.cells[static_cast<size_t>(mapRowOffset[static_cast<size_t>(y)] + x)]);
    }
};

// The cell row (or column) the square's low and high edges reach: one less
// inside the low margin, one more inside the high margin.
int16_t lowReach(int16_t cell, int16_t pos) { return add16(sub16(cell, 1), divTrunc16(add16(pos, 3072), kCellSteps)); }
int16_t highReach(int16_t cell, int16_t pos) { return add16(cell, divTrunc16(add16(pos, 1024), kCellSteps)); }

// Only a crossing into a margin during this step is tested. The x tests skip
// a blocking diagonal when the straight neighbour on that side blocks too:
// the y tests hold the player off that wall, so walls are slid along, not
// stuck to at corners.
void collide(PlayerState& p, const Probe& probe) {
    const int16_t cx = p.cellX;
    const int16_t cy = p.cellY;
    const int16_t left = sub16(cx, 1), right = add16(cx, 1), up = sub16(cy, 1), down = add16(cy, 1);
    const int16_t rowLow = lowReach(cy, p.posY);
    const int16_t rowHigh = highReach(cy, p.posY);
    auto sideBlocks = [&](int16_t column) {
        return (probe.blocks(column, rowLow) && !probe.blocks(cx, up)) ||
               (probe.blocks(column, rowHigh) && !probe.blocks(cx, down)) || probe.blocks(column, cy);
    };
    if (p.posX >= kMarginHigh && p.prevPosX < kMarginHigh && sideBlocks(right)) p.posX = kMarginHigh - 1;
    if (p.posX < kMarginLow && p.prevPosX >= kMarginLow && sideBlocks(left)) p.posX = kMarginLow;

    const int16_t colLow = lowReach(cx, p.posX);
    const int16_t colHigh = highReach(cx, p.posX);
    auto rowBlocks = [&](int16_t row) { return probe.blocks(colLow, row) || probe.blocks(colHigh, row); };
    if (p.posY >= kMarginHigh && p.prevPosY < kMarginHigh && rowBlocks(down)) p.posY = kMarginHigh - 1;
    if (p.posY < kMarginLow && p.prevPosY >= kMarginLow && rowBlocks(up)) p.posY = kMarginLow;
}

void carryOverCellBorders(PlayerState& p) {
    while (p.posX >= kCellSteps) {
        p.posX = sub16(p.posX, kCellSteps);
        p.cellX = add16(p.cellX, 1);
    }
    while (p.posY >= kCellSteps) {
        p.posY = sub16(p.posY, kCellSteps);
        p.cellY = add16(p.cellY, 1);
    }
    while (p.posX < 0) {
        p.posX = add16(p.posX, kCellSteps);
        p.cellX = sub16(p.cellX, 1);
    }
    while (p.posY < 0) {
        p.posY = add16(p.posY, kCellSteps);
        p.cellY = sub16(p.cellY, 1);
    }
}

// A damped spring pulls the needle toward the target the short way round;
// both angles are shifted together to stay within about [-2pi, 6pi).
void springCompass(PlayerState& p) {
    constexpr double pi = std::numbers::pi;
    if (p.compassAngle - p.compassTarget > pi) p.compassTarget = p.compassTarget + 2 * pi;
    if (p.compassAngle - p.compassTarget < -pi) p.compassTarget = p.compassTarget - 2 * pi;
    p.compassSpin = p.compassSpin + (p.compassTarget - p.compassAngle) / kSpringDivisor;
    p.compassSpin = p.compassSpin * kSpringDamping;
    p.compassAngle = p.compassAngle + p.compassSpin;
    if (p.compassAngle >= 4 * pi && p.compassTarget >= 4 * pi) {
        p.compassAngle = p.compassAngle - 2 * pi;
        p.compassTarget = p.compassTarget - 2 * pi;
    }
    if (p.compassAngle < 0 && p.compassTarget < 0) {
        p.compassAngle = p.compassAngle + 2 * pi;
        p.compassTarget = p.compassTarget + 2 * pi;
    }
}

}  // namespace

void simulationStep(PlayerState& player, WorldMap& map, const MapRowOffsets& mapRowOffset,
                    const KeyboardLayer& keyboard, int32_t& pendingMs) {
    animateDoorsAround(player, map);
    pendingMs = sub32(pendingMs, kStepMs);
    turn(player, keyboard);
    player.prevPosX = player.posX;
    player.prevPosY = player.posY;
    walk(player, keyboard);
    collide(player, Probe{map, mapRowOffset});
    carryOverCellBorders(player);
    springCompass(player);
}

}  // namespace cellview
