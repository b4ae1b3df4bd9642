// The wall pass: projection, rejection, texture steps, limits, lighting, pointer and door trigger.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "platform/texture_store.h"
#include "render/fast_path.h"
#include "render/lighting_tables.h"
#include "render/page_fetch.h"
#include "render/render_context.h"
#include "render/view_geometry.h"
#include "render/wall_pass.h"
#include "support/drawing_paths.h"
#include "support/pass_rig.h"
#include "world/map.h"

namespace cellview {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr uint8_t kBackground = 255;  // no synthetic page holds it

int texelIsU(int u, int) { return u; }
int texelIsV(int, int v) { return v; }

class WallPassTest : public testing::BothPaths {
protected:
    WallPassTest() {
        fillTextureRowOffsets(res->textureRowOffset);
        rig.useIdentityShading();
        res->reliefMap.texels.fill(128);
        rig.fillScreen(kBackground);
        view.reliefEnabled = false;
        setPlayer(2048, 2048, 0.0);
    }

    template <typename TexelAt>
    void storePage(int n, TexelAt texelAt) {
        rig.storePage(n, texelAt);
    }
    void storeConstantPage(int n, uint8_t colour) {
        rig.storePage(n, [colour](int, int) { return colour; });
    }

    // Player in cell (2, 2) unless moved; viewSin/viewCos as the frame loop forms them.
    void setPlayer(int16_t posX, int16_t posY, double angle) {
        view.cellX = 2;
        view.cellY = 2;
        view.posX = posX;
        view.posY = posY;
        rig.face(angle);
    }
    // Angle 0 with the eye exactly at the player's cell corner, so span ends
    // are given as (depth, lateral) relative to the eye.
    void putEyeAtCorner() { setPlayer(512, 0, 0.0); }

    // Every shade entry is its level: a pixel reads back the light level.
    void setLevelShade() {
        for (int level = 0; level < kLightLevels; ++level)
            for (int c = 0; c < 256; ++c) res->tables.shadeTable[static_cast<size_t>(level * 256 + c)] = static_cast<uint8_t>(level);
    }
    // Relief tables that pass the light factor through: a pixel reads back
    // light factor + 32 (with identity shade).
    void setFactorProbeRelief() {
        for (int row = 0; row < 256; ++row) {
            for (int w = -32; w <= 32; ++w) {
                const auto i = static_cast<size_t>(row * kDeltaColumns + w + 32);
                res->tables.reliefLightTable[i] = static_cast<int8_t>(w);
                res->tables.rampOffsetTable[i] = static_cast<uint8_t>(w + 32);
            }
        }
        view.reliefEnabled = true;
    }
    void setRealTables() {
        rig.useEngineShading();
        buildRampOffsetTable(res->tables);
        buildReliefLightTable(res->tables);
    }

    void resetFrame() {
        res->limits.clear();
        rig.fillScreen(kBackground);
    }

    PassContext ctx() { return rig.context(); }
    bool span(PlanePoint a, PlanePoint b, int16_t base = 0) {
        PassContext c = ctx();
        return drawWallSpan(c, a, b, base, solidFaceLight(FaceSide::West));
    }
    // The page the spans draw from, fetched as drawWallFace fetches it.
    void selectWallPage(int n) {
        PassContext c = ctx();
        if (c.fastPath) c.fastPath->walls.select(c.textureStore, n);
        else fetchPage(c.textureStore, n, res->wallPage, res->wallPageTag);
    }
    void cell(int16_t dx, int16_t dy) {
        PassContext c = ctx();
        drawWallCell(c, map, dx, dy);
    }

    void makeSolid(int x, int y, std::array<uint8_t, 4> pages) {
        for (int b = 0; b < 4; ++b) map.at(x, y).bytes[static_cast<size_t>(b)] = pages[static_cast<size_t>(b)];
    }

    uint8_t pixel(int x, int y) const { return res->backBuffer.at(x, y); }
    uint16_t floorLimit(int col) const { return res->limits.floorLimit[static_cast<size_t>(col)]; }
    uint16_t ceilingLimit(int col) const { return res->limits.ceilingLimit[static_cast<size_t>(col)]; }
    // The first and last column given a height, if any.
    std::optional<std::pair<int, int>> coveredColumns() const {
        std::optional<std::pair<int, int>> range;
        for (int col = 0; col <= 320; ++col) {
            if (floorLimit(col) == 0) continue;
            if (!range) range = std::pair{col, col};
            range->second = col;
        }
        return range;
    }
    int firstDrawnRow(int col) const {
        for (int y = 0; y < kScreenHeight; ++y)
            if (pixel(col, y) != kBackground) return y;
        return -1;
    }

