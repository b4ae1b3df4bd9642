// Drawing one sprite: projection, texture mapping, clipping, shading,
// occlusion by walls and the pointer pick.
#include <gtest/gtest.h>

#include "render/lighting_tables.h"
#include "support/drawing_paths.h"
#include "support/sprite_rig.h"

namespace cellview::testing {
namespace {

class SpritePassTest : public BothPaths {
protected:
    void SetUp() override {
        rig.storePage(4, columnCode);
        rig.storePage(5, rowCode);
    }
    SpriteRig rig{GetParam()};
};
class SpriteShadeTest : public BothPaths {};
class SpriteOcclusionTest : public BothPaths {};

// Straight ahead at one cell: scale 93, rows 73..93 clipped to 83, columns
// 67..157, vStep 182, uStep 46091.
TEST_P(SpritePassTest, ObjectOneCellAheadCoversItsRectangle) {
    rig.draw(objectSprite(0, 256));
    EXPECT_EQ(rig.drawnCount(), 91 * 11);
    for (int y = 157; y <= 167; ++y) {
        for (int x = 67; x <= 157; ++x) ASSERT_TRUE(rig.drawn(x, y)) << x << "," << y;
    }
    // Texture column = (46091 * (col - 67)) >> 16.
    EXPECT_EQ(rig.pixel(67, 160), columnCode(0, 0));
    EXPECT_EQ(rig.pixel(68, 160), columnCode(0, 0));
    EXPECT_EQ(rig.pixel(69, 160), columnCode(1, 0));
    EXPECT_EQ(rig.pixel(157, 160), columnCode(63, 0));
}

TEST_P(SpritePassTest, RowsAdvanceBeforeTheFirstRead) {
    rig.draw(objectSprite(0, 256, -1, 5));
    // Texture row = (64 * 256 + 182 * n) >> 8 for the n-th row drawn.
    EXPECT_EQ(rig.pixel(100, 157), rowCode(0, 64));
    EXPECT_EQ(rig.pixel(100, 158), rowCode(0, 65));
    EXPECT_EQ(rig.pixel(100, 167), rowCode(0, 71));
}

TEST_P(SpritePassTest, PickNeedsADrawnPixelExactlyUnderThePointer) {
    struct Case {
        int x, y;
        bool picked;
    };
    for (const Case c : {Case{112, 160, true}, Case{67, 157, true}, Case{157, 167, true}, Case{158, 160, false},
                         Case{66, 160, false}, Case{112, 156, false}, Case{112, 168, false}}) {
        SpriteRig fresh{GetParam()};
        fresh.storePage(4, columnCode);
        fresh.pointAt(c.x, c.y);
        fresh.draw(objectSprite(0, 256, -7));
        EXPECT_EQ(fresh.picked, c.picked ? -7 : 0) << c.x << "," << c.y;
    }
}

// The foot must lie more than 40 rows below the horizon: d 585 puts it at
// row 41, d 586 at row 40; both draw the pixel under the pointer.
TEST_P(SpritePassTest, OnlySpritesWithTheirFootBelowRow40CanBePicked) {
    for (const auto& [depth, picks] : {std::pair{585, true}, std::pair{586, false}}) {
        SpriteRig fresh{GetParam()};
        fresh.storePage(4, columnCode);
        fresh.pointAt(112, 84 + 36);
        fresh.draw(objectSprite(0, depth, -3));
        EXPECT_TRUE(fresh.drawn(112, 84 + 36)) << depth;
        EXPECT_EQ(fresh.picked, picks ? -3 : 0) << depth;
    }
}

TEST_P(SpritePassTest, NearerThan64IsFetchedButNotDrawn) {
    // A lift of 1000 raises the foot into the window even this close:
    // rows (24000 - 5120 - 20000) div 64 = -17 to 4000 div 64 = 62.
    for (const auto& [depth, draws] : {std::pair{63, false}, std::pair{64, true}}) {
        SpriteRig fresh{GetParam()};
        fresh.storePage(4, columnCode);
        fresh.pointAt(112, 84);
        SpriteRecord record = objectSprite(0, depth, -2);
        record.lift = 1000;
        fresh.draw(record);
        EXPECT_EQ(fresh.driver.fetches, 1) << depth;
        EXPECT_EQ(fresh.drawn(112, 84 - 17), draws) << depth;
        EXPECT_EQ(fresh.drawn(112, 84 + 62), draws) << depth;
        EXPECT_FALSE(fresh.drawn(112, 84 + 63)) << depth;
        EXPECT_EQ(fresh.picked, draws ? -2 : 0) << depth;
    }
}

// Beyond depth 24000 the scale is 0 and nothing is drawn, although the
// extents alone would still cover two pixels.
TEST_P(SpritePassTest, ScaleZeroDrawsNothing) {
    rig.draw(objectSprite(300, 24000));
    EXPECT_EQ(rig.drawnCount(), 4);
    for (int x : {113, 114}) {
        for (int y : {84, 85}) EXPECT_TRUE(rig.drawn(x, y)) << x << "," << y;
    }
    SpriteRig far{GetParam()};
    far.storePage(4, columnCode);
    far.draw(objectSprite(300, 24001));
    EXPECT_EQ(far.drawnCount(), 0);
}

TEST_P(SpriteShadeTest, ShadeLevelIsTheScaleClampedTo12Through99) {
    struct Case {
        int depth;
        int footRow;  // 24000 div depth, the last row drawn
        uint8_t colour;
    };
    // Texel 31 at level j is 31 * j div 84, capped at 31.
    for (const Case c : {Case{228, 83, 31}, Case{480, 50, 18}, Case{2000, 12, 4}, Case{4000, 6, 4}}) {
        SpriteRig rig{GetParam()};
        buildShadeTables(rig.resources->tables, kShadeDivisor);
        rig.storePage(4, [](int, int) { return uint8_t{31}; });
        rig.draw(objectSprite(0, c.depth));
        EXPECT_EQ(rig.pixel(112, 84 + c.footRow), c.colour) << c.depth;
        EXPECT_FALSE(rig.drawn(112, 84 + c.footRow + 1)) << c.depth;
    }
}

TEST_P(SpritePassTest, TransparentTexelsAreNeitherDrawnNorPicked) {
    // Texture columns below 32 and texture row 66 are transparent.
    rig.storePage(4, [](int u, int v) { return u < 32 || v == 66 ? uint8_t{0} : rowCode(u, v); });
    rig.pointAt(100, 160);
    rig.draw(objectSprite(0, 256, -4));
    EXPECT_EQ(rig.picked, 0);
    // Column 113 is the first to reach texture column 32.
    for (int x = 67; x <= 112; ++x) EXPECT_FALSE(rig.drawn(x, 157)) << x;
    EXPECT_EQ(rig.pixel(113, 157), rowCode(0, 64));
    // Rows 159 and 160 read texture row 66; the accumulator moves on regardless.
    EXPECT_EQ(rig.pixel(120, 158), rowCode(0, 65));
    EXPECT_FALSE(rig.drawn(120, 159));
    EXPECT_FALSE(rig.drawn(120, 160));
    EXPECT_EQ(rig.pixel(120, 161), rowCode(0, 67));

    SpriteRig opaqueSpot{GetParam()};
    opaqueSpot.storePage(4, [](int u, int v) { return u < 32 || v == 66 ? uint8_t{0} : rowCode(u, v); });
    opaqueSpot.pointAt(120, 161);
    opaqueSpot.draw(objectSprite(0, 256, -4));
    EXPECT_EQ(opaqueSpot.picked, -4);
}

// A picture whose top row would lie below its foot has no rows to step
// through (with none at all the step's division would have no value): it
// draws and picks nothing.
TEST_P(SpritePassTest, APictureWithNoRowsDrawsNothing) {
    struct Case {
        int depth;
        int16_t texHeight;  // rows: (24000 div d) - ((24000 - 320 t) div d) + 1
    };
    for (const Case c : {Case{300, -1}, Case{256, -10}}) {
        SpriteRig fresh{GetParam()};
        fresh.storePage(4, columnCode);
        fresh.pointAt(112, 84 + 24000 / c.depth);
        SpriteRecord record = objectSprite(0, c.depth, -6);
        record.texHeight = c.texHeight;
        fresh.draw(record);
        EXPECT_EQ(fresh.drawnCount(), 0) << c.depth;
        EXPECT_EQ(fresh.picked, 0) << c.depth;
    }
}

// Cut at the window edges, the first drawn column still gets the texture
// column the whole sprite would have had there.
TEST_P(SpritePassTest, WindowEdgesCutTheSpriteWithTheTextureOffsetContinuing) {
    struct Case {
        int lateral;
        int first, last;          // drawn columns
        int firstU, lastU;        // their texture columns
    };
    // Left edges -38 and 172 (truncated toward zero), uStep 46091.
    for (const Case c : {Case{-150, 1, 52, 27, 63}, Case{150, 172, 223, 0, 35}}) {
        SpriteRig fresh{GetParam()};
        fresh.storePage(4, columnCode);
        fresh.draw(objectSprite(c.lateral, 256));
        EXPECT_EQ(fresh.drawnCount(), (c.last - c.first + 1) * 11) << c.lateral;
        EXPECT_EQ(fresh.pixel(c.first, 160), columnCode(c.firstU, 0)) << c.lateral;
        EXPECT_EQ(fresh.pixel(c.last, 160), columnCode(c.lastU, 0)) << c.lateral;
        EXPECT_FALSE(fresh.drawn(c.first - 1, 160)) << c.lateral;
        EXPECT_FALSE(fresh.drawn(c.last + 1, 160)) << c.lateral;
    }
}

// A 128-texel-high picture at depth 128 reaches from row -132 to 187:
// vStep = 127 * 256 div 320 = 101, and row -83 starts 49 steps in.
TEST_P(SpritePassTest, TopClippingStartsWithTheRowTheWholeSpriteReachesThere) {
    SpriteRecord tall = objectSprite(0, 128, -1, 5);
    tall.texHeight = 128;
    tall.texTop = 0;
    rig.draw(tall);
    EXPECT_FALSE(rig.drawn(112, 0));
    EXPECT_EQ(rig.pixel(112, 1), rowCode(0, 19));    // (49 + 1) * 101 >> 8
    EXPECT_EQ(rig.pixel(112, 2), rowCode(0, 20));
    EXPECT_EQ(rig.pixel(112, 167), rowCode(0, 85));  // 216 * 101 >> 8
    EXPECT_FALSE(rig.drawn(112, 168));
}

// A picture reaching past the page's last row or column wraps to its start
// instead of reading beyond the page.
TEST_P(SpritePassTest, PicturesPastThePageEdgeReadInsideThePage) {
    SpriteRecord low = objectSprite(0, 256, -1, 5);
    low.texTop = 124;
    rig.draw(low);
    EXPECT_EQ(rig.pixel(100, 164), rowCode(0, 1));  // (124 * 256 + 8 * 182) >> 8 = 129
    EXPECT_EQ(rig.pixel(100, 167), rowCode(0, 3));  // 131

    SpriteRig right{GetParam()};
    right.storePage(4, columnCode);
    SpriteRecord shifted = objectSprite(0, 256);
    shifted.texLeft = 100;
    right.draw(shifted);
    EXPECT_EQ(right.pixel(67, 160), columnCode(100, 0));
    EXPECT_EQ(right.pixel(157, 160), columnCode(35, 0));  // 163
}

// A tall sprite (rows -66..83, scale 93) behind a wall in columns 100..110.
TEST_P(SpriteOcclusionTest, WallsHideTheSpriteBelowTheirTopUnlessItIsAsNear) {
    struct Case {
        uint16_t floorLimit, ceilingLimit;
        int firstRow, lastRow;  // view rows drawn in the walled columns; none if first > last
    };
    const Case cases[] = {
        {0, 0, -66, 83},        // no wall
        {93, 62, -66, 83},      // as near as the sprite: drawn
        {94, 62, -66, -62},     // nearer: only the rows at or above its top edge
        {200, 133, 1, 0},       // nearer and taller than the sprite
        {40000, 40000, 1, 0},   // the limits are unsigned
    };
    for (const Case& c : cases) {
        SpriteRig rig{GetParam()};
        rig.storePage(5, rowCode);
        for (int x = 100; x <= 110; ++x) {
            rig.resources->limits.floorLimit[static_cast<size_t>(x)] = c.floorLimit;
            rig.resources->limits.ceilingLimit[static_cast<size_t>(x)] = c.ceilingLimit;
        }
        SpriteRecord tall = objectSprite(0, 256, -1, 5);
        tall.texHeight = 128;
        tall.texTop = 0;
        rig.draw(tall);
        for (int r = -83; r <= 83; ++r) {
            const bool expected = r >= c.firstRow && r <= c.lastRow;
            ASSERT_EQ(rig.drawn(105, 84 + r), expected) << c.floorLimit << " row " << r;
            ASSERT_EQ(rig.drawn(99, 84 + r), r >= -66) << c.floorLimit << " row " << r;
        }
    }
}

TEST_P(SpriteOcclusionTest, HiddenPixelsAreNotPickedButThoseAboveTheWallAre) {
    for (const auto& [row, picks] : {std::pair{84 + 10, false}, std::pair{84 - 64, true}}) {
        SpriteRig rig{GetParam()};
        rig.storePage(5, rowCode);
        rig.resources->limits.floorLimit[105] = 94;
        rig.resources->limits.ceilingLimit[105] = 62;
        rig.pointAt(105, row);
        SpriteRecord tall = objectSprite(0, 256, -9, 5);
        tall.texHeight = 128;
        tall.texTop = 0;
        rig.draw(tall);
        EXPECT_EQ(rig.picked, picks ? -9 : 0) << row;
    }
}

CELLVIEW_ON_BOTH_PATHS(SpritePassTest);
CELLVIEW_ON_BOTH_PATHS(SpriteShadeTest);
CELLVIEW_ON_BOTH_PATHS(SpriteOcclusionTest);

}  // namespace
}  // namespace cellview::testing
