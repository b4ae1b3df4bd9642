// The start-up sequence end to end over the headless backend: what a run
// prints, its exit status and the state it starts the frame loop in.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

#include "support/test_support.h"

namespace cellview {
namespace {

using testing::HeadlessRun;
using testing::ScratchFolder;

// Records the mode switches the engine asks the display for.
struct ModeLog {
    std::vector<int> modes;
};

HeadlessRig::Settings settingsFor(const std::filesystem::path& data, uint32_t xmsKiB = 16384) {
    HeadlessRig::Settings s;
    s.options.dataFolder = data;
    s.xmsKiB = xmsKiB;
    return s;
}

TEST(Startup, StartsAndRunsToTheEndOfTheScript) {
    HeadlessRun run("20 0 0 0\n");
    ASSERT_TRUE(run.engine().start());
    EXPECT_EQ(run.runToEnd(), 1);
    EXPECT_EQ(run.engine().phase(), RunPhase::Ended);
    EXPECT_EQ(run.engine().exitStatus(), 0);
    EXPECT_EQ(run.engine().video().mode(), kModeText);
    EXPECT_FALSE(run.engine().textureStore().allocated());
    EXPECT_FALSE(run.engine().keyboard().installed());
    EXPECT_FALSE(run.engine().timer().state().timerRunning);
}

TEST(Startup, InitialState) {
    HeadlessRun run("");
    ASSERT_TRUE(run.engine().start());
    const EngineState& s = run.engine().state();
    EXPECT_EQ(s.player.cellX, 2);
    EXPECT_EQ(s.player.cellY, 2);
    EXPECT_EQ(s.player.posX, 1024);
    EXPECT_EQ(s.player.posY, 1024);
    EXPECT_EQ(s.player.viewAngle, 0.0);
    EXPECT_EQ(s.player.compassAngle, std::numbers::pi);
    EXPECT_EQ(s.player.compassTarget, std::numbers::pi);
    EXPECT_TRUE(s.loop.reliefEnabled);
    EXPECT_EQ(s.pointer.pointerX, 0);
    EXPECT_EQ(s.pointer.heldObject, 0);
    EXPECT_EQ(s.objects[0].state, ObjectState::InWorld);
    EXPECT_TRUE(run.engine().keyboard().installed());
    EXPECT_TRUE(run.engine().timer().state().timerRunning);
    EXPECT_EQ(run.engine().video().mode(), kModeGraphics);
    // The relief map was fetched from block 3 before the first frame.
    std::vector<uint8_t> block(kPageBytes);
    run.engine().textureStore().loadBlock(3, block.data());
    EXPECT_EQ(0, std::memcmp(block.data(), run.engine().render().reliefMap.data(), kPageBytes));
    // The palette went up clamped to 6 bits.
    const auto& palette = s.paletteBuffer;
    for (int i = 0; i < 768; ++i)
        EXPECT_EQ(run.engine().video().colours()[static_cast<size_t>(i)], std::min<int>(palette[static_cast<size_t>(i)], 63));
}

TEST(Startup, ShortExtendedMemoryEndsWithStatusOneInTextMode) {
    for (uint32_t kib : {159u, 0u}) {
        HeadlessRun run("", settingsFor(testing::defaultDataFolder(), kib));
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(run.engine().start());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Not enough XMS..\n");
        EXPECT_EQ(run.engine().exitStatus(), 1);
        EXPECT_EQ(run.engine().video().mode(), kModeText);
    }
    HeadlessRun enough("", settingsFor(testing::defaultDataFolder(), 160));
    EXPECT_TRUE(enough.engine().start());
}

// What stands under a data file's name: nothing, a folder, or the first
// `size` bytes of the good file.
enum class Put { Nothing, Folder, Bytes };

struct BadData {
    const char* name;
    Put put;
    size_t size;
    const char* message;
};

TEST(Startup, DataFileFailuresStopWithTheirNumbers) {
    const BadData cases[] = {
        {"block.gfx", Put::Nothing, 0, "Runtime error 002 at 0001:0010.\n"},
        {"block.gfx", Put::Bytes, 0, "Runtime error 100 at 0001:0014.\n"},
        {"block.gfx", Put::Bytes, 81920, "Runtime error 100 at 0001:0014.\n"},
        {"block.gfx", Put::Bytes, 163839, "Runtime error 100 at 0001:0014.\n"},
        {"block.gfx", Put::Folder, 0, "Runtime error 005 at 0001:0014.\n"},
        {"NORM.PAL", Put::Nothing, 0, "Runtime error 002 at 0001:0020.\n"},
        {"NORM.PAL", Put::Bytes, 0, "Runtime error 100 at 0001:0024.\n"},
        {"NORM.PAL", Put::Bytes, 384, "Runtime error 100 at 0001:0024.\n"},
        {"NORM.PAL", Put::Bytes, 768, "Runtime error 100 at 0001:0024.\n"},
        {"NORM.PAL", Put::Folder, 0, "Runtime error 005 at 0001:0024.\n"},
        {"data.gfx", Put::Nothing, 0, "Runtime error 002 at 0001:0030.\n"},
        {"data.gfx", Put::Bytes, 0, "Runtime error 100 at 0001:0034.\n"},
        {"data.gfx", Put::Bytes, 32000, "Runtime error 100 at 0001:0034.\n"},
        {"data.gfx", Put::Bytes, 64000, "Runtime error 100 at 0001:0034.\n"},
        {"data.gfx", Put::Folder, 0, "Runtime error 005 at 0001:0034.\n"},
    };
    const DataFiles& good = testing::defaultData();
    for (const BadData& c : cases) {
        ScratchFolder folder;
        folder.write("block.gfx", good.texturePages);
        folder.write("NORM.PAL", good.palette);
        folder.write("data.gfx", good.background);
        std::filesystem::remove(folder.path() / c.name);
        if (c.put == Put::Folder) std::filesystem::create_directory(folder.path() / c.name);
        if (c.put == Put::Bytes) {
            const std::vector<uint8_t>& bytes = std::string(c.name) == "block.gfx" ? good.texturePages
                                                : std::string(c.name) == "NORM.PAL" ? good.palette
                                                                                     : good.background;
            folder.write(c.name, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(c.size)));
        }
        HeadlessRun run("", settingsFor(folder.path()));
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(run.engine().start());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message) << c.name << " " << c.size;
        EXPECT_EQ(run.engine().exitStatus(), std::stoi(std::string(c.message).substr(14, 3)));
        // The failure comes after the switch to graphics, before the handlers.
        EXPECT_EQ(run.engine().video().mode(), kModeGraphics);
        EXPECT_FALSE(run.engine().keyboard().installed());
        EXPECT_FALSE(run.engine().timer().state().timerRunning);
    }
}

