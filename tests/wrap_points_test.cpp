// The frame loop's counters at their limits: the sky clock across its 32-bit
// wrap, the 16-bit timer count, the longest frame the timer can measure and a
// long run of frames that measured nothing.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "render/view_geometry.h"
#include "support/frame_feed.h"

namespace cellview {
namespace {

using testing::FedEngine;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

std::unique_ptr<FedEngine> startedEngine() {
    auto rig = std::make_unique<FedEngine>();
    EXPECT_TRUE(rig->engine.start());
    return rig;
}

void runFrame(FedEngine& rig, uint32_t ms) {
    rig.feed.ms = ms;
    ASSERT_TRUE(rig.engine.runFrame());
}

// The view above the horizon: sky, the upper parts of the walls and the pointer.
std::vector<uint8_t> upperView(const FedEngine& rig) {
    std::vector<uint8_t> pixels;
    const ScreenBuffer& frame = rig.engine.render().backBuffer;
    for (int y = 1; y < kViewCentreRow; ++y)
        for (int x = kViewFirstColumn; x <= kViewLastColumn; ++x) pixels.push_back(frame.at(x, y));
    return pixels;
}

// The view below the horizon and the panel: nothing there depends on the sky.
std::vector<uint8_t> lowerScreen(const FedEngine& rig) {
    const ScreenBuffer& frame = rig.engine.render().backBuffer;
    return std::vector<uint8_t>(frame.pixels.begin() + (kViewCentreRow + 1) * 320, frame.pixels.end());
}

bool samePlayer(const PlayerState& a, const PlayerState& b) {
    return a.cellX == b.cellX && a.cellY == b.cellY && a.posX == b.posX && a.posY == b.posY &&
           a.prevPosX == b.prevPosX && a.prevPosY == b.prevPosY && a.viewAngle == b.viewAngle &&
           a.compassTarget == b.compassTarget && a.compassAngle == b.compassAngle && a.compassSpin == b.compassSpin;
}

bool sameObjects(const ObjectTable& a, const ObjectTable& b) {
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].x != b[k].x || a[k].y != b[k].y || a[k].unused != b[k].unused || a[k].state != b[k].state)
            return false;
    return true;
}

// The first frame of a fresh engine, its sky drawn with this clock.
std::vector<uint8_t> firstFrameUpperViewAt(int32_t skyClock) {
    auto rig = startedEngine();
    rig->engine.state().loop.skyClock = skyClock;
    runFrame(*rig, 8);
    return upperView(*rig);
}

// Standing at the start, skyX = 2 * 32 + 1024 div 128 - skyClock div 64 =
// 72 - skyClock div 64 in its low 16 bits. Up to the wrap the clock's
// quotient is 33554431 (skyX 73); just after it, -33554431 (skyX 71). Only the
// low 16 bits reach the sky, so those frames show what clocks -64 and 64 show.
TEST(WrapPoints, SkyClockWrapsAndTheSkyDriftsOn) {
    auto rig = startedEngine();
    rig->engine.state().loop.skyClock = kMax - 40;
    // The clock grows by the pending time before the steps: 8, then 16 a frame.
    const int32_t clockAfter[] = {kMax - 32, kMax - 16, kMax, kMin + 15, kMin + 31};
    std::vector<std::vector<uint8_t>> views;
    for (int32_t expected : clockAfter) {
        runFrame(*rig, 8);
        EXPECT_EQ(rig->engine.state().loop.skyClock, expected);
        views.push_back(upperView(*rig));
    }
    const auto skyX73 = firstFrameUpperViewAt(-64);
    const auto skyX72 = firstFrameUpperViewAt(0);
    const auto skyX71 = firstFrameUpperViewAt(64);
    ASSERT_NE(skyX73, skyX72);
    ASSERT_NE(skyX72, skyX71);
    // Each frame draws with the clock the frame before left.
    for (int n = 0; n < 4; ++n) EXPECT_EQ(views[static_cast<size_t>(n)], skyX73) << "frame " << n;
    EXPECT_EQ(views[4], skyX71);
    // At the limit itself: kMin's quotient is -33554432, skyX 72 again.
    EXPECT_EQ(firstFrameUpperViewAt(kMin), skyX72);
    EXPECT_EQ(firstFrameUpperViewAt(kMax), skyX73);
}

