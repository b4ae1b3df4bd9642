// World files: what each legend means as cell bytes, the forms other editors
// write, the normalised text, and start-up on a world.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

#include "support/test_support.h"
#include "support/world_text.h"
#include "world/world_start.h"

namespace cellview {
namespace {

using testing::parsedWorld;
using testing::WorldText;

WorldMap generatedMap() {
    WorldMap map;
    RandomGenerator rng{kWorldSeed};
    generateMap(map, rng);
    return map;
}

struct LegendCase {
    const char* legend;
    std::array<uint8_t, 5> bytes;
};

class LegendMeaning : public ::testing::TestWithParam<LegendCase> {};

TEST_P(LegendMeaning, GivesTheCellBytes) {
    WorldText w;
    w.head.push_back(std::string("legend X ") + GetParam().legend);
    w.set(5, 5, 'X');
    const WorldFile world = parsedWorld(w.text());
    EXPECT_EQ(world.cells().at(5, 5).bytes, GetParam().bytes);
    EXPECT_EQ(describeCell(world.cells().at(5, 5)), std::string(GetParam().legend));
}

INSTANTIATE_TEST_SUITE_P(Legends, LegendMeaning,
                         ::testing::Values(LegendCase{"solid 2 2 2 2", {2, 2, 2, 2, 2}},
                                           LegendCase{"solid 1 0 9 5", {1, 0, 9, 5, 2}},
                                           LegendCase{"open", {0, 0, 2, 2, 2}},
                                           LegendCase{"door 1", {0, 1, 2, 0, 0}},
                                           LegendCase{"door 2 2 closing", {0, 2, 2, 2, 2}},
                                           LegendCase{"door 2 63", {0, 2, 2, 63, 0}},
                                           LegendCase{"door 3 7 opening", {0, 3, 2, 7, 1}},
                                           LegendCase{"door 4 0 closing", {0, 4, 2, 0, 2}}));

TEST(WorldFile, TheExportedGeneratedWorldReadsBackAsTheGeneratedCells) {
    const WorldMap generated = generatedMap();
    const std::optional<WorldFile> world = worldFromCells(generated, WorldStart{}, {});
    ASSERT_TRUE(world);
    const std::string text = formatWorldFile(*world, "a comment\n\nover lines");
    EXPECT_NE(text.find("\nlegend D door 2 2 closing\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n# a comment\n#\n# over lines\n"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("cellview-world 1\n", 0), 0u);
    const WorldFile back = parsedWorld(text);
    EXPECT_EQ(std::memcmp(back.cells().cells.data(), generated.cells.data(), sizeof(WorldMap)), 0);
    EXPECT_EQ(formatWorldFile(back, "a comment\n\nover lines"), text);
}

// CRLF line ends, no last line end, tabs and runs of spaces, comments,
// legends after the grid, leading zeros and trailing blanks on rows are how
// people and other programs write; they mean what the plain form means.
TEST(WorldFile, OtherWritersFormsReadAsThePlainForm) {
    WorldText plain;
    plain.head.push_back("start 3 4 north");
    plain.head.push_back("legend R solid 8 8 5 9");
    plain.wall(10, 10, 12, 10, 'R');
    plain.tail.push_back("object 200 300");
    const std::string expected = formatWorldFile(parsedWorld(plain.text()));

    WorldText loose = plain;
    loose.head = {"  # made elsewhere", "cellview-world\t01", "", "\tstart  03 4\tnorth  "};
    loose.tail = {"# after the grid", "object 0200 300", "legend   R  solid 8 8 5 9"};
    for (std::string& row : loose.rows) row += " \t";
    std::string crlf;
    for (char c : loose.text()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    crlf.resize(crlf.size() - 2);
    EXPECT_EQ(formatWorldFile(parsedWorld(crlf)), expected);
}

TEST(WorldFile, RowsAfterGridAreRowsEvenWhenTheyLookLikeComments) {
    WorldText w;
    w.head.push_back("legend # solid 3 3 3 3");
    w.rows[0] = std::string(kMapSize, '#');  // a row of '#' is a row, not a comment
    const WorldFile world = parsedWorld(w.text());
    EXPECT_EQ(world.cells().at(7, 0).bytes[0], 3);
}

TEST(WorldFile, CellsTheFormatCannotStateAreNotWritten) {
    WorldMap map = generatedMap();
    map.at(10, 10).bytes = {12, 2, 2, 2, 2};  // a page past 9
    EXPECT_FALSE(worldFromCells(map, WorldStart{}, {}));
    map.at(10, 10).bytes = {0, 5, 2, 0, 0};  // a door of no kind
    EXPECT_FALSE(worldFromCells(map, WorldStart{}, {}));
}

testing::HeadlessRun startedOn(const std::string& worldText) {
    HeadlessRig::Settings settings = testing::HeadlessRun::defaultSettings();
    settings.options.world = std::make_shared<WorldFile>(parsedWorld(worldText));
    return testing::HeadlessRun("0 0 0 0\n", settings);
}

struct FacingCase {
    const char* facing;
    double angle;
};

class StartFacing : public ::testing::TestWithParam<FacingCase> {};

TEST_P(StartFacing, SetsTheViewAndTheCompassBehindIt) {
    WorldText w;
    w.head.push_back(std::string("start 30 40 ") + GetParam().facing);
    testing::HeadlessRun run = startedOn(w.text());
    ASSERT_TRUE(run.engine().start());
    const PlayerState& p = run.engine().state().player;
    EXPECT_EQ(p.cellX, 30);
    EXPECT_EQ(p.cellY, 40);
    EXPECT_EQ(p.posX, 1024);
    EXPECT_EQ(p.posY, 1024);
    EXPECT_EQ(p.viewAngle, GetParam().angle);
    EXPECT_EQ(p.compassTarget, std::numbers::pi + GetParam().angle);
    EXPECT_EQ(p.compassAngle, std::numbers::pi + GetParam().angle);
    EXPECT_EQ(p.compassSpin, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Facings, StartFacing,
                         ::testing::Values(FacingCase{"east", 0.0}, FacingCase{"north", std::numbers::pi / 2},
                                           FacingCase{"west", std::numbers::pi},
                                           FacingCase{"south", 3 * std::numbers::pi / 2}),
                         [](const auto& p) { return std::string(p.param.facing); });

// Listed objects take no draws, so on the generated grid the objects left to
// chance are the generated world's first ones, moved up by the listed count.
TEST(WorldStartUp, ListedObjectsStandWhereListedAndTheRestFollowTheGenerator) {
    std::optional<WorldFile> world = worldFromCells(generatedMap(), WorldStart{}, {{150, 170}, {2592, 3169}});
    ASSERT_TRUE(world);
    testing::HeadlessRun run = startedOn(formatWorldFile(*world));
    ASSERT_TRUE(run.engine().start());
    const ObjectTable& objects = run.engine().state().objects;
    const WorldLayout generated = layOutWorld(nullptr);
    EXPECT_EQ(objects[0].x, 150);
    EXPECT_EQ(objects[0].y, 170);
    EXPECT_EQ(objects[1].y, 3169);
    for (int k = 0; k + 2 < kObjectCount; ++k) {
        EXPECT_EQ(objects[static_cast<size_t>(k + 2)].x, generated.objects[static_cast<size_t>(k)].x) << k;
        EXPECT_EQ(objects[static_cast<size_t>(k + 2)].y, generated.objects[static_cast<size_t>(k)].y) << k;
        EXPECT_EQ(objects[static_cast<size_t>(k + 2)].state, ObjectState::InWorld);
    }
    EXPECT_EQ(std::memcmp(run.engine().state().map.cells.data(), layOutWorld(&*world).map.cells.data(),
                          sizeof(WorldMap)),
              0);
}

TEST(WorldStartUp, AWorldWithOneOpenCellPutsEveryObjectThere) {
    WorldText w;
    w.wall(1, 1, 62, 62);
    w.set(20, 30, '.');
    w.head.push_back("start 20 30");
    testing::HeadlessRun run = startedOn(w.text());
    ASSERT_TRUE(run.engine().start());
    for (const WorldObject& o : run.engine().state().objects) {
        EXPECT_EQ(o.x, 20 * 64 + 32);
        EXPECT_EQ(o.y, 30 * 64 + 32);
    }
    run.runToEnd();
    EXPECT_EQ(run.engine().exitStatus(), 0);
}

// Start-up relies on the border and the start; a world that breaks them is
// refused before anything else happens, however the host came by it.
TEST(WorldStartUp, AWorldThatFailsItsChecksIsRefusedBeforeAnything) {
    WorldFile broken = parsedWorld(WorldText().text());
    broken.grid[5] = '.';  // a gap in the border
    HeadlessRig::Settings settings = testing::HeadlessRun::defaultSettings();
    settings.options.world = std::make_shared<WorldFile>(broken);
    testing::HeadlessRun run("0 0 0 0\n", settings);
    run.keepFrames = true;
    EXPECT_FALSE(run.engine().start());
    EXPECT_EQ(run.engine().exitStatus(), kWorldRefusedStatus);
    EXPECT_EQ(run.engine().phase(), RunPhase::Ended);
    EXPECT_TRUE(run.frames.empty());

    // Every character a program may put in a world can also be written out.
    WorldFile unprintable = parsedWorld(WorldText().text());
    unprintable.legend.push_back(LegendEntry{'\x01', MapCell{{0, 0, 2, 2, 2}}, 0});
    unprintable.grid[70] = '\x01';
    ASSERT_TRUE(checkWorld(unprintable));
    EXPECT_EQ(checkWorld(unprintable)->message, "legend: byte 1 is not a grid character");
}

}  // namespace
}  // namespace cellview
