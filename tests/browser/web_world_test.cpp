// The map editor's side of the world-file rules, natively: a change the
// loader would refuse is refused and leaves the world as it was, a batch
// keeps what it may, and what is written reads back as the same world.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/web/web_world.h"
#include "support/test_support.h"
#include "support/world_text.h"
#include "world/world_legend.h"

namespace cellview {
namespace {

// Exercises the editor's WebWorld through its public calls: tests set up a map and objects, send
// packed cell changes or a world text in, then read back the refusal count, the problem text and
// the map. Edits made directly through map() and objects() bypass the rules, so the tests follow
// them with check() or write(), which report an illegal world. sameCells compares whole maps byte
// for byte, which is how a refusal is shown to have changed nothing. The last test stands apart
// and covers turning texture pages and a palette into RGBA pictures.
bool sameCells(const WorldMap& a, const WorldMap& b) { return std::memcmp(&a, &b, sizeof(WorldMap)) == 0; }

// Packs one change record: the cell index, low byte first, then the cell's own bytes. Cell (9, 9)
// has index 9 * 64 + 9 = 585, or 0x249, so its record starts 0x49, 0x02.
std::array<uint8_t, kCellChangeBytes> change(int x, int y, const MapCell& cell) {
    const int index = y * kMapSize + x;
    std::array<uint8_t, kCellChangeBytes> c{static_cast<uint8_t>(index & 0xFF), static_cast<uint8_t>(index >> 8)};
    std::copy(cell.bytes.begin(), cell.bytes.end(), c.begin() + 2);
    return c;
}

const int kPages2[4] = {2, 2, 2, 2};

TEST(WebWorld, RefusesWhatTheLoaderRefusesAndKeepsTheWorld) {
    struct Case {
        const char* what;
        int x, y;
        MapCell cell;
        const char* refusal;  // nullptr: allowed
    };
    // The temporary page arrays live only until this initialisation ends, so a cell has to hold
    // page values and not the pointer it was given. The two rattle doors sit on either side of a
    // limit: 8 is refused, 7 is accepted.
    const Case cases[] = {
        {"an open cell on the west border", 0, 5, openCell(), "row 5, column 0 is on the border, which must be solid"},
        {"a door on the bottom border", 9, 63, doorCell(3, 0, Idle), "row 63, column 9 is on the border"},
        {"a block on the start", 2, 2, solidCell(kPages2), "start: cell (2, 2) is solid"},
        {"a door on the start", 2, 2, doorCell(1, 0, Idle), "start: cell (2, 2) holds a door"},
        {"a block on a listed object", 7, 7, solidCell(kPages2), "object: cell (7, 7) is solid"},
        {"a rattle door opened past its top", 9, 9, doorCell(3, 8, Idle), "a cell a world file cannot state"},
        {"a door in the open", 9, 9, doorCell(3, 7, Opening), nullptr},
        {"a block with four pages inside", 9, 9, solidCell(std::array<int, 4>{1, 5, 8, 9}.data()), nullptr},
        {"a block on the border", 0, 9, solidCell(std::array<int, 4>{9, 0, 0, 0}.data()), nullptr},
    };
    // A new world per case keeps an accepted change from affecting the next one.
    for (const Case& c : cases) {
        WebWorld world;
        world.objects().push_back(ObjectPlace{7 * 64 + 32, 7 * 64 + 32});
        // The object just listed stands in the middle of cell (7, 7), so that cell must be open
        // for the starting world to pass check().
        world.map().at(7, 7) = openCell();
        world.map().at(9, 9) = openCell();
        ASSERT_TRUE(world.check()) << world.problem();
        // A copy, because applyCellChanges edits the world's own map.
        const WorldMap before = world.map();
        const auto one = change(c.x, c.y, c.cell);
        const int refused = world.applyCellChanges(one.data(), 1);
        if (!c.refusal) {
            EXPECT_EQ(refused, 0) << c.what << ": " << world.problem();
            EXPECT_EQ(world.map().at(c.x, c.y).bytes, c.cell.bytes) << c.what;
            continue;
        }
        EXPECT_EQ(refused, 1) << c.what;
        EXPECT_NE(world.problem().find(c.refusal), std::string::npos) << c.what << ": " << world.problem();
        EXPECT_TRUE(sameCells(world.map(), before)) << c.what;
    }
}

TEST(WebWorld, ABatchKeepsTheChangesThatAreAllowed) {
    // Row 10 opened from border to border: the two border cells stay solid.
    WebWorld world;
    // Records lie back to back with no header; the count is passed separately.
    std::vector<uint8_t> batch;
    for (int x = 0; x < kMapSize; ++x) {
        const auto c = change(x, 10, openCell());
        batch.insert(batch.end(), c.begin(), c.end());
    }
    EXPECT_EQ(world.applyCellChanges(batch.data(), kMapSize), 2);
    // Columns 0 and 63 are both refused, and the text still names column 0 after the whole batch.
    EXPECT_NE(world.problem().find("row 10, column 0 is on the border"), std::string::npos) << world.problem();
    for (int x = 0; x < kMapSize; ++x)
        EXPECT_EQ(world.map().at(x, 10).solid(), x == 0 || x == kMapSize - 1) << x;
    EXPECT_TRUE(world.check());
}

TEST(WebWorld, TooManyObjectsAreRefused) {
    WebWorld world;
    // Both loops test the size, so filling stops at 102, one above the limit. The casts are needed
    // because braces forbid narrowing a run-time int; the largest value, 62 * 64 + 32 = 4000,
    // fits.
    for (int x = 1; x < 63 && world.objects().size() < 102; ++x)
        for (int y = 1; y < 63 && world.objects().size() < 102; ++y)
            if (!world.map().at(x, y).solid()) world.objects().push_back(ObjectPlace{static_cast<int16_t>(x * 64 + 32), static_cast<int16_t>(y * 64 + 32)});
    ASSERT_EQ(world.objects().size(), 102u);
    EXPECT_FALSE(world.check());
    EXPECT_EQ(world.problem(), "more than 101 objects");
    EXPECT_FALSE(world.write());
    // Back to exactly 101 objects, which is still allowed, and the earlier refusal does not stick.
    world.objects().pop_back();
    EXPECT_TRUE(world.write()) << world.problem();
}

TEST(WebWorld, WhatIsWrittenReadsBackAsTheSameWorld) {
    WebWorld world;
    ASSERT_TRUE(world.read(testing::readTextFile(std::filesystem::path(CELLVIEW_TEST_SOURCE_DIR) / ".." / "worlds" /
                                                 "gallery.world")))
        << world.problem();
    const WorldMap map = world.map();
    const WorldStart start = world.start();
    const std::vector<ObjectPlace> objects = world.objects();
    ASSERT_TRUE(world.write()) << world.problem();
    const std::string text = world.text();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("cellview-world 1\n# ", 0), 0u);