    testing::PassRig rig{GetParam()};
    RenderResources* res = &rig.resources();
    FrameView& view = rig.view;
    std::unique_ptr<WorldMap> mapStorage = std::make_unique<WorldMap>();
    WorldMap& map = *mapStorage;
};

// Standing in the middle of a cell, looking +x at the west face of the next
// cell: four spans of height 150 filling the whole window.
TEST_P(WallPassTest, WestFaceAheadFillsTheWindowWithTextureColumnsInOrder) {
    makeSolid(3, 2, {2, 2, 2, 2});
    storePage(2, texelIsU);
    cell(1, 0);

    for (int col = 1; col <= 223; ++col) {
        ASSERT_EQ(floorLimit(col), 150) << col;
        ASSERT_EQ(ceilingLimit(col), 100) << col;
    }
    EXPECT_EQ(floorLimit(0), 0);
    EXPECT_EQ(floorLimit(224), 0);
    EXPECT_EQ(pixel(0, 84), kBackground);
    EXPECT_EQ(pixel(224, 84), kBackground);
    // Span starts at columns 1 (clipped from -32), 41, 113 and 185; the shared
    // columns 40, 112 and 184 keep the left span's last texture column.
    const std::pair<int, int> columns[] = {{1, 14}, {40, 31}, {41, 32}, {112, 63}, {113, 64}, {184, 95}, {185, 96}};
    for (auto [col, u] : columns) EXPECT_EQ(pixel(col, 84), u) << "column " << col;
}

TEST_P(WallPassTest, WestFaceAheadStepsTextureRowsFromRowEightAtTheTop) {
    makeSolid(3, 2, {2, 2, 2, 2});
    storePage(2, texelIsV);
    cell(1, 0);
    // The column is cut to the window: row 1 is texture row 557113 / 65536,
    // then 33747 per screen row.
    for (int col : {1, 100, 223}) {
        for (int y = 1; y <= 167; ++y) {
            const int32_t v = 557113 + (y - 1) * 33747;
            ASSERT_EQ(pixel(col, y), (v >> 16) & 127) << "column " << col << " row " << y;
        }
        EXPECT_EQ(pixel(col, 0), kBackground);
        EXPECT_EQ(pixel(col, 168), kBackground);
    }
}

// Each face seen head-on from the middle of the player's cell: its own page,
// height 150, and a light factor of -18 at column 1 and +19 at column 223.
TEST_P(WallPassTest, EachFaceUsesItsPageAndAngle) {
    struct Case {
        const char* face;
        int16_t dx, dy;
        double angle;
        uint8_t page;
    };
    const Case cases[] = {
        {"west", 1, 0, 0.0, 5},
        {"north", 0, 1, 3 * kPi / 2, 6},
        {"east", -1, 0, kPi, 7},
        {"south", 0, -1, kPi / 2, 8},
    };
    for (int n = 5; n <= 8; ++n) storeConstantPage(n, static_cast<uint8_t>(10 * n));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        *mapStorage = WorldMap{};
        makeSolid(2 + c.dx, 2 + c.dy, {5, 6, 7, 8});
        setPlayer(2048, 2048, c.angle);
        view.reliefEnabled = false;
        rig.useIdentityShading();
        resetFrame();
        cell(c.dx, c.dy);
        EXPECT_EQ(pixel(112, 84), 10 * c.page);
        EXPECT_EQ(floorLimit(112), 150);

        setFactorProbeRelief();
        resetFrame();
        cell(c.dx, c.dy);
        EXPECT_EQ(pixel(1, 84) - 32, -18);
        EXPECT_EQ(pixel(112, 84) - 32, 0);
        EXPECT_EQ(pixel(223, 84) - 32, 19);
    }
}

