// Regression replays on the default data: the hashes of every frame and
// every state line of a few scripted sessions, so any change that alters a
// pixel or a state value shows. The SHA-256 of the data files they were
// recorded on is kept beside them (data-files.txt), so a change of the
// default art fails as such and not as a change of the engine. Set
// CELLVIEW_UPDATE_GOLDEN=1 to record new hashes and digests after a change
// that is meant to alter them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>

#include "driver/state_report.h"
#include "host/common/sha256.h"
#include "support/test_support.h"

namespace cellview {
namespace {

const std::filesystem::path kFolder = std::filesystem::path(CELLVIEW_TEST_SOURCE_DIR) / "regression";
const std::filesystem::path kGallery = std::filesystem::path(CELLVIEW_TEST_SOURCE_DIR) / ".." / "worlds" / "gallery.world";

// Sessions named gallery-... run on the gallery world, the others on the generated one.
HeadlessRig::Settings settingsFor(const std::string& name) {
    HeadlessRig::Settings settings = testing::HeadlessRun::defaultSettings();
    if (name.rfind("gallery-", 0) == 0) {
        auto world = std::make_shared<WorldFile>();
        const auto error = parseWorldFile(testing::readTextFile(kGallery), *world);
        EXPECT_FALSE(error) << "gallery.world:" << error->lineNumber << ": " << error->message;
        settings.options.world = world;
    }
    return settings;
}

struct Digest {
    uint64_t frames = kFnvOffset;
    uint64_t states = kFnvOffset;
    int64_t count = 0;
    std::string lastState;
};

Digest replay(const std::string& name, DrawingPath path = DrawingPath::Fast) {
    HeadlessRig::Settings settings = settingsFor(name);
    settings.options.drawingPath = path;
    testing::HeadlessRun run(testing::readTextFile(kFolder / (name + ".txt")), settings);
    Digest d;
    run.rig.display.onFrame([&](const VideoMemory& screen, const ColourTable&) {
        d.frames = fnv1a(screen.data(), screen.size(), d.frames);
    });
    EXPECT_TRUE(run.engine().start());
    while (run.engine().phase() == RunPhase::Running) {
        run.engine().runFrame();
        d.lastState = stateLine(run.engine().state(), d.count++);
        d.states = fnv1a(d.lastState.data(), d.lastState.size(), d.states);
    }
    return d;
}

// The data files the hashes were recorded on: file name and SHA-256.
using DataPins = std::map<std::string, std::string>;

DataPins pinnedData() {
    DataPins pins;
    std::istringstream in(testing::readTextFile(kFolder / "data-files.txt"));
    std::string name, digest;
    while (in >> name >> digest) pins[name] = digest;
    return pins;
}

// Where a pinned file is: the gallery world in the worlds folder, the data
// files in the default data folder.
std::filesystem::path pinnedFilePath(const std::string& name) {
    if (name == kGallery.filename().string()) return kGallery;
    return testing::defaultDataFolder() / name;
}

// The pinned files as they are now.
DataPins currentData(const DataPins& pinned) {
    DataPins now;
    // Pinned whole: a byte added at the end is a change too.
    constexpr uint64_t kWholeFile = std::numeric_limits<uint64_t>::max();
    for (const auto& [name, digest] : pinned)
        now[name] = sha256HexOfFile(pinnedFilePath(name), kWholeFile).value_or("unreadable");
    return now;
}

// One line per pinned file that is not the one the hashes were recorded on;
// empty when all are.
std::string dataChanges() {
    const DataPins pinned = pinnedData();
    const DataPins now = currentData(pinned);
    std::string changes;
    for (const auto& [name, digest] : pinned) {
        if (now.at(name) == digest) continue;
        changes += "\n  " + name + " is " + now.at(name) + ", recorded on " + digest;
    }
    return changes;
}

// The pinned files' digests as they are now; the three data files and the
// gallery world always.
void recordData() {
    DataPins pins = pinnedData();
    for (const char* name : {kTexturePagesFile, kPaletteFile, kBackgroundFile}) pins.try_emplace(name);
    pins.try_emplace(kGallery.filename().string());
    const DataPins now = currentData(pins);
    std::ofstream out(kFolder / "data-files.txt", std::ios::trunc);
    for (const auto& [name, digest] : now) out << name << ' ' << digest << '\n';
}

std::map<std::string, std::pair<uint64_t, uint64_t>> recorded() {
    std::map<std::string, std::pair<uint64_t, uint64_t>> table;
    std::istringstream in(testing::readTextFile(kFolder / "expected.txt"));
    std::string name, frames, states;
    while (in >> name >> frames >> states) table[name] = {std::stoull(frames, nullptr, 16), std::stoull(states, nullptr, 16)};
    return table;
}

class RegressionReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(RegressionReplay, FramesAndStatesAreAsRecorded) {
    const std::string name = GetParam();
    const Digest d = replay(name);
    if (std::getenv("CELLVIEW_UPDATE_GOLDEN")) {
        auto table = recorded();
        table[name] = {d.frames, d.states};
        std::ofstream out(kFolder / "expected.txt", std::ios::trunc);
        for (const auto& [n, h] : table) out << n << ' ' << std::hex << h.first << ' ' << h.second << std::dec << '\n';
        recordData();
        GTEST_SKIP() << "recorded " << name;
    }
    const std::string changes = dataChanges();
    ASSERT_TRUE(changes.empty()) << name << ": the data files or the gallery world are not the ones the hashes were recorded on, "
                                 << "so the frames cannot be compared (an art or world change, not an engine change):" << changes
                                 << "\nIf the new art is meant, record again with CELLVIEW_UPDATE_GOLDEN=1.";
    const auto table = recorded();
    ASSERT_TRUE(table.count(name)) << "no hashes recorded for " << name;
    EXPECT_EQ(d.frames, table.at(name).first)
        << name << ": some frame differs on the data the hashes were recorded on (an engine change); last state "
        << d.lastState;
    EXPECT_EQ(d.states, table.at(name).second)
        << name << ": some state line differs on the data the hashes were recorded on (an engine change); last state "
        << d.lastState;
}

// The fast path is a shortcut: drawing every texel through the tables and
// every sprite farthest first gives the same frames.
TEST_P(RegressionReplay, BothDrawingPathsDrawTheSamePictures) {
    const Digest fast = replay(GetParam(), DrawingPath::Fast);
    const Digest plain = replay(GetParam(), DrawingPath::Plain);
    EXPECT_EQ(fast.frames, plain.frames);
    EXPECT_EQ(fast.states, plain.states);
}

INSTANTIATE_TEST_SUITE_P(DefaultData, RegressionReplay, ::testing::Values("still", "door", "carry", "turning"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });
INSTANTIATE_TEST_SUITE_P(GalleryWorld, RegressionReplay, ::testing::Values("gallery-doors", "gallery-tour"),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                             return p.param.substr(p.param.find('-') + 1);
                         });

// The pins name every data file the sessions read.
TEST(RegressionReplay, TheDataFilesTheHashesWereRecordedOnArePinned) {
    const DataPins pins = pinnedData();
    for (const char* name : {kTexturePagesFile, kPaletteFile, kBackgroundFile}) {
        ASSERT_TRUE(pins.count(name)) << name;
        EXPECT_EQ(pins.at(name).size(), 64u) << name;
    }
}

// What the recorded sessions must show, beyond matching their hashes.
TEST(RegressionReplay, TheSessionsDoWhatTheySay) {
    testing::HeadlessRun door(testing::readTextFile(kFolder / "door.txt"));
    ASSERT_TRUE(door.engine().start());
    door.runToEnd();
    const EngineState& s = door.engine().state();
    EXPECT_EQ(s.player.cellY, 5);  // through the door
    EXPECT_EQ(s.map.at(4, 4).doorOpening(), 63);

    testing::HeadlessRun carry(testing::readTextFile(kFolder / "carry.txt"));
    ASSERT_TRUE(carry.engine().start());
    carry.runToEnd();
    const WorldObject& chest = carry.engine().state().objects[22];
    EXPECT_EQ(chest.state, ObjectState::InWorld);
    EXPECT_NE(chest.x, 224);  // put down somewhere new

    testing::HeadlessRun still(testing::readTextFile(kFolder / "still.txt"));
    still.keepFrames = true;
    ASSERT_TRUE(still.engine().start());
    still.runToEnd();
    EXPECT_EQ(still.engine().state().player.posX, 1024);
    const auto sky = [](const VideoMemory& f) { return std::vector<uint8_t>(f.begin() + 320 * 10, f.begin() + 320 * 40); };
    EXPECT_NE(sky(still.frames.front()), sky(still.frames.back()));  // the sky drifted

    testing::HeadlessRun turning(testing::readTextFile(kFolder / "turning.txt"));
    ASSERT_TRUE(turning.engine().start());
    for (int i = 0; i < 31; ++i) turning.engine().runFrame();
    EXPECT_EQ(turning.engine().state().pointer.pointerX, 112);  // frozen while turning
    EXPECT_NEAR(turning.engine().state().player.viewAngle, 2 * std::numbers::pi - 30 * 0.1, 1e-9);
}

// What the gallery sessions must show: every kind of door worked, and every
// texture page on some wall face.
TEST(RegressionReplay, TheGallerySessionsWorkEveryDoorAndDrawEveryPage) {
    uint32_t pages = 0;
    std::map<std::pair<int, int>, int> highest;  // a door's highest opening in the session
    const auto play = [&](const std::string& name) {
        testing::HeadlessRun run(testing::readTextFile(kFolder / (name + ".txt")), settingsFor(name));
        EXPECT_TRUE(run.engine().start());
        while (run.engine().phase() == RunPhase::Running) {
            run.engine().runFrame();
            pages |= run.engine().render().counters.pagesDrawn;
            const WorldMap& map = run.engine().state().map;
            for (int y = 0; y < kMapSize; ++y)
                for (int x = 0; x < kMapSize; ++x)
                    if (!map.at(x, y).solid() && map.at(x, y).doorKind() != 0)
                        highest[{x, y}] = std::max(highest[{x, y}], int{map.at(x, y).doorOpening()});
        }
        return run.engine().state();
    };
    const EngineState doors = play("gallery-doors");
    EXPECT_EQ(doors.player.cellY, 7);                // through the gallery door (kind 2) ...
    EXPECT_EQ(doors.map.at(10, 5).doorOpening(), 0);  // ... and shut again behind
    EXPECT_EQ(highest[std::pair(10, 5)], 63);
    EXPECT_EQ(doors.map.at(8, 4).doorOpening(), 63);  // the entrance door (kind 1) opened by itself
    highest.clear();
    const EngineState tour = play("gallery-tour");
    EXPECT_EQ(tour.player.cellX, 46);  // through the courtyard door (kind 1)
    EXPECT_EQ(tour.map.at(22, 14).doorOpening(), 63);
    for (const auto& rattling : {std::pair{23, 10}, std::pair{38, 42}, std::pair{46, 42}}) {
        EXPECT_GE(highest[rattling], 6) << rattling.first << ", " << rattling.second;
        EXPECT_EQ(tour.map.at(rattling.first, rattling.second).doorOpening(), 0);
    }
    EXPECT_EQ(pages, 0x3FFu) << std::hex << pages;
}

}  // namespace
}  // namespace cellview
