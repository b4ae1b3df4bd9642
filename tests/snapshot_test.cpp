// Engine snapshots: restoring the snapshot taken after k frames and running
// on draws the frames and reaches the states of the straight run, for every
// regression script and a table of k; bad snapshots are refused with their
// status and change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "driver/snapshot.h"
#include "driver/state_report.h"
#include "support/test_support.h"

namespace cellview {
namespace {

// Runs scripts in headless engines and compares what they show and hold. The round trip records
// one straight run, takes a snapshot after k frames in a second engine, restores it in a third and
// compares the rest with the straight run from frame k on. The refusal tests offer damaged bytes,
// other data, a changed map or an engine that is not running, and check the status. An engine must
// be started before it is saved or restored, and recording is attached before the frames it should
// catch.
const std::filesystem::path kScripts = std::filesystem::path(CELLVIEW_TEST_SOURCE_DIR) / "regression";

// Every frame's hash and state line, from frame `first` on.
struct Recorded {
    // Filled by the display callback, while states is filled by runOn; both are later read at the
    // same offset k, so they must stay in step.
    std::vector<uint64_t> frames;
    std::vector<std::string> states;
};

// The callback keeps a reference to out, so out must live as long as the run shows frames. The
// hash covers the screen's bytes, not the colour table.
void recordFrames(testing::HeadlessRun& run, Recorded& out) {
    run.rig.display.onFrame([&out](const VideoMemory& screen, const ColourTable&) {
        out.frames.push_back(fnv1a(screen.data(), screen.size()));
    });
}

// Runs until the engine leaves the Running phase. first only numbers the state lines: a run
// restored at k must start with k, or its lines would differ from the straight run's.
void runOn(testing::HeadlessRun& run, Recorded& out, int64_t first) {
    for (int64_t frame = first; run.engine().phase() == RunPhase::Running; ++frame) {
        run.engine().runFrame();
        out.states.push_back(stateLine(run.engine().state(), frame));
    }
}

std::string script(const std::string& name) { return testing::readTextFile(kScripts / (name + ".txt")); }

Recorded straightRun(const std::string& name) {
    testing::HeadlessRun run(script(name));
    Recorded out;
    recordFrames(run, out);
    EXPECT_TRUE(run.engine().start());
    runOn(run, out, 0);
    return out;
}

// The snapshot after `k` frames of the script.
std::vector<uint8_t> snapshotAfter(const std::string& name, int64_t k) {
    testing::HeadlessRun run(script(name));
    EXPECT_TRUE(run.engine().start());
    // With k = 0 the snapshot is the state straight after start.
    for (int64_t i = 0; i < k; ++i) run.engine().runFrame();
    return run.engine().saveSnapshot();
}

// Restores into a fresh engine, or into one that first ran `warmUp` frames
// of the same script (as a viewer seeking backwards does), and runs on.
Recorded restoredRun(const std::string& name, const std::vector<uint8_t>& snapshot, int64_t k, int64_t warmUp) {
    testing::HeadlessRun run(script(name));
    EXPECT_TRUE(run.engine().start());
    for (int64_t i = 0; i < warmUp; ++i) run.engine().runFrame();
    Recorded out;
    // Attached after the warm-up, so those frames stay out of the record.
    recordFrames(run, out);
    EXPECT_EQ(run.engine().restoreSnapshot(snapshot), SnapshotStatus::Restored);
    EXPECT_EQ(run.engine().saveSnapshot(), snapshot) << "a restored engine saves the same snapshot";
    // The scripted input has its own position. Without this seek it would go on from the warm-up's
    // frame instead of frame k.
    run.rig.input.seekToFrame(static_cast<uint64_t>(k));
    runOn(run, out, k);
    return out;
}

bool doorMoving(const EngineState& s) {
    // Solid cells are passed over first, since their bytes do not describe a door; kind 0 is a
    // cell without one.
    for (const MapCell& cell : s.map.cells)
        if (!cell.solid() && cell.doorKind() != 0 && cell.doorState() != Idle) return true;
    return false;
}

// The k worth testing in a script: the first, the last, the first frame
// with a door in motion, with an object held, and with the right button
// down (the pointer frozen, the view turning).
std::vector<int64_t> interestingFrames(const std::string& name) {
    testing::HeadlessRun run(script(name));
    EXPECT_TRUE(run.engine().start());
    std::vector<int64_t> ks{0};
    bool door = false, held = false, turning = false;
    int64_t k = 0;
    while (run.engine().phase() == RunPhase::Running) {
        const EngineState& s = run.engine().state();
        // Adds k only the first time a condition holds: a door moving in frames 40 to 60 and again
        // at 90 adds just 40.
        const auto note = [&](bool now, bool& seen) {
            if (now && !seen) ks.push_back(k);
            seen = seen || now;
        };
        // The state is looked at before the frame runs, so k is the number of frames already run,
        // as snapshotAfter counts them.
        note(doorMoving(s), door);
        note(holding(s.pointer, s.objects), held);
        note(s.pointer.rightButton, turning);
        run.engine().runFrame();
        ++k;
    }
    // After k frames the engine has stopped and would save nothing. In a script of 300 frames the
    // last usable value is 299.
    ks.push_back(k - 1);  // the last frame still runs after the restore
    return ks;
}

class SnapshotRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(SnapshotRoundTrip, RestoringAfterFrameKRunsOnAsTheStraightRun) {
    const std::string name = GetParam();
    const Recorded straight = straightRun(name);
    ASSERT_FALSE(straight.states.empty());
    const auto last = static_cast<int64_t>(straight.states.size()) - 1;
    for (int64_t k : interestingFrames(name)) {
        SCOPED_TRACE(name + " after frame " + std::to_string(k));
        const std::vector<uint8_t> snapshot = snapshotAfter(name, k);
        ASSERT_FALSE(snapshot.empty());
        // No warm-up restores into a fresh engine; a warm-up of last frames makes the restore go
        // backwards for every smaller k.
        for (int64_t warmUp : {int64_t{0}, last}) {
            const Recorded restored = restoredRun(name, snapshot, k, warmUp);
            const auto from = static_cast<size_t>(k);
            // With 300 frames and k = 120, 180 states must follow. The check stops the test before
            // the lists are compared at unequal lengths.
            ASSERT_EQ(restored.states.size(), straight.states.size() - from);
            EXPECT_TRUE(std::equal(restored.frames.begin(), restored.frames.end(), straight.frames.begin() + from));
            EXPECT_TRUE(std::equal(restored.states.begin(), restored.states.end(), straight.states.begin() + from));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RegressionScripts, SnapshotRoundTrip, ::testing::Values("still", "door", "carry", "turning"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// The table above holds the moments it is meant to: a door in motion, an
// object carried, the right button held.
TEST(SnapshotRoundTrip, TheTableCoversDoorsCarryingAndTurning) {
    // The first and last frames are in every list, so 3 asks for at least one of the special
    // moments and 4 for two.
    EXPECT_GE(interestingFrames("door").size(), 3u);
    EXPECT_GE(interestingFrames("carry").size(), 4u);
    EXPECT_GE(interestingFrames("turning").size(), 3u);
}

TEST(Snapshot, IsCompact) {
    const std::vector<uint8_t> snapshot = snapshotAfter("carry", 300);
    EXPECT_LT(snapshot.size(), 1200u);
}

// A snapshot patched by hand, with the checksum made right again.
std::vector<uint8_t> patched(std::vector<uint8_t> snapshot, size_t payloadOffset, std::vector<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), snapshot.begin() + static_cast<std::ptrdiff_t>(kSnapshotHeaderBytes + payloadOffset));
    // The sum covers the payload only and sits in header bytes 14 to 21, lowest byte first. It is
    // renewed so that the refusal comes from the patched value and not from a wrong sum.
    const uint64_t sum = fnv1a(snapshot.data() + kSnapshotHeaderBytes, snapshot.size() - kSnapshotHeaderBytes);
    for (int i = 0; i < 8; ++i) snapshot[14 + static_cast<size_t>(i)] = static_cast<uint8_t>(sum >> (8 * i));
    return snapshot;
}

// Payload offsets: two fingerprints and the seed (20 bytes), then the player.
constexpr size_t kCellXAt = 20;
// Payload byte 75, that is 11 bytes past the 44 that follow the first 20.
constexpr size_t kHeldObjectAt = 20 + 44 + 11;
constexpr size_t kViewAngleAt = 20 + 12;

TEST(Snapshot, BadSnapshotsAreRefusedAndChangeNothing) {
    const std::vector<uint8_t> good = snapshotAfter("carry", 200);
    const auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
    auto flipped = good;
    // Flips one bit and leaves the checksum as it was, so the two no longer agree.
    flipped[good.size() / 2] ^= 0x40;
    auto newer = good;
    // The version starts right after the eight bytes of magic.
    newer[8] = 2;
    auto longer = good;
    longer.push_back(0);
    auto notOne = good;
    notOne[0] = 'X';
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<uint8_t> nanBytes(8);
    std::memcpy(nanBytes.data(), &nan, 8);

    // Each row damages one thing. The patched rows have a valid checksum, so only a check of the
    // values can refuse them; 0xF4, 0x01 is 500, low byte first.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        SnapshotStatus status;
    } cases[] = {
        {"empty", {}, SnapshotStatus::NotASnapshot},
        {"other bytes", notOne, SnapshotStatus::NotASnapshot},
        {"magic only", cut(8), SnapshotStatus::Truncated},
        {"header less one", cut(kSnapshotHeaderBytes - 1), SnapshotStatus::Truncated},
        {"header only", cut(kSnapshotHeaderBytes), SnapshotStatus::Truncated},
        {"last byte missing", cut(good.size() - 1), SnapshotStatus::Truncated},
        {"newer version", newer, SnapshotStatus::UnknownVersion},
        {"a bit flipped", flipped, SnapshotStatus::Corrupted},
        {"a byte too many", longer, SnapshotStatus::Corrupted},
        {"player in the border", patched(good, kCellXAt, {0, 0}), SnapshotStatus::Corrupted},
        {"held object past the table", patched(good, kHeldObjectAt, {0xF4, 0x01}), SnapshotStatus::Corrupted},
        {"angle not a number", patched(good, kViewAngleAt, nanBytes), SnapshotStatus::Corrupted},
    };
    // This engine plays another script than the one behind the snapshots, so a partly applied
    // restore would show in its own saved bytes.
    testing::HeadlessRun run(script("door"));
    ASSERT_TRUE(run.engine().start());
    for (int i = 0; i < 150; ++i) run.engine().runFrame();
    const std::vector<uint8_t> before = run.engine().saveSnapshot();
    for (const auto& c : cases) {
        EXPECT_EQ(run.engine().restoreSnapshot(c.bytes), c.status) << c.what;
        EXPECT_EQ(run.engine().saveSnapshot(), before) << c.what << " changed the engine";
    }
    // The refusals left the engine able to restore, and a snapshot from 'carry' fits an engine
    // playing 'door'.
    EXPECT_EQ(run.engine().restoreSnapshot(good), SnapshotStatus::Restored);
}

TEST(Snapshot, IsRefusedOnOtherDataFilesAndInAnotherWorld) {
    const std::vector<uint8_t> snapshot = snapshotAfter("still", 10);
    testing::ScratchFolder scratch;
    DataFiles data = testing::defaultData();
    // One changed bit in a texture page still lets the engine start, but makes it refuse the
    // snapshot.
    data.texturePages[5 * kPageBytes + 77] ^= 1;
    scratch.write("block.gfx", data.texturePages);
    scratch.write("NORM.PAL", data.palette);
    scratch.write("data.gfx", data.background);
    HeadlessRig::Settings settings = testing::HeadlessRun::defaultSettings();
    settings.options.dataFolder = scratch.path();
    testing::HeadlessRun otherData(script("still"), settings);
    ASSERT_TRUE(otherData.engine().start());
    EXPECT_EQ(otherData.engine().restoreSnapshot(snapshot), SnapshotStatus::OtherData);

    testing::HeadlessRun otherWorld(script("still"));
    ASSERT_TRUE(otherWorld.engine().start());
    // The map is changed after start, with the data files as usual, so the world alone is what
    // differs.
    otherWorld.engine().state().map.at(10, 10).bytes = {0, 0, 2, 2, 2};
    otherWorld.engine().state().map.at(11, 10).bytes = {3, 3, 3, 3, 2};
    EXPECT_EQ(otherWorld.engine().restoreSnapshot(snapshot), SnapshotStatus::OtherWorld);
}

TEST(Snapshot, NeedsARunningEngine) {
    const std::vector<uint8_t> snapshot = snapshotAfter("still", 1);
    testing::HeadlessRun run(script("still"));
    // Before start, and again after the script's end, saving gives an empty vector and restoring
    // reports NotRunning.
    EXPECT_TRUE(run.engine().saveSnapshot().empty());
    EXPECT_EQ(run.engine().restoreSnapshot(snapshot), SnapshotStatus::NotRunning);
    ASSERT_TRUE(run.engine().start());
    run.runToEnd();
    EXPECT_TRUE(run.engine().saveSnapshot().empty());
    EXPECT_EQ(run.engine().restoreSnapshot(snapshot), SnapshotStatus::NotRunning);
}

}  // namespace
}  // namespace cellview