TEST_P(WallPassTest, FacesTowardSolidOrOutsideNeighboursAreNotDrawn) {
    makeSolid(3, 2, {2, 2, 2, 2});
    makeSolid(4, 2, {2, 2, 2, 2});
    cell(2, 0);
    EXPECT_FALSE(coveredColumns());

    map.at(3, 2) = MapCell{};
    cell(2, 0);
    EXPECT_EQ(floorLimit(112), 24000 / (256 + 160));

    // Seen from outside the grid, a border face has no neighbour to face.
    *mapStorage = WorldMap{};
    resetFrame();
    makeSolid(0, 2, {2, 2, 2, 2});
    view.cellX = -1;
    cell(1, 0);
    EXPECT_FALSE(coveredColumns());
}

TEST_P(WallPassTest, PagesTheStoreRefusesDrawWithThePageFetchedLast) {
    storeConstantPage(2, 20);
    storeConstantPage(9, 90);
    PassContext c = ctx();
    const std::pair<int, int> cases[] = {{2, 20}, {12, 20}, {9, 90}, {10, 90}};
    for (auto [page, expected] : cases) {
        resetFrame();
        drawWallFace(c, FaceHalf::Whole, static_cast<uint8_t>(page), {64, 0}, {64, 64}, solidFaceLight(FaceSide::West));
        EXPECT_EQ(pixel(112, 84), expected) << "page " << page;
    }
}

// Spans given relative to the eye as (depth, lateral), viewAngle 0.
TEST_P(WallPassTest, SpansAreRejectedWhenTurnedAwayOrOffTheWindow) {
    putEyeAtCorner();
    struct Case {
        const char* what;
        PlanePoint a, b;
        std::optional<std::pair<int, int>> columns;
    };
    const Case cases[] = {
        {"facing", {100, -50}, {100, 50}, std::pair{22, 202}},
        {"from behind", {100, 50}, {100, -50}, std::nullopt},
        {"edge-on", {100, 0}, {200, 0}, std::nullopt},
        {"ends at column 0", {180, -200}, {180, -112}, std::nullopt},
        {"ends at column 1", {180, -200}, {180, -111}, std::pair{1, 1}},
        {"starts left of the window", {180, -200}, {180, 0}, std::pair{1, 112}},
        {"starts at column 223", {180, 111}, {180, 200}, std::pair{223, 223}},
        {"starts at column 224", {180, 112}, {180, 200}, std::nullopt},
        {"behind the eye", {-100, 50}, {-100, -50}, std::nullopt},
    };
    for (const Case& c : cases) {
        resetFrame();
        EXPECT_FALSE(span(c.a, c.b));
        EXPECT_EQ(coveredColumns(), c.columns) << c.what;
    }
}

// A span clipped at the left starts part-way through its 32 columns; the
// step 2097153 / n carries the last column of a 3-column span to base + 32,
// which wraps to the start of the page.
TEST_P(WallPassTest, TextureColumnsStepAcrossTheSpanAndWrapAtItsEnd) {
    putEyeAtCorner();
    storePage(0, texelIsU);
    selectWallPage(0);
    struct Case {
        PlanePoint a, b;
        int16_t base;
        std::vector<std::pair<int, int>> columns;
    };
    const Case cases[] = {
        {{180, -150}, {180, -110}, 0, {{1, 30}, {2, 31}}},               // columns -38..2
        {{180, -12}, {180, -9}, 96, {{100, 96}, {101, 106}, {102, 117}, {103, 0}}},  // 100..103
    };
    for (const Case& k : cases) {
        resetFrame();
        span(k.a, k.b, k.base);
        for (auto [col, u] : k.columns) EXPECT_EQ(pixel(col, 84), u) << "column " << col;
    }
}

// With viewCos one short of 1.0, an end 16 units ahead lies at depth 15.99.
TEST_P(WallPassTest, SpanWithAnEndNearerThanSixteenIsSkippedWhole) {
    view.posX = 0;
    view.posY = 0;
    view.viewSin = 0;
    view.viewCos = 65535;
    const int16_t ex = -31;  // 0 - 65535 div 2048
    struct Case {
        int16_t aheadA, aheadB;
        bool drawn;
    };
    for (const Case c : {Case{16, 200, false}, Case{200, 16, false}, Case{17, 200, true}, Case{200, 17, true}}) {
        resetFrame();
        span({static_cast<int16_t>(ex + c.aheadA), -40}, {static_cast<int16_t>(ex + c.aheadB), 40});
        EXPECT_EQ(coveredColumns().has_value(), c.drawn) << c.aheadA << " " << c.aheadB;
    }
}

