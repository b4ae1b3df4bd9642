// Map generation with the world seed, the blocking test and the row offsets.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "world/map.h"

namespace cellview {
namespace {

// Pins down what generateMap makes from kWorldSeed, then checks cellBlocks and fillMapRowOffsets
// on hand-made input. Each map test builds its own world here from a freshly seeded generator, so
// no test depends on another. The exact rows and counts hold only while the seed and the order of
// the random draws stay the same. The cell and offset tests need no world.
WorldMap generatedWorld() {
    WorldMap map;
    RandomGenerator rng{kWorldSeed};
    generateMap(map, rng);
    return map;
}

TEST(GenerateMap, FirstRowsOfTheSeededWorld) {
    const std::array<std::string, 12> expected = {
        "XXXXXXXXXXXXXXXX", "XX.X..X...X...XX", "X.....X.........", "XX....X........X",
        "XXXXDXXX....X...", "X..X..X........X", "XX..X..X......X.", "X...........XX..",
        "X....XX.......X.", "X.....X.....X..X", "X.XX.........X..", "X...X....X...X..",
    };
    const WorldMap map = generatedWorld();
    for (int y = 0; y < 12; ++y) {
        std::string row;
        for (int x = 0; x < 16; ++x) {
            const MapCell& cell = map.at(x, y);
            // The solid test has to come first: a solid cell holds 2 in every byte, including the
            // one where a door keeps its kind. The cell at (4, 4) holds 0, 2, 2, 2, 2 and so gives
            // the D in row 4.
            row += cell.solid() ? 'X' : (cell.doorKind() != 0 ? 'D' : '.');
        }
        EXPECT_EQ(row, expected[static_cast<size_t>(y)]) << "row " << y;
    }
}

TEST(GenerateMap, CountsCellsAndTheDoor) {
    const WorldMap map = generatedWorld();
    int solid = 0;
    int doors = 0;
    for (const MapCell& cell : map.cells) {
        solid += cell.solid();
        doors += !cell.solid() && cell.doorKind() != 0;
    }
    EXPECT_EQ(solid, 1191);
    // 1191 + 2905 = 4096, the 64 x 64 cells of the map.
    EXPECT_EQ(static_cast<int>(map.cells.size()) - solid, 2905);
    EXPECT_EQ(doors, 1);
    EXPECT_EQ(map.at(2, 2).bytes, (std::array<uint8_t, 5>{0, 0, 2, 2, 2}));
    EXPECT_EQ(map.at(4, 4).bytes, (std::array<uint8_t, 5>{0, 2, 2, 2, 2}));
    for (int i = 0; i < kMapSize; ++i) {
        EXPECT_TRUE(map.at(i, 0).solid() && map.at(i, 63).solid() && map.at(0, i).solid() && map.at(63, i).solid());
    }
    for (const MapCell& cell : map.cells)
        if (cell.solid()) {
            EXPECT_EQ(cell.bytes, (std::array<uint8_t, 5>{2, 2, 2, 2, 2}));
        }
}

TEST(GenerateMap, IsTheSameOnEveryRun) {
    const WorldMap a = generatedWorld();
    const WorldMap b = generatedWorld();
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
}

MapCell door(uint8_t kind, uint8_t opening) { return MapCell{{0, kind, 0, opening, 0}}; }

TEST(CellBlocks, SolidCellsAndShutDoorsBlock) {
    // Kinds 1 and 2 stop blocking at an opening of 63, while 62 still blocks; kinds 3 and 9 block
    // even at 63. With kind 0 the opening does not count, as the row with 99 shows.
    const struct {
        MapCell cell;
        bool blocks;
    } cases[] = {
        {MapCell{{2, 2, 2, 2, 2}}, true},  {MapCell{{0, 0, 2, 2, 2}}, false}, {door(1, 63), false},
        {door(2, 63), false},              {door(1, 62), true},                {door(2, 0), true},
        {door(3, 63), true},               {door(4, 7), true},                 {door(9, 63), true},
        {MapCell{{0, 0, 99, 99, 99}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellBlocks(c.cell), c.blocks) << int(c.cell.bytes[0]) << "," << int(c.cell.bytes[1]) << ","
                                                << int(c.cell.bytes[3]);
}

TEST(MapRowOffsets, EntryIsRowTimes64) {
    MapRowOffsets offsets{};
    fillMapRowOffsets(offsets);
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[63], 63 * 64);
}

}  // namespace
}  // namespace cellview
