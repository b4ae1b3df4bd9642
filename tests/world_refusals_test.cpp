// cellview-replay given world files it must refuse: one line "FILE:LINE:
// what is wrong" on standard error, status 65, no output made, and the data
// folder never read (it is empty here, so reading it would end otherwise).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/world_text.h"

namespace cellview {
namespace {

using testing::runCommand;
using testing::ScratchFolder;
using testing::WorldText;

std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct BadWorld {
    const char* name;
    std::function<WorldText()> make;  // the file is make().text() unless `text` is set
    int line;
    std::string message;
    std::string text = {};
};

void PrintTo(const BadWorld& c, std::ostream* os) { *os << c.name; }

WorldText with(std::vector<std::string> head, std::vector<std::string> tail = {}) {
    WorldText w;
    for (std::string& line : head) w.head.push_back(std::move(line));
    w.tail = std::move(tail);
    return w;
}

WorldText edited(const std::function<void(WorldText&)>& edit) {
    WorldText w;
    edit(w);
    return w;
}

class BadWorlds : public ::testing::TestWithParam<BadWorld> {};

TEST_P(BadWorlds, AreRefusedWithTheirLineAndNothingRuns) {
    const BadWorld& c = GetParam();
    ScratchFolder out;
    ScratchFolder data;
    const std::string text = c.text.empty() ? c.make().text() : c.text;
    out.write("w.world", std::vector<uint8_t>(text.begin(), text.end()));
    const std::string world = (out.path() / "w.world").string();
    const auto result = runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " + data.path().string() +
                                   " --world " + world + " --state " + (out.path() / "state.jsonl").string() +
                                   " --frames " + (out.path() / "frames.raw").string() + " --png " +
                                   (out.path() / "png").string() + " </dev/null");
    EXPECT_EQ(result.status, kWorldRefusedStatus);
    EXPECT_EQ(result.err, world + ":" + std::to_string(c.line) + ": " + c.message + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(entries(out.path()), std::vector<std::string>{"w.world"});
    EXPECT_TRUE(entries(data.path()).empty());
}

const std::string kRows = WorldText().text().substr(WorldText().text().find("grid\n"));

INSTANTIATE_TEST_SUITE_P(
    WorldFiles, BadWorlds,
    ::testing::Values(
        BadWorld{"Empty", nullptr, 1,
                 "not a world file: it holds no statement, and the first must be \"cellview-world 1\"", "\n# only\n"},
        BadWorld{"NoFormatLine", nullptr, 1, "not a world file: the first statement must be \"cellview-world 1\"",
                 kRows},
        BadWorld{"OtherVersion", nullptr, 2, "format version 2 is not known; this program reads version 1",
                 "# new\ncellview-world 2\n" + kRows},
        BadWorld{"FormatLineTwice", [] { return with({"cellview-world 1"}); }, 2,
                 "\"cellview-world\" may only be the first statement"},
        BadWorld{"UnknownStatement", [] { return with({"wall 3 4"}); }, 2, "unknown statement \"wall\""},
        BadWorld{"Misspelt", [] { return with({"Start 2 2"}); }, 2, "unknown statement \"Start\""},
        BadWorld{"TooFewWords", [] { return with({"start 2"}); }, 2,
                 "too few words; the statement is: start X Y [east|north|west|south]"},
        BadWorld{"TooManyWords", [] { return with({"start 2 2 east now"}); }, 2,
                 "too many words; the statement is: start X Y [east|north|west|south]"},
        BadWorld{"GridWithWords", [] { return with({}, {}); }, 2, "too many words; the statement is: grid",
                 "cellview-world 1\ngrid 64\n" + kRows.substr(5)},
        BadWorld{"StartOutOfRange", [] { return with({"start 64 2"}); }, 2,
                 "start: X must be a number 0 to 63, not \"64\""},
        BadWorld{"SignedNumber", [] { return with({"start +2 2"}); }, 2, "start: X must be a number 0 to 63, not \"+2\""},
        BadWorld{"NegativeNumber", [] { return with({"start 2 -1"}); }, 2, "start: Y must be a number 0 to 63, not \"-1\""},
        BadWorld{"HugeNumber", [] { return with({"object 99999999999999999999 3"}); }, 2,
                 "object: X must be a number 0 to 4095, not \"99999999999999999999\""},
        BadWorld{"BadFacing", [] { return with({"start 2 2 up"}); }, 2,
                 "start: the facing must be east, north, west or south, not \"up\""},
        BadWorld{"StartTwice", [] { return with({"start 2 2", "start 3 3"}); }, 3,
                 "a second start (the first is at line 2)"},
        BadWorld{"WestPageZero", [] { return with({"legend X solid 0 2 2 2"}); }, 2,
                 "legend: the -x face's page W must be a number 1 to 9, not \"0\""},
        BadWorld{"PagePastNine", [] { return with({"legend X solid 2 2 2 10"}); }, 2,
                 "legend: the +y face's page S must be a number 0 to 9, not \"10\""},
        BadWorld{"DoorKindFive", [] { return with({"legend X door 5"}); }, 2,
                 "legend: the door's KIND must be a number 1 to 4, not \"5\""},
        BadWorld{"RattlingDoorPastSeven", [] { return with({"legend X door 3 8"}); }, 2,
                 "legend: this door's OPENING must be a number 0 to 7, not \"8\""},
        BadWorld{"DoorPastFullyOpen", [] { return with({"legend X door 1 64"}); }, 2,
                 "legend: this door's OPENING must be a number 0 to 63, not \"64\""},
        BadWorld{"BadDoorState", [] { return with({"legend X door 1 0 shut"}); }, 2,
                 "legend: the door's STATE must be idle, opening or closing, not \"shut\""},
        BadWorld{"OpenWithPages", [] { return with({"legend X open 2"}); }, 2,
                 "too many words; the statement is: legend C open"},
        BadWorld{"UnknownCellKind", [] { return with({"legend X wall"}); }, 2,
                 "legend: \"wall\" is not solid, open or door"},
        BadWorld{"LegendTwice", [] { return with({"legend X open"}, {"legend X solid 3 3 3 3"}); }, 68,
                 "legend: 'X' is defined twice (first at line 2)"},
        BadWorld{"LegendOfASpace", [] { return with({"legend  open"}); }, 2,
                 "legend: the grid character is missing (a space cannot be one)"},
        BadWorld{"LegendOfTwoCharacters", [] { return with({"legend ab open"}); }, 2,
                 "legend: the grid character must be one character, not \"ab\""},
        BadWorld{"NotPlainText", [] { return with({std::string("start 2 2\x01")}); }, 2,
                 "not plain ASCII text: byte 0x01 at column 10"},
        BadWorld{"NoGrid", nullptr, 2, "the file has no grid", "cellview-world 1\nstart 2 2\n"},
        BadWorld{"SecondGrid", [] { return with({}, {"grid"}); }, 67, "a second grid (the first is at line 2)"},
        BadWorld{"FewerRows", nullptr, 2, "the grid has 40 rows, not 64",
                 "cellview-world 1\n" + kRows.substr(0, 5 + 65 * 40)},
        BadWorld{"ShortRow", [] { return edited([](WorldText& w) { w.rows[5].pop_back(); }); }, 8,
                 "row 5 has 63 characters, not 64"},
        BadWorld{"LongRow", [] { return edited([](WorldText& w) { w.rows[63] += "#"; }); }, 66,
                 "row 63 has 65 characters, not 64"},
        BadWorld{"TextAfterARow", [] { return edited([](WorldText& w) { w.rows[2] += " # note"; }); }, 5,
                 "row 2 has 71 characters, not 64"},
        BadWorld{"SpaceInARow", [] { return edited([](WorldText& w) { w.set(7, 3, ' '); }); }, 6,
                 "row 3, column 7: a space is not a grid character"},
        BadWorld{"NoLegend", [] { return edited([](WorldText& w) { w.set(9, 4, 'Q'); }); }, 7,
                 "row 4, column 9: 'Q' has no legend"},
        BadWorld{"OpenBorderWest", [] { return edited([](WorldText& w) { w.set(0, 30, '.'); }); }, 33,
                 "row 30, column 0 is on the border, which must be solid, but '.' is not"},
        BadWorld{"DoorInTheEastBorder",
                 [] { return edited([](WorldText& w) { w.head.push_back("legend D door 1"); w.set(63, 9, 'D'); }); },
                 13, "row 9, column 63 is on the border, which must be solid, but 'D' is not"},
        BadWorld{"OpenBorderNorth", [] { return edited([](WorldText& w) { w.set(20, 0, '.'); }); }, 3,
                 "row 0, column 20 is on the border, which must be solid, but '.' is not"},
        BadWorld{"OpenBorderSouth", [] { return edited([](WorldText& w) { w.set(62, 63, '.'); }); }, 66,
                 "row 63, column 62 is on the border, which must be solid, but '.' is not"},
        BadWorld{"StartInABlock", [] { return edited([](WorldText& w) { w.head.push_back("start 5 6"); w.set(5, 6, '#'); }); },
                 2, "start: cell (5, 6) is solid; the player starts in an open cell without a door"},
        BadWorld{"StartInADoor",
                 [] {
                     return edited([](WorldText& w) {
                         w.head.push_back("start 5 6 west");
                         w.head.push_back("legend D door 2");
                         w.set(5, 6, 'D');
                     });
                 },
                 2, "start: cell (5, 6) holds a door; the player starts in an open cell without a door"},
        BadWorld{"DefaultStartInABlock", [] { return edited([](WorldText& w) { w.set(2, 2, '#'); }); }, 5,
                 "the default start cell (2, 2) is solid; the player starts in an open cell without a door"},
        BadWorld{"ObjectInABlock", [] { return edited([](WorldText& w) { w.set(3, 1, '#'); w.tail = {"object 200 100"}; }); },
                 67, "object: cell (3, 1) is solid; objects stand in open cells"},
        BadWorld{"ObjectInTheBorder", [] { return with({}, {"object 4095 10"}); }, 67,
                 "object: cell (63, 0) is solid; objects stand in open cells"},
        BadWorld{"ObjectTooFewWords", [] { return with({}, {"object 10"}); }, 67,
                 "too few words; the statement is: object X Y"},
        BadWorld{"MoreThan101Objects",
                 [] { return with({}, std::vector<std::string>(102, "object 100 100")); }, 168,
                 "more than 101 objects"}),
    [](const ::testing::TestParamInfo<BadWorld>& row) { return std::string(row.param.name); });

// A world file that cannot be read is a bad command line. One far longer
// than any world (sparse, so it costs no disk) or an endless one is read no
// further than the limit.
TEST(BadWorldFiles, AnUnreadableHugeOrEndlessWorldFileIsABadCommandLine) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::string why;
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&) {}, "No such file or directory"},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         "is a folder, not a file"},
        {"endless", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "longer than 4 MiB"},
        {"sparse", [](const std::filesystem::path& p) {
             std::ofstream(p).put('c');
             std::filesystem::resize_file(p, uintmax_t{6} << 30);
         },
         "longer than 4 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder out;
        const std::filesystem::path world = out.path() / "w.world";
        c.make(world);
        const auto before = entries(out.path());
        const auto result = runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --world " + world.string() +
                                       " --state " + (out.path() / "s.jsonl").string() + " </dev/null");
        EXPECT_EQ(result.status, testing::kUsageError);
        EXPECT_EQ(result.err, "cellview-replay: cannot read the world file " + world.string() + " (" + c.why + ")\n");
        EXPECT_EQ(entries(out.path()), before);
    }
}

TEST(BadWorldFiles, ExactlyOneHundredAndOneObjectsAreFine) {
    ScratchFolder out;
    const std::string text = with({}, std::vector<std::string>(101, "object 100 100")).text();
    out.write("w.world", std::vector<uint8_t>(text.begin(), text.end()));
    const auto result = runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " +
                                   testing::defaultDataFolder().string() + " --world " +
                                   (out.path() / "w.world").string() + " </dev/null");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace cellview