    // A fresh world, so nothing left over from the first read can make the comparison pass.
    WebWorld again;
    ASSERT_TRUE(again.read(text)) << again.problem();
    EXPECT_TRUE(sameCells(again.map(), map));
    EXPECT_EQ(again.start().x, start.x);
    EXPECT_EQ(again.start().y, start.y);
    EXPECT_EQ(again.start().facing, start.facing);
    ASSERT_EQ(again.objects().size(), objects.size());
    for (size_t k = 0; k < objects.size(); ++k) EXPECT_EQ(again.objects()[k].x, objects[k].x) << k;

    // A refused text leaves the world as it was and says where it is wrong.
    EXPECT_FALSE(again.read("cellview-world 1\nstart 2 2 up\n"));
    EXPECT_EQ(again.problem(), "2: start: the facing must be east, north, west or south, not \"up\"");
    EXPECT_TRUE(sameCells(again.map(), map));
}

TEST(WebWorld, WarnsAsWorldCheckDoesWithoutNamingLines) {
    // Walls along x = 5 and y = 5 close the start into a room of its own,
    // with an object outside it.
    WebWorld world;
    const int pages[4] = {2, 2, 2, 2};
    // The loops stop short of the border, which must stay solid for check() to pass.
    for (int y = 1; y < 63; ++y)
        for (int x = 1; x < 63; ++x) {
            const bool wall = x == 5 || y == 5;
            world.map().at(x, y) = wall ? solidCell(pages) : openCell();
        }
    world.objects().push_back(ObjectPlace{10 * 64 + 32, 10 * 64 + 32});
    // Unreachable places are matter for warnings() only; the world still counts as valid.
    ASSERT_TRUE(world.check()) << world.problem();
    const std::string warnings = world.warnings();
    EXPECT_NE(warnings.find("object 0 stands in cell (10, 10), which the start cannot reach\n"), std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("that the start cannot reach"), std::string::npos) << warnings;
    // The two walls make four rooms. These openings join the start's room to the one on its right,
    // to the one below, and that one to the object's room, so every room is reachable.
    world.map().at(5, 2) = openCell();
    world.map().at(2, 5) = openCell();
    world.map().at(5, 10) = openCell();
    EXPECT_EQ(world.warnings(), "");
}

TEST(WebWorld, PagePicturesGoThroughThePalette) {
    std::vector<uint8_t> pages(10 * kPageBytes, 0);
    std::vector<uint8_t> palette(768, 0);
    pages[3 * kPageBytes + 5] = 7;  // page 3, texel (5, 0)
    // Palette entries are three bytes with components up to 63. They are stretched to the full
    // byte range: 63 becomes 255 and 32 becomes 130, where a plain shift by two would give 252 and
    // 128.
    palette[7 * 3] = 63;
    palette[7 * 3 + 2] = 32;
    const PagePictures pictures = pagePictures(pages.data(), palette.data());
    const uint8_t* texel = &pictures.rgba[(3 * kPageBytes + 5) * 4];
    EXPECT_EQ((std::array<int, 4>{texel[0], texel[1], texel[2], texel[3]}), (std::array<int, 4>{255, 0, 130, 255}));
    EXPECT_EQ(pictures.colours[3].r, 0);  // one texel of 16384 does not move the mean
    EXPECT_EQ(pictures.colours[0].r, 0);
}

}  // namespace
}  // namespace cellview