TEST_P(WallPassTest, OnlyTallerColumnsReplaceWhatIsThere) {
    putEyeAtCorner();
    res->limits.floorLimit[100] = 150;  // equal
    res->limits.ceilingLimit[100] = 7;
    res->limits.floorLimit[101] = 149;  // lower
    res->limits.floorLimit[102] = 151;  // higher
    res->limits.ceilingLimit[102] = 9;
    span({160, -32}, {160, 32});  // height 150 over columns 76..148

    EXPECT_EQ(pixel(100, 84), kBackground);
    EXPECT_EQ(floorLimit(100), 150);
    EXPECT_EQ(ceilingLimit(100), 7);
    EXPECT_NE(pixel(101, 84), kBackground);
    EXPECT_EQ(floorLimit(101), 150);
    EXPECT_EQ(ceilingLimit(101), 100);
    EXPECT_EQ(pixel(102, 84), kBackground);
    EXPECT_EQ(floorLimit(102), 151);
    EXPECT_EQ(ceilingLimit(102), 9);
}

// Just below 126 the top window row is still above the texture; from 126 on
// the wall covers all 167 rows and leaves the ceiling nothing.
TEST_P(WallPassTest, TopWindowRowIsDrawnFromHeight126) {
    putEyeAtCorner();
    struct Case {
        int16_t depth;
        uint16_t height, ceiling;
        int firstRow;
    };
    for (const Case c : {Case{192, 125, 83, 2}, Case{190, 126, 84, 1}}) {
        resetFrame();
        span({c.depth, -32}, {c.depth, 32});
        EXPECT_EQ(floorLimit(112), c.height);
        EXPECT_EQ(ceilingLimit(112), c.ceiling);
        EXPECT_EQ(firstDrawnRow(112), c.firstRow) << "height " << c.height;
        EXPECT_NE(pixel(112, 167), kBackground);
        EXPECT_EQ(pixel(112, 168), kBackground);
    }
}

TEST_P(WallPassTest, LightLevelIsTheHeightClampedTo12Through99) {
    putEyeAtCorner();
    setLevelShade();
    struct Case {
        int16_t depth;
        int level;
    };
    // Heights 10, 12, 13, 50, 99 and 120.
    for (const Case c : {Case{2400, 12}, Case{2000, 12}, Case{1846, 13}, Case{480, 50}, Case{242, 99}, Case{200, 99}}) {
        resetFrame();
        span({c.depth, -32}, {c.depth, 32});
        EXPECT_EQ(pixel(112, 84), c.level) << "depth " << c.depth;
    }
}