// The timer counts in 16 bits: a stretch of 65536 ms or more reads modulo
// 65536, and 65536 itself reads as a frame of no time.
TEST(WrapPoints, TimerCountWrapsAt16Bits) {
    auto rig = startedEngine();
    const struct {
        uint32_t elapsed;
        int32_t frameMs;
        int32_t pendingMs;
    } frames[] = {
        {65535, 65535, 7},  // 65535 pending runs 8191 steps
        {65536, 0, 7},      // no time, no step
        {65537, 1, 8},      // 8 pending runs no step
        {131080, 8, 8},     // 16 pending runs one
    };
    for (const auto& f : frames) {
        runFrame(*rig, f.elapsed);
        EXPECT_EQ(rig->engine.state().loop.frameMs, f.frameMs) << f.elapsed;
        EXPECT_EQ(rig->engine.state().loop.pendingMs, f.pendingMs) << f.elapsed;
        EXPECT_EQ(rig->engine.timer().msTicks(), 0) << "the restart clears the count";
    }
}

// Holding Q through one 65535 ms frame turns the view in every step it runs,
// so the angle tells how many steps ran.
TEST(WrapPoints, TheLongestFrameRunsItsStepsAndCarriesTheRest) {
    auto rig = startedEngine();
    rig->feed.keys[kScanQ] = 1;
    const struct {
        int steps;
        int32_t pendingMs;
        int32_t skyClock;
    } frames[] = {
        {8191, 7, 65535},           // 65535 pending: steps while more than 8 remains
        {8192, 6, 65535 + 65542},   // 7 carried + 65535
    };
    double angle = 0.0;
    for (const auto& f : frames) {
        runFrame(*rig, 65535);
        for (int i = 0; i < f.steps; ++i) {
            angle = angle + 0.03;
            if (angle >= 2 * std::numbers::pi) angle = angle - 2 * std::numbers::pi;
        }
        const EngineState& s = rig->engine.state();
        EXPECT_EQ(s.player.viewAngle, angle);
        EXPECT_EQ(s.loop.pendingMs, f.pendingMs);
        EXPECT_EQ(s.loop.skyClock, f.skyClock);
        EXPECT_EQ(s.loop.frameMs, 65535);
        EXPECT_EQ(s.loop.readout, "0.02 fps");
    }
    // The start room's door shut within its first three steps.
    const MapCell& door = rig->engine.state().map.at(4, 4);
    EXPECT_EQ(door.doorOpening(), 0);
    EXPECT_EQ(door.doorState(), Idle);
}

// Frames that measured 0 ms run no step even with keys held: the world
// stands, only the sky clock grows by the carried pending time each frame,
// and the read-out keeps its figure until a frame measures time again.
TEST(WrapPoints, ALongRunOfZeroMillisecondFramesOnlyMovesTheSky) {
    auto rig = startedEngine();
    rig->feed.keys[kScanW] = 1;
    for (int i = 0; i < 5; ++i) runFrame(*rig, 20);  // pending 4, 8, 4, 8, 4
    const EngineState& s = rig->engine.state();
    ASSERT_EQ(s.loop.pendingMs, 4);
    ASSERT_EQ(s.loop.readout, "50.00 fps");
    const PlayerState player = s.player;
    const WorldMap map = s.map;
    const ObjectTable objects = s.objects;
    const int32_t clock = s.loop.skyClock;

    rig->feed.keys[kScanQ] = 1;
    runFrame(*rig, 0);
    const auto firstUpper = upperView(*rig);
    const auto firstLower = lowerScreen(*rig);
    constexpr int kFrames = 5000;
    for (int i = 1; i < kFrames; ++i) runFrame(*rig, 0);

    EXPECT_EQ(s.loop.frameMs, 0);
    EXPECT_EQ(s.loop.pendingMs, 4);
    EXPECT_EQ(s.loop.skyClock, clock + kFrames * 4);
    EXPECT_EQ(s.loop.readout, "50.00 fps");
    EXPECT_TRUE(samePlayer(s.player, player));
    EXPECT_EQ(std::memcmp(s.map.cells.data(), map.cells.data(), sizeof map.cells), 0);
    EXPECT_TRUE(sameObjects(s.objects, objects));
    EXPECT_EQ(lowerScreen(*rig), firstLower);
    EXPECT_NE(upperView(*rig), firstUpper) << "the sky drifted by 20000 ms of clock";

    // The next frame that measures time counts the frames that did not.
    runFrame(*rig, 10);
    EXPECT_EQ(s.loop.readout, "500100.00 fps");
}

}  // namespace
}  // namespace cellview