TEST(Startup, AHeapTooSmallStopsWithError203) {
    HeadlessRig::Settings settings = settingsFor(testing::defaultDataFolder());
    settings.options.heapBytes = 100000;  // room for the page and map buffers, not the frame buffers
    HeadlessRun run("", settings);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(run.engine().start());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Runtime error 203 at 0002:0018.\n");
    EXPECT_EQ(run.engine().exitStatus(), 203);
}

// Frames take no memory of their own: the sky's second page and the sprite
// records are set aside once, so a budget that start-up fits exactly (two
// work pages, the map, two frame buffers, the two relief tables, the column
// limits and the shade tables) runs every frame, sprites and sky included.
TEST(Startup, ABudgetThatStartUpFitsRunsEveryFrame) {
    constexpr size_t kStartUpBytes = 2 * 16384 + 20480 + 2 * 64001 + 2 * 256 * 65 + 2 * 642 + 2 * 25601;
    HeadlessRig::Settings settings = settingsFor(testing::defaultDataFolder());
    settings.options.heapBytes = kStartUpBytes;
    HeadlessRun run("@20 16 0 0 0 17\n", settings);
    ASSERT_TRUE(run.engine().start());
    for (WorldObject& object : run.engine().state().objects) object = WorldObject{200, 144, 0, ObjectState::InWorld};
    EXPECT_EQ(run.runToEnd(), 20);
    EXPECT_EQ(run.engine().exitStatus(), 0);

    settings.options.heapBytes = kStartUpBytes - 1;
    HeadlessRun tooSmall("", settings);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(tooSmall.engine().start());
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(tooSmall.engine().exitStatus(), 203);
}

TEST(Startup, TwoEnginesInOneProcessAreIndependent) {
    HeadlessRun a("@3 20 0 0 0 17\n");
    HeadlessRun b("");
    ASSERT_TRUE(a.engine().start());
    ASSERT_TRUE(b.engine().start());
    a.runToEnd();
    EXPECT_EQ(b.engine().state().player.posX, 1024);
    EXPECT_EQ(0, std::memcmp(&a.engine().state().objects, &b.engine().state().objects, sizeof(ObjectTable)));
}

}  // namespace
}  // namespace cellview