TEST_P(WallPassTest, ReliefMovesTheTexelAlongItsRampByTheReliefAtItsOwnPosition) {
    setRealTables();
    makeSolid(3, 2, {2, 2, 2, 2});
    storeConstantPage(2, 40);  // ramp 1, intensity 8
    struct Case {
        const char* what;
        bool relief;
        uint8_t reliefValue;
        uint8_t col1, col112, col223;
    };
    // Relief 192 turns the light factor into an equal lightDelta: -18 at
    // column 1 brightens by 18, +19 at column 223 darkens to the ramp's base.
    const Case cases[] = {
        {"relief off", false, 192, 40, 40, 40},
        {"flat relief", true, 128, 40, 40, 40},
        {"relief 192", true, 192, 58, 40, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.reliefEnabled = c.relief;
        res->reliefMap.texels.fill(c.reliefValue);
        resetFrame();
        cell(1, 0);
        EXPECT_EQ(pixel(1, 84), c.col1);
        EXPECT_EQ(pixel(112, 84), c.col112);
        EXPECT_EQ(pixel(223, 84), c.col223);
    }

    // Row 1 of column 1 shows texel (14, 8), row 2 texel (14, 9).
    res->reliefMap.texels.fill(128);
    res->reliefMap.at(14, 8) = 192;
    view.reliefEnabled = true;
    resetFrame();
    cell(1, 0);
    EXPECT_EQ(pixel(1, 1), 58);
    EXPECT_EQ(pixel(1, 2), 40);
}

// A column of height 41 at depth 585 leaves rows 43..56 above the texture.
TEST_P(WallPassTest, PointerTestSeesOnlyDrawnPixelsOfColumnsTallerThan40) {
    putEyeAtCorner();
    struct Case {
        const char* what;
        int16_t depth;
        int16_t pointerX, pointerY;
        bool hit;
    };
    const Case cases[] = {
        {"on the horizon, height 41", 585, 112, 84, true},
        {"on the horizon, height 40", 600, 112, 84, false},
        {"first drawn row", 585, 112, 57, true},
        {"last row above the texture", 585, 112, 56, false},
        {"top row of the column", 585, 112, 43, false},
        {"beside the span", 585, 50, 84, false},
        {"column hidden by a taller wall", 585, 113, 84, false},
    };
    for (const Case& c : cases) {
        resetFrame();
        res->limits.floorLimit[113] = 500;
        view.pointerX = c.pointerX;
        view.pointerY = c.pointerY;
        EXPECT_EQ(span({c.depth, -32}, {c.depth, 32}), c.hit) << c.what;
    }
}

// A shut kind-1 door one cell ahead: two leaves across the view, the left
// half of page 0 on the left, the right half on the right.
TEST_P(WallPassTest, ShutDoorShowsPageZeroAcrossBothLeaves) {
    storePage(0, texelIsU);
    storeConstantPage(2, 200);
    map.at(3, 2).bytes = {0, 1, 2, 0, Idle};
    cell(1, 0);
    EXPECT_EQ(pixel(31, 84), kBackground);
    EXPECT_EQ(pixel(32, 84), 0);
    // The right leaf is drawn first and keeps the shared middle column.
    EXPECT_EQ(pixel(111, 84), 63);
    EXPECT_EQ(pixel(112, 84), 64);
    EXPECT_EQ(pixel(192, 84), 127);
    EXPECT_EQ(pixel(193, 84), kBackground);
    EXPECT_EQ(floorLimit(112), 24000 / 288);
}

TEST_P(WallPassTest, LeftPressOnALeafWorksOnlyADoorAtRest) {
    struct Case {
        const char* what;
        uint8_t kind, opening, state;
        bool left;
        int16_t pointerY;
        uint8_t stateAfter;
    };
    const Case cases[] = {
        {"kind 1 shut", 1, 0, Idle, true, 84, Opening},
        {"kind 2 shut", 2, 0, Idle, true, 84, Opening},
        {"kind 3 shut", 3, 0, Idle, true, 84, Opening},
        {"kind 4 shut", 4, 0, Idle, true, 84, Opening},
        {"kind 1 open", 1, 63, Idle, true, 84, Closing},
        {"kind 2 open", 2, 63, Idle, true, 84, Closing},
        {"at rest half open", 1, 30, Idle, true, 84, Idle},
        {"button up", 1, 0, Idle, false, 84, Idle},
        {"pointer above the drawn rows", 1, 0, Idle, true, 10, Idle},
        {"shutting, at 0", 1, 0, Closing, true, 84, Closing},
        {"opening", 2, 5, Opening, true, 84, Opening},
        {"kind 3 opening", 3, 7, Opening, true, 84, Opening},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *mapStorage = WorldMap{};
        resetFrame();
        // Seen from the side away from which the leaves swing (kinds 1 and 3
        // looking +x, kinds 2 and 4 looking +y), column 45 lies on the left
        // leaf whether the door is shut or open.
        const bool acrossX = c.kind == 1 || c.kind == 3;
        setPlayer(2048, 2048, acrossX ? 0.0 : 3 * kPi / 2);
        const int16_t dx = acrossX ? 1 : 0;
        const int16_t dy = acrossX ? 0 : 1;
        map.at(2 + dx, 2 + dy).bytes = {0, c.kind, 0, c.opening, c.state};
        view.pointerX = 45;
        view.pointerY = c.pointerY;
        view.leftButton = c.left;
        cell(dx, dy);
        EXPECT_NE(pixel(45, 84), kBackground);
        EXPECT_EQ(map.at(2 + dx, 2 + dy).doorState(), c.stateAfter);
        EXPECT_EQ(map.at(2 + dx, 2 + dy).doorOpening(), c.opening);
    }
}

TEST_P(WallPassTest, SolidWallUnderThePointerChangesNothing) {
    makeSolid(3, 2, {2, 2, 2, 2});
    map.at(3, 2).bytes[4] = Idle;
    const MapCell before = map.at(3, 2);
    view.pointerX = 112;
    view.pointerY = 84;
    view.leftButton = true;
    cell(1, 0);
    EXPECT_EQ(map.at(3, 2).bytes, before.bytes);
}

CELLVIEW_ON_BOTH_PATHS(WallPassTest);

}  // namespace
}  // namespace cellview
