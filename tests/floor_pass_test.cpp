// The floor pass: row geometry, texture repeat, limits, shading and the pick.
#include <gtest/gtest.h>

#include <numbers>
#include <utility>

#include "render/floor_pass.h"
#include "support/drawing_paths.h"
#include "support/pass_rig.h"

namespace cellview {
namespace {

using testing::PassRig;

constexpr uint8_t kUntouched = 200;
constexpr int16_t kCellX = 5;
constexpr int16_t kCellY = 7;

// The player in the middle of cell (5, 7), view units 128 / 128.
class FloorPass : public testing::BothPaths {
protected:
    FloorPass() {
        rig.useIdentityShading();
        rig.fillScreen(kUntouched);
        rig.view.cellX = kCellX;
        rig.view.cellY = kCellY;
        rig.view.posX = 128 * 16;
        rig.view.posY = 128 * 16;
    }

    // The pick, or none (kNoFloorPick).
    FloorPick draw(double angle = 0.0) {
        rig.face(angle);
        PassContext ctx = rig.context();
        return drawFloor(ctx).value_or(FloorPick{});
    }

    // The floor texel drawn at (column, screen row), read back through two
    // pages that hold their own column and row numbers.
    std::pair<int, int> texelSeen(double angle, int column, int row) {
        rig.storePage(kFloorPage, [](int u, int) { return u; });
        draw(angle);
        const int u = rig.screen().at(column, row);
        rig.storePage(kFloorPage, [](int, int v) { return v; });
        draw(angle);
        return {u, rig.screen().at(column, row)};
    }

    FloorPick pickWithPointer(int16_t x, int16_t y, bool leftButton = true, double angle = 0.0) {
        rig.view.pointerX = x;
        rig.view.pointerY = y;
        rig.view.leftButton = leftButton;
        return draw(angle);
    }

    PassRig rig{GetParam()};
};

struct WorkedPoint {
    double angle;
    int column;
    int texelU, texelV;
    int pickDx, pickDy;  // world units from the cell corner
};

// Row offset 83: depth 289, half-width 182. At angle 0 the eye is (96, 128)
// and the row lies at ui 385; at a quarter turn the eye is (128, 160) and
// the row lies at vi -129. Negative integer parts wrap into the page and
// truncate toward zero in the pick.
TEST_P(FloorPass, NearestRowMatchesWorkedGeometry) {
    const WorkedPoint points[] = {
        {0.0, 112, 64, 64, 96, 32},
        {0.0, 1, 64, 101, 96, -13},
        {0.0, 223, 64, 26, 96, 77},
        {std::numbers::pi / 2, 112, 64, 63, 32, -32},
        {std::numbers::pi / 2, 1, 101, 63, -13, -32},
    };
    for (const WorkedPoint& p : points) {
        SCOPED_TRACE(::testing::Message() << "angle " << p.angle << " column " << p.column);
        EXPECT_EQ(texelSeen(p.angle, p.column, 167), std::make_pair(p.texelU, p.texelV));
        const FloorPick pick = pickWithPointer(static_cast<int16_t>(p.column), 161, true, p.angle);
        EXPECT_EQ(pick.floorPickX, 64 * kCellX + p.pickDx);
        EXPECT_EQ(pick.floorPickY, 64 * kCellY + p.pickDy);
    }
}

struct PickCase {
    int16_t pointerX, pointerY;
    bool leftButton;
    uint16_t limitAtPointer;
    int16_t expectX, expectY;  // kNoFloorPick: nothing picked
};

// The pick samples the pixel 6 rows below the pointer, only on row offsets
// 41..83, only where the floor is drawn and only with the left button down.
TEST_P(FloorPass, PicksTheFloorPointSixRowsBelowThePointer) {
    const PickCase cases[] = {
        {100, 130, true, 0, 64 * kCellX + 139, 64 * kCellY + 24},  // row 136, offset 52
        {100, 119, true, 0, 64 * kCellX + 170, 64 * kCellY + 22},  // offset 41, the farthest pickable
        {100, 161, true, 0, 64 * kCellX + 96, 64 * kCellY + 27},   // offset 83, the window's last row
        {100, 118, true, 0, kNoFloorPick, 0},                      // offset 40
        {100, 162, true, 0, kNoFloorPick, 0},                      // row 168 is below the window
        {100, 130, false, 0, kNoFloorPick, 0},
        {100, 130, true, 52, kNoFloorPick, 0},  // hidden by a wall
        {100, 130, true, 51, 64 * kCellX + 139, 64 * kCellY + 24},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pointer (" << c.pointerX << ", " << c.pointerY << ") button "
                                          << c.leftButton << " limit " << c.limitAtPointer);
        rig.resources().limits.clear();
        rig.resources().limits.floorLimit[100] = c.limitAtPointer;
        const FloorPick pick = pickWithPointer(c.pointerX, c.pointerY, c.leftButton);
        EXPECT_EQ(pick.floorPickX, c.expectX);
        if (c.expectX != kNoFloorPick) {
            EXPECT_EQ(pick.floorPickY, c.expectY);
        }
    }
}

TEST_P(FloorPass, DrawsOnlyBelowTheWallsAndInsideTheWindow) {
    constexpr uint8_t kFloor = 9;
    rig.storePage(kFloorPage, [](int, int) { return kFloor; });
    auto& limit = rig.resources().limits.floorLimit;
    limit[10] = 30;
    limit[20] = 82;
    limit[21] = 83;
    limit[22] = 500;
    limit[223] = 1;
    draw();
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int i = y - 84;
            const bool inWindow = x >= 1 && x <= 223 && i >= 1 && i <= 83;
            const bool drawn = inWindow && i > limit[static_cast<size_t>(x)];
            ASSERT_EQ(rig.screen().at(x, y), drawn ? kFloor : kUntouched) << "at (" << x << ", " << y << ")";
        }
    }
}

// With the engine's tables the light level is the row offset itself.
TEST_P(FloorPass, ShadesEachRowByItsOffset) {
    rig.useEngineShading();
    rig.storePage(kFloorPage, [](int, int) { return 3 * 32 + 31; });
    draw();
    EXPECT_EQ(rig.screen().at(50, 84 + 1), 96);    // level 1: the base of the ramp
    EXPECT_EQ(rig.screen().at(50, 84 + 42), 111);  // intensity 31 * 42 div 84
    EXPECT_EQ(rig.screen().at(50, 84 + 83), 126);
}

CELLVIEW_ON_BOTH_PATHS(FloorPass);

}  // namespace
}  // namespace cellview
