// World files through the real programs: the exported generated world runs
// exactly as no world file does, recordings name their world, and
// cellview-assets world check and picture tell and show what a world holds.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "common/png_io.h"
#include "host/common/session_header.h"
#include "support/test_support.h"
#include "support/test_system.h"
#include "support/world_text.h"

namespace cellview {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::readTextFile;
using testing::runCommand;
using testing::ScratchFolder;
using testing::WorldText;

const fs::path kRegression = fs::path(CELLVIEW_TEST_SOURCE_DIR) / "regression";

// A reference bound to the helper, so the tests below hand it the tool's arguments as one string,
// beginning with the words that choose the command, such as "world export".
const auto& assets = testing::runAssetsTool;

// Puts the default data folder ahead of the caller's arguments, so runs compared with each other
// draw from the same pictures and differ only in the world, the script and the outputs they name.
CommandResult replay(const std::string& arguments) {
    return runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " + testing::defaultDataFolder().string() + " " +
                      arguments);
}

void writeText(const ScratchFolder& folder, const std::string& name, const std::string& text) {
    folder.write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

// The generated world written out and read back is the generated world: every
// regression session shows the same frames and ends in the same state on it.
TEST(WorldExport, TheGeneratedWorldRunsFrameForFrameAsNoWorldFile) {
    ScratchFolder out;
    const fs::path world = out.path() / "generated.world";
    ASSERT_EQ(assets("world export " + world.string()).status, 0);
    for (const char* name : {"still", "door", "carry", "turning"}) {
        const std::string script = (kRegression / (std::string(name) + ".txt")).string();
        // The same script runs twice, once without --world and once on the exported file. The
        // outputs go to separate a and b files, so the two runs can be compared afterwards.
        const auto plain = replay("--frames " + (out.path() / "a.raw").string() + " --state " +
                                  (out.path() / "a.jsonl").string() + " " + script);
        const auto onWorld = replay("--world " + world.string() + " --frames " + (out.path() / "b.raw").string() +
                                    " --state " + (out.path() / "b.jsonl").string() + " " + script);
        ASSERT_EQ(plain.status, 0) << plain.err;
        ASSERT_EQ(onWorld.status, 0) << onWorld.err;
        // An exported world must not only run the same, it must also run without a word: a warning
        // here would mean that replay tells the file apart from the generated world.
        EXPECT_EQ(onWorld.err, "");
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both operands on a mismatch,
        // and these are raw frames. The state files below are text, where such a print helps.
        EXPECT_TRUE(readTextFile(out.path() / "a.raw") == readTextFile(out.path() / "b.raw")) << name;
        EXPECT_EQ(readTextFile(out.path() / "a.jsonl"), readTextFile(out.path() / "b.jsonl")) << name;
        // Removing the frames before the next script keeps the folder small, and a run that wrote
        // none could not pass on the frames of the script before it.
        fs::remove(out.path() / "a.raw");
        fs::remove(out.path() / "b.raw");
    }
}

TEST(WorldExport, WritesTheGeneratedDoorAndANormalisedCopyOfAnyWorld) {
    ScratchFolder out;
    const fs::path first = out.path() / "first.world";
    ASSERT_EQ(assets("world export " + first.string()).status, 0);
    const std::string text = readTextFile(first);
    // Searching backwards from position 0 can match only at position 0, so this tests that the
    // text starts with the version line and that a comment line follows it.
    EXPECT_EQ(text.rfind("cellview-world 1\n#", 0), 0u);
    // One unbroken string pins the order as well as the content: start, then the legends, then the
    // grid, with nothing between them.
    EXPECT_NE(text.find("\nstart 2 2 east\nlegend # solid 2 2 2 2\nlegend . open\nlegend D door 2 2 closing\ngrid\n"),
              std::string::npos);
    // The newline ties the match to the beginning of a grid row, so the door has to stand in
    // column 4 of that row.
    EXPECT_NE(text.find("\n####D###....#"), std::string::npos);
    // Normalising a normalised file changes nothing.
    const fs::path second = out.path() / "second.world";
    ASSERT_EQ(assets("world export --world " + first.string() + " " + second.string()).status, 0);
    EXPECT_EQ(readTextFile(second), text);

    // A world that is valid but untidy: a comment, several blanks and a tab as separators, and a
    // legend placed before the start line. Each of these must be gone or moved in the normalised
    // copy.
    WorldText loose;
    loose.head = {"cellview-world 1", "# mine", "legend R   solid 8 8 8 8", "start 10\t10 south"};
    loose.wall(20, 20, 22, 21, 'R');
    writeText(out, "loose.world", loose.text());
    const fs::path normal = out.path() / "normal.world";
    ASSERT_EQ(assets("world export --world " + (out.path() / "loose.world").string() + " " + normal.string()).status, 0);
    const std::string normalised = readTextFile(normal);
    // The start now comes before the legends, single blanks separate the words, and the legends
    // for # and . are written out although the loose head did not give them.
    EXPECT_NE(normalised.find("\nstart 10 10 south\nlegend # solid 2 2 2 2\nlegend . open\nlegend R solid 8 8 8 8\ngrid\n"),
              std::string::npos)
        << normalised;
    EXPECT_EQ(normalised.find("# mine"), std::string::npos);
}

TEST(WorldExport, ABadWorldIsRefusedAndNothingIsWritten) {
    ScratchFolder out;
    writeText(out, "bad.world", "cellview-world 1\nstart 2 2 up\n");
    const auto result = assets("world export --world " + (out.path() / "bad.world").string() + " " +
                               (out.path() / "out.world").string());
    EXPECT_EQ(result.status, kWorldRefusedStatus);
    EXPECT_EQ(result.err, (out.path() / "bad.world").string() +
                              ":2: start: the facing must be east, north, west or south, not \"up\"\n");
    EXPECT_FALSE(fs::exists(out.path() / "out.world"));
}

// A session recorded on a world names it; replaying it on another world, or
// on none, says so and runs on.
TEST(RecordedWorld, AReplayOnAnotherWorldWarns) {
    ScratchFolder out;
    const std::string mine = WorldText().text();
    WorldText otherText;
    otherText.wall(10, 10, 11, 11);
    writeText(out, "mine.world", mine);
    writeText(out, "other.world", otherText.text());
    // The digest is taken from the same data folder that replay() passes, so the data files agree
    // with the recording and any warning can only come from the world.
    RecordingHeader header{"test", digestDataFiles(testing::defaultDataFolder()), 16384};
    // The digest covers the text itself, while the name is what the warnings quote later. That is
    // why the expected messages show a bare mine.world for the recorded world but a full path for
    // the one given.
    header.world = digestWorldText("mine.world", mine);
    writeText(out, "on-mine.txt", formatRecordingHeader(header) + "@3 16 0 0 0 17\n");
    // From here the header names no world, which stands for a recording made on the generated one.
    // The first script was already formatted, so it keeps its world.
    header.world.reset();
    writeText(out, "on-generated.txt", formatRecordingHeader(header) + "@3 16 0 0 0 17\n");
    // A script without any header says nothing about where it was recorded, so replaying it on a
    // world file has nothing to contradict and must stay silent.
    writeText(out, "plain.txt", "@3 16 0 0 0 17\n");
    const std::string w = (out.path() / "mine.world").string(), o = (out.path() / "other.world").string();
    const auto script = [&](const char* name) { return (out.path() / name).string(); };
    struct Case {
        std::string arguments;
        std::string warning;
    };
    // The cases pair the three scripts with the worlds they can meet: the matching world, a
    // different one, or none. An empty warning means that nothing at all may be written.
    const Case cases[] = {
        {"--world " + w + " " + script("on-mine.txt"), ""},
        {"--world " + o + " " + script("on-mine.txt"),
         "cellview-replay: warning: " + o + " differs from the world file the script was recorded on (mine.world)\n"},
        {script("on-mine.txt"),
         "cellview-replay: warning: the script was recorded on the world file mine.world, not the generated world\n"},
        {"--world " + w + " " + script("on-generated.txt"),
         "cellview-replay: warning: " + w + " is not the generated world the script was recorded on\n"},
        {script("on-generated.txt"), ""},
        {"--world " + w + " " + script("plain.txt"), ""},
    };
    for (const Case& c : cases) {
        const auto result = replay(c.arguments);
        // The status is 0 in the mismatched cases too: a wrong world is reported, but does not
        // stop the replay.
        EXPECT_EQ(result.status, 0) << c.arguments;
        EXPECT_EQ(result.err, c.warning) << c.arguments;
    }
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores. The edit changes a fresh small room, and the warnings
// are listed in printed order without their "warning: " prefix.
struct CheckCase {
    const char* name;
    std::function<void(WorldText&)> edit;
    std::vector<std::string> warnings;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print a
// parameter. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class WorldCheck : public ::testing::TestWithParam<CheckCase> {};

// A room of 5 x 3 open cells at (1..5, 1..3), closed all round, with the
// start in it; each case edits it. The objects left to chance all stand in
// the few open cells, so about a third of them in a room of 9 cells more.
WorldText smallRoom() {
    WorldText w;
    // The order matters: this call fills the inside of the map with wall, and the next one cuts
    // the room out of it. The other way round the room would be filled again.
    w.wall(1, 1, 62, 62);
    w.wall(1, 1, 5, 3, '.');
    return w;
}

TEST_P(WorldCheck, WarnsOfWhatIsProbablyNotMeant) {
    WorldText w = smallRoom();
    GetParam().edit(w);
    ScratchFolder out;
    writeText(out, "w.world", w.text());
    const std::string file = (out.path() / "w.world").string();
    const auto result = assets("world check " + file);
    // Warnings do not make a world unusable, so the status stays 0 in every case, including those
    // that expect some.
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> warnings;
    std::istringstream lines(result.out);
    // Keeps only the lines that begin with the prefix and cuts off its 9 characters. Comparing the
    // whole list then catches surplus and reordered warnings as well as absent ones.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("warning: ", 0) == 0) warnings.push_back(line.substr(9));
    EXPECT_EQ(warnings, GetParam().warnings) << result.out;
    // The summary repeats the count and uses the singular for exactly one, so a clean room has to
    // read "0 warnings".
    const size_t n = GetParam().warnings.size();
    EXPECT_NE(result.out.find(file + ": usable (" + std::to_string(n) + (n == 1 ? " warning)" : " warnings)")),
              std::string::npos)
        << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, WorldCheck,
    ::testing::Values(
        CheckCase{"ACleanRoom", [](WorldText&) {}, {}},
        CheckCase{"ADoorIntoTheNextRoom",
                  [](WorldText& w) {
                      w.head.push_back("legend D door 1");
                      // The second room covers x 7 to 9 and y 1 to 3. Column 6 is the wall between
                      // the rooms, and the door at (6, 2) is the one gap in it. Kind 1 is passed
                      // along x, which leads from (5, 2) to (7, 2), so nothing is cut off.
                      w.wall(7, 1, 9, 3, '.');
                      w.set(6, 2, 'D');
                  },
                  {}},
        CheckCase{"ADoorTurnedAcrossItsCorridor",
                  [](WorldText& w) {
                      // The same layout with kind 2, which is passed along y. Above and below the
                      // door, (6, 1) and (6, 3) are wall, so the door leads nowhere and the 3 x 3
                      // = 9 cells behind it are cut off. The 30 objects counted there depend on
                      // the random placing giving the same result in each run.
                      w.head.push_back("legend D door 2");
                      w.wall(7, 1, 9, 3, '.');
                      w.set(6, 2, 'D');
                  },
                  {"door (6, 2): its way through runs along y, and is walled off on both sides (kind 1 is passed "
                   "along x)",
                   "a region of 9 open cells around (7, 1) that the start cannot reach, holding 30 objects"}},
        CheckCase{"ARattlingDoorClosesARoom",
                  [](WorldText& w) {
                      // A door of kind 3 gets no warning of its own, but it does not count as a
                      // way through either, so the room behind it is reported as out of reach.
                      w.head.push_back("legend D door 3");
                      w.wall(7, 1, 9, 3, '.');
                      w.set(6, 2, 'D');
                      w.tail = {"object 544 160"};
                  },
                  {"object 0 (line 68) stands in cell (8, 2), which the start cannot reach",
                   "a region of 9 open cells around (7, 1) that the start cannot reach, holding 30 objects"}},
        CheckCase{"ADoorStuckHalfOpen",
                  [](WorldText& w) {
                      // Opening 30 lies between shut (0) and fully open (63), and with no motion
                      // word the door is at rest. It would otherwise join the rooms as in the case
                      // with kind 1, so the unreachable region follows from the opening alone.
                      w.head.push_back("legend D door 1 30");
                      w.wall(7, 1, 9, 3, '.');
                      w.set(6, 2, 'D');
                  },
                  {"door (6, 2): at rest at opening 30, so no press can move it (only a shut or a fully open door "
                   "moves)",
                   "a region of 9 open cells around (7, 1) that the start cannot reach, holding 30 objects"}},
        CheckCase{"AnOpenDoorLetsOneInFromTheSide",
                  [](WorldText& w) {
                      // Fully open at the start, it can be walked into from its side.
                      w.head.push_back("legend D door 1 63");
                      // The door lies directly below the room, under (3, 3). Kind 1 is passed
                      // along x, so the room touches its side and not its way through.
                      w.wall(3, 4, 3, 4, 'D');
                      // This cell and the one at (4, 4) are the two ends of the door's way. Both
                      // also border the room from below, so they are within reach without the
                      // door.
                      w.wall(2, 4, 2, 4, '.');
                      w.wall(4, 4, 4, 4, '.');
                  },
                  {}}),
    [](const ::testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });

TEST(WorldCheckTool, TellsWhatTheWorldHolds) {
    WorldText w = smallRoom();
    w.head.insert(w.head.end(), {"start 3 2 west", "legend R solid 8 2 9 5", "legend D door 4 0 closing"});
    w.set(3, 4, 'R');
    w.set(2, 4, '.');  // shows R's west face
    // The door stands between the room's cell (5, 3) and the cell opened below it at (5, 5), which
    // gives it the way along y that the report must name.
    w.set(5, 4, 'D');
    w.wall(5, 5, 5, 5, '.');
    w.tail = {"object 160 96"};
    ScratchFolder out;
    writeText(out, "w.world", w.text());
    const auto result = assets("world check " + (out.path() / "w.world").string());
    ASSERT_EQ(result.status, 0);
    for (const char* line : {"doors by kind: kind 4: 1\n", "  door (5, 4): kind 4, opening 0, closing, passed along y\n",
                             "  north faces: page 2 (", " page 8 (1)", "objects: 1 listed, 100 placed at random open cells\n",
                             "start: cell (3, 2), facing west\n"})
        EXPECT_NE(result.out.find(line), std::string::npos) << line << " in\n" << result.out;
    // A path that names no file ends as a usage error, unlike the malformed world in the export
    // test, which was read and then refused.
    const auto bad = assets("world check " + (out.path() / "none.world").string());
    EXPECT_EQ(bad.status, testing::kUsageError);
}

TEST(WorldPicture, DrawsTheWorldFromAbove) {
    WorldText w = smallRoom();
    w.head.insert(w.head.end(), {"start 3 2 south", "legend R solid 8 8 8 8"});
    w.set(4, 4, 'R');
    ScratchFolder out;
    writeText(out, "w.world", w.text());
    // Two state lines at the middle of cells (1, 1) and (5, 1), half a cell being 2048. At 12
    // pixels a cell the line between them runs along pixel row 1 * 12 + 6 = 18, from x 18 to x 66.
    writeText(out, "route.jsonl", "{\"frame\":0,\"cellX\":1,\"cellY\":1,\"posX\":2048,\"posY\":2048}\n"
                                  "{\"frame\":1,\"cellX\":5,\"cellY\":1,\"posX\":2048,\"posY\":2048}\n");
    const fs::path png = out.path() / "w.png";
    const auto result = assets("world picture --world " + (out.path() / "w.world").string() + " --route " +
                               (out.path() / "route.jsonl").string() + " " + png.string());
    ASSERT_EQ(result.status, 0) << result.err;
    DecodedPng image;
    std::string error;
    ASSERT_TRUE(readPng(png, image, error)) << error;
    // The map is 64 cells a side at 12 pixels a cell, so 768. These are assertions because the
    // lookup below relies on that width to find its bytes.
    ASSERT_EQ(image.width, 64 * 12);
    ASSERT_EQ(image.height, 64 * 12);
    // Each pixel takes four bytes, row after row. The fourth is left out of the comparison.
    const auto pixel = [&](int x, int y) {
        const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * 768 + static_cast<size_t>(x)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The block's cell (4, 4) begins at pixel (48, 48), so this is pixel (54, 49): halfway along
    // its top edge and one row inside it.
    const auto red = pixel(4 * 12 + 6, 4 * 12 + 1);  // the red block's north face, seen from the room
    // A margin between red and blue is asked for instead of an exact colour, so the test does not
    // depend on the precise shade of the texture.
    EXPECT_GT(red[0], red[2] + 40);
    EXPECT_EQ(pixel(3 * 12 + 5, 2 * 12 + 9), (std::array<int, 3>{255, 255, 255}));  // the start arrow, pointing south
    // The arrow points down, so the top edge of its cell must look like bare floor. The sample of
    // floor comes from the corner of cell (3, 1), clear of the route through that cell's middle.
    EXPECT_EQ(pixel(3 * 12 + 6, 2 * 12), pixel(3 * 12 + 1, 1 * 12 + 1));          // its back is floor
    // Pixel (36, 18) lies between the two recorded positions, so it has the route's colour only if
    // they are joined by a line and not just marked.
    EXPECT_EQ(pixel(3 * 12, 1 * 12 + 6), (std::array<int, 3>{60, 220, 255}));          // the route along row 1

    const auto noRoute = assets("world picture --route " + (out.path() / "none.jsonl").string() + " " +
                                (out.path() / "x.png").string());
    EXPECT_EQ(noRoute.status, 1);
    EXPECT_FALSE(fs::exists(out.path() / "x.png"));

    // An endless route is read no further than a state line could be long.
    if (const auto missing = testing::makeSymlink("/dev/zero", out.path() / "endless.jsonl"))
        GTEST_SKIP() << "the endless route: " << *missing;
    // The link leads to zeros without end and without a line break, so a reader waiting for the
    // end of the line would never return. The run has to give up by itself, name the file and
    // leave no picture.
    const auto endless = assets("world picture --route " + (out.path() / "endless.jsonl").string() + " " +
                                (out.path() / "x.png").string());
    EXPECT_EQ(endless.status, 1);
    EXPECT_EQ(endless.err, "cellview-assets: " + (out.path() / "endless.jsonl").string() +
                               ": a line longer than any state line; not a route\n");
    EXPECT_FALSE(fs::exists(out.path() / "x.png"));
}

}  // namespace
}  // namespace cellview
