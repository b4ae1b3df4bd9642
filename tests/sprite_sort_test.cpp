// The sprite list: which objects are listed and where they land in view space,
// the farthest-first sort, and drawing the whole list in a frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "support/drawing_paths.h"
#include "support/sprite_rig.h"
#include "support/test_support.h"

namespace cellview::testing {
namespace {

// The player at view position (128, 128) of its cell.
FrameView viewFrom(int cellX, int cellY, int32_t viewSin = 0, int32_t viewCos = 65536) {
    FrameView view;
    view.cellX = static_cast<int16_t>(cellX);
    view.cellY = static_cast<int16_t>(cellY);
    view.posX = 128 * 16;
    view.posY = 128 * 16;
    view.viewSin = viewSin;
    view.viewCos = viewCos;
    return view;
}

SpriteRequest objectAt(int worldX, int worldY, int16_t pickId = -1) {
    return SpriteRequest{pickId, 4, static_cast<int16_t>(worldX), static_cast<int16_t>(worldY), 0, 64, 16, 0, 64};
}

TEST(SpriteListingTest, ObjectsAreListedWithinTenCellsOnBothAxes) {
    struct Case {
        int cellX, cellY, worldX, worldY;
        bool listed;
    };
    const Case cases[] = {
        {20, 20, 30 * 64 + 32, 20 * 64 + 32, true},   // 10 cells east
        {20, 20, 31 * 64 + 32, 20 * 64 + 32, false},  // 11 east
        {20, 20, 30 * 64 + 63, 20 * 64 + 32, true},   // last unit of the 10th cell
        {20, 20, 10 * 64, 20 * 64 + 32, true},        // first unit of the 10th cell west
        {20, 20, 10 * 64 - 1, 20 * 64 + 32, false},   // 11 west
        {20, 20, 20 * 64 + 32, 30 * 64 + 32, true},
        {20, 20, 20 * 64 + 32, 31 * 64 + 32, false},
        {20, 20, 20 * 64 + 32, 10 * 64, true},
        {20, 20, 20 * 64 + 32, 10 * 64 - 1, false},
        {20, 20, 30 * 64 + 32, 30 * 64 + 32, true},   // both at 10
        {20, 20, 30 * 64 + 32, 9 * 64 + 32, false},   // one at 11
        {10, 10, -1, 10 * 64 + 32, true},             // -1 div 64 truncates to cell 0
        {10, 10, -64, 10 * 64 + 32, false},           // cell -1 is 11 away
    };
    for (const Case& c : cases) {
        SpriteList list;
        addSprite(list, viewFrom(c.cellX, c.cellY), objectAt(c.worldX, c.worldY));
        EXPECT_EQ(list.spriteCount, c.listed ? 1 : 0) << c.worldX << "," << c.worldY;
    }
}

// The eye stands 32 view units behind the player's position (128, 128) in
// cell (2, 2), with the offsets truncated toward zero.
TEST(SpriteListingTest, RecordsHoldTheObjectRelativeToTheEyeInViewSpace) {
    struct Case {
        int32_t viewSin, viewCos;
        int worldX, worldY;
        int32_t lateral, depth;
    };
    const Case cases[] = {
        {0, 65536, 224, 160, 0, 288 * 65536},              // eye (96, 128): 288 ahead
        {0, 65536, 224, 170, 40 * 65536, 288 * 65536},     // 40 to the right
        {65536, 0, 160, 96, 0, 288 * 65536},               // facing -y, eye (128, 160)
        {46341, -46341, 138, 188, -9268200, 926820},       // eye (150, 150): dx -110, dy 90
    };
    for (const Case& c : cases) {
        SpriteList list;
        addSprite(list, viewFrom(2, 2, c.viewSin, c.viewCos), objectAt(c.worldX, c.worldY));
        ASSERT_EQ(list.spriteCount, 1);
        EXPECT_EQ(list.records[0].viewLateral, c.lateral) << c.worldX << "," << c.worldY;
        EXPECT_EQ(list.records[0].viewDepth, c.depth) << c.worldX << "," << c.worldY;
    }
}

TEST(SpriteListingTest, RecordsKeepTheRequestedPicture) {
    SpriteList list;
    addSprite(list, viewFrom(2, 2), SpriteRequest{-12, 7, 224, 160, 3, 20, 9, 5, 40});
    const SpriteRecord& r = list.records[0];
    EXPECT_EQ(r.pickId, -12);
    EXPECT_EQ(r.page, 7);
    EXPECT_EQ(r.worldX, 224);
    EXPECT_EQ(r.worldY, 160);
    EXPECT_EQ(r.lift, 3);
    EXPECT_EQ(r.halfWidth, 20);
    EXPECT_EQ(r.texHeight, 9);
    EXPECT_EQ(r.texLeft, 5);
    EXPECT_EQ(r.texTop, 40);
}

TEST(SpriteListingTest, AFullListTakesNoMore) {
    auto list = std::make_unique<SpriteList>();
    for (int k = 0; k <= SpriteList::kCapacity; ++k) {
        addSprite(*list, viewFrom(2, 2), objectAt(160, 160, static_cast<int16_t>(k + 1)));
    }
    EXPECT_EQ(list->spriteCount, SpriteList::kCapacity);
    EXPECT_EQ(list->records[SpriteList::kCapacity - 1].pickId, SpriteList::kCapacity);
}

// Raw viewDepth values and pickIds in list order; the expected orders were
// worked through the partition by hand.
struct SortCase {
    std::vector<std::pair<int32_t, int16_t>> entries;
    std::vector<int16_t> sortedIds;
};

TEST(SpriteSortTest, FarthestFirstWithEqualKeysWhereThePartitionLeavesThem) {
    const SortCase cases[] = {
        // Keys 7, 5, 5, 9, 5; only the integer parts count.
        {{{7 * 65536, 1}, {5 * 65536 + 6554, 2}, {5 * 65536 + 32768, 3}, {9 * 65536, 4}, {5 * 65536 + 58982, 5}},
         {4, 1, 5, 2, 3}},
        {{{5 * 65536, 1}, {5 * 65536, 2}, {5 * 65536, 3}, {5 * 65536, 4}}, {3, 4, 1, 2}},
        // The middle entry's key is the pivot: the first entry's would leave 2, 3, 1.
        {{{1 * 65536, 1}, {5 * 65536, 2}, {5 * 65536, 3}}, {3, 2, 1}},
        // Keys -1 (just behind the eye), 0 and 3.
        {{{-1, 1}, {65535, 2}, {3 * 65536, 3}}, {3, 2, 1}},
        {{{42 * 65536, 1}}, {1}},
    };
    for (const SortCase& c : cases) {
        SpriteList list;
        for (const auto& [depth, id] : c.entries) {
            SpriteRecord& r = list.records[static_cast<size_t>(list.spriteCount++)];
            r.viewDepth = depth;
            r.pickId = id;
            r.worldX = static_cast<int16_t>(100 + id);  // rides along with its record
        }
        sortSprites(list);
        for (size_t k = 0; k < c.sortedIds.size(); ++k) {
            EXPECT_EQ(list.records[k].pickId, c.sortedIds[k]) << "slot " << k;
            EXPECT_EQ(list.records[k].worldX, 100 + list.records[k].pickId) << "slot " << k;
        }
    }
}

class SpriteDrawListTest : public BothPaths {};

// Two flat sprites both under the pointer: the nearer one (key 256, colour
// 20) is drawn over the farther (key 300, colour 30) whatever the listing order.
TEST_P(SpriteDrawListTest, NearerSpritesAreDrawnLastAndWinThePick) {
    for (bool nearListedFirst : {true, false}) {
        SpriteRig rig{GetParam()};
        rig.storePage(5, [](int, int) { return uint8_t{20}; });
        rig.storePage(6, [](int, int) { return uint8_t{30}; });
        const SpriteRecord near = objectSprite(0, 256, -1, 5);
        const SpriteRecord far = objectSprite(0, 300, -2, 6);
        rig.list->records[0] = nearListedFirst ? near : far;
        rig.list->records[1] = nearListedFirst ? far : near;
        rig.list->spriteCount = 2;
        rig.pointAt(112, 160);
        rig.drawList();
        EXPECT_EQ(rig.picked, -1) << nearListedFirst;
        EXPECT_EQ(rig.pixel(112, 160), 20) << nearListedFirst;
        EXPECT_EQ(rig.pixel(112, 166), 20) << nearListedFirst;  // near only
        EXPECT_EQ(rig.pixel(112, 150), 30) << nearListedFirst;  // far only
        EXPECT_EQ(rig.list->records[0].pickId, -2) << nearListedFirst;
        EXPECT_EQ(rig.driver.fetches, 2) << nearListedFirst;
    }
}

TEST_P(SpriteDrawListTest, RecordsAtOrBehindTheViewerAreNotEvenFetched) {
    SpriteRig rig{GetParam()};
    rig.storePage(4, columnCode);
    // Keys -1, -1, 0, 0 are skipped; keys 1 and 63 are fetched and too near to
    // draw. Each names a page of its own: a fetch of the page the buffer
    // already holds would be skipped, and the count would not show it.
    uint8_t page = 0;
    for (int32_t depth : {-65536, -1, 0, 65535, 65536, 63 * 65536}) {
        SpriteRecord record = objectSprite(0, 0);
        record.viewDepth = depth;
        record.page = page++;
        record.lift = 1000;  // would reach into the window if drawn
        rig.list->records[static_cast<size_t>(rig.list->spriteCount++)] = record;
    }
    rig.pointAt(112, 84);
    rig.drawList();
    EXPECT_EQ(rig.driver.fetches, 2);
    EXPECT_EQ(rig.drawnCount(), 0);
    EXPECT_EQ(rig.picked, 0);
}

TEST_P(SpriteDrawListTest, AnEmptyListDrawsAndFetchesNothing) {
    SpriteRig rig{GetParam()};
    rig.pointAt(112, 160);
    rig.drawList();
    EXPECT_EQ(rig.driver.fetches, 0);
    EXPECT_EQ(rig.drawnCount(), 0);
    EXPECT_EQ(rig.picked, 0);
}

class SpriteFrameTest : public BothPaths {};

// The player starts at (1024, 1024) in cell (2, 2) facing +x, so its eye is at
// view (32, 64) and world (200, 144) lies one cell straight ahead. The frames
// with and without the object differ only in its rectangle and around the
// pointer, whose image may change with what it points at.
TEST_P(SpriteFrameTest, AnObjectPutBeforeThePlayerIsDrawnAndPickedInTheFrame) {
    HeadlessRig::Settings settings = HeadlessRun::defaultSettings();
    settings.options.drawingPath = GetParam();
    HeadlessRun run("@3 0 0 0 0\n", settings);
    ASSERT_TRUE(run.engine().start());
    EngineState& s = run.engine().state();
    ASSERT_FALSE(s.map.at(3, 2).solid());
    for (WorldObject& object : s.objects) object.x = object.y = 60 * 64;  // far from the player
    run.engine().runFrame();  // settles the pointer after the mouse reset
    s.pointer.pointerX = 112;
    s.pointer.pointerY = 160;
    run.engine().runFrame();
    EXPECT_EQ(s.pointer.pickedSpriteId, 0);
    const ScreenBuffer without = run.engine().render().backBuffer;

    s.objects[0].x = 200;
    s.objects[0].y = 144;
    run.engine().runFrame();
    EXPECT_EQ(s.pointer.pickedSpriteId, -1);
    const ScreenBuffer& with = run.engine().render().backBuffer;
    int changedAwayFromPointer = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (with.at(x, y) == without.at(x, y)) continue;
            const bool nearPointer = std::abs(x - 112) <= 16 && std::abs(y - 160) <= 16;
            if (nearPointer) continue;
            ++changedAwayFromPointer;
            EXPECT_TRUE(x >= 67 && x <= 157 && y >= 157 && y <= 167) << x << "," << y;
        }
    }
    EXPECT_GT(changedAwayFromPointer, 0);
}

CELLVIEW_ON_BOTH_PATHS(SpriteDrawListTest);
CELLVIEW_ON_BOTH_PATHS(SpriteFrameTest);

}  // namespace
}  // namespace cellview::testing
