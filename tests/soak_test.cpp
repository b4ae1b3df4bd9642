// An hour of play in one run: 450 000 steps of 8 ms on the default data,
// walking, turning, opening doors and carrying objects, with the player's,
// the pointer's and the objects' invariants checked after every step and
// the heap compared between the first and the last quarter.
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "common/fixed_math.h"
#include "platform/keyboard.h"
#include "soak_autopilot.h"
#include "soak_heap_count.h"
#include "support/frame_feed.h"

namespace cellview {
namespace {

using testing::FrameInput;
using testing::HeapFigures;
using testing::KeySet;

constexpr int64_t kSteps = 450'000;  // 3600 s / 8 ms
constexpr uint8_t kMovementKeys[] = {kScanW, kScanS, kScanA, kScanD, kScanQ, kScanE};

// Runs the pilot's actions on the engine, counts what they achieved and
// checks the state after each.
class Soak final : public testing::PilotHands {
public:
    explicit Soak(testing::FedEngine& rig) : rig_(rig), s_(rig.engine.state()) {
        for (int i = 0; i < kMapSize * kMapSize && doorCount_ < kDoorSlots; ++i)
            if (!s_.map.cells[static_cast<size_t>(i)].solid() && s_.map.cells[static_cast<size_t>(i)].doorKind() != 0)
                doors_[doorCount_++] = i;
        heapAt_[0] = testing::heapFigures();
    }

    void step(const KeySet& keys) override {
        if (done()) return;
        if (++stepsSinceFrame_ >= frameEvery_) {
            FrameInput input;
            input.keys = keys;
            return frame(input);
        }
        // Stepped directly, not through a frame, so that the state can be
        // checked after every single step at a cost that fits an hour; the
        // frames drawn in between run the same step inside the frame loop.
        rig_.engine.keyboard().setHeldKeys(keys);
        s_.loop.pendingMs = add32(s_.loop.pendingMs, 8);  // the step's time, as a frame measures it
        simulationStep(s_.player, s_.map, s_.mapRowOffset, rig_.engine.keyboard(), s_.loop.pendingMs);
        countKeys(keys, 1);
        afterSteps(1);
    }

    void frame(const FrameInput& input) override {
        if (done()) return;
        testing::FrameFeed& feed = rig_.feed;
        feed.ms = input.ms;
        feed.keys = input.keys;
        feed.dx = input.dx;
        feed.dy = input.dy;
        feed.buttons = input.buttons;
        ObjectState before[kObjectCount];
        for (int k = 0; k < kObjectCount; ++k) before[k] = s_.objects[static_cast<size_t>(k)].state;
        uint8_t doorsBefore[kDoorSlots];
        for (int d = 0; d < doorCount_; ++d) doorsBefore[d] = s_.map.cells[static_cast<size_t>(doors_[d])].doorState();
        const int64_t pendingBefore = s_.loop.pendingMs;

        if (!rig_.engine.runFrame()) return fail("the frame loop ended");
        ++frames_;
        stepsSinceFrame_ = 0;
        frameEvery_ = 60 + static_cast<int>((frames_ * 37) % 80);

        // A trigger is the only way a resting door starts to move.
        for (int d = 0; d < doorCount_; ++d)
            doorsTriggered_ += doorsBefore[d] == Idle && s_.map.cells[static_cast<size_t>(doors_[d])].doorState() != Idle;
        for (int k = 0; k < kObjectCount; ++k) countMove(before[k], s_.objects[static_cast<size_t>(k)].state);
        const int64_t steps = (pendingBefore + input.ms - s_.loop.pendingMs) / 8;
        if (steps > 1) return fail("a frame ran more than one step, so a step went unchecked");
        countKeys(input.keys, steps);
        afterSteps(steps);
    }

    bool done() const override { return steps_ >= kSteps || failure_ != nullptr; }

    const char* failure() const { return failure_; }
    int64_t steps() const { return steps_; }
    int64_t frames() const { return frames_; }
    int64_t doorsTriggered() const { return doorsTriggered_; }
    int64_t takenUp() const { return takenUp_; }
    int64_t putDown() const { return putDown_; }
    int64_t parked() const { return parked_; }
    int64_t takenBack() const { return takenBack_; }
    int64_t stepsHolding(int key) const { return keySteps_[key]; }
    int64_t carriedSteps() const { return carriedSteps_; }
    // The heap at the start and after each quarter.
    const HeapFigures& heapAt(int quarter) const { return heapAt_[quarter]; }

private:
    static constexpr int kDoorSlots = 64;

    void fail(const char* what) {
        if (!failure_) failure_ = what;
    }

    void countKeys(const KeySet& keys, int64_t steps) {
        for (int i = 0; i < 6; ++i) keySteps_[i] += keys[kMovementKeys[i]] ? steps : 0;
        const bool walking = keys[kScanW] || keys[kScanS] || keys[kScanA] || keys[kScanD];
        if (walking && holding(s_.pointer, s_.objects)) carriedSteps_ += steps;
    }

    void countMove(ObjectState from, ObjectState to) {
        if (from == to) return;
        takenUp_ += from == ObjectState::InWorld && to == ObjectState::Held;
        takenBack_ += from == ObjectState::OnPanel && to == ObjectState::Held;
        putDown_ += from == ObjectState::Held && to == ObjectState::InWorld;
        parked_ += from == ObjectState::Held && to == ObjectState::OnPanel;
    }

    void afterSteps(int64_t steps) {
        for (int64_t i = 0; i < steps; ++i) {
            ++steps_;
            if (steps_ % (kSteps / 4) == 0) heapAt_[steps_ / (kSteps / 4)] = testing::heapFigures();
        }
        if (const char* broken = brokenInvariant()) fail(broken);
    }

    const char* brokenInvariant() const {
        const PlayerState& p = s_.player;
        if (p.posX < 0 || p.posX > 4095 || p.posY < 0 || p.posY > 4095) return "posX or posY left 0..4095";
        if (p.cellX < 1 || p.cellX > kMapSize - 2 || p.cellY < 1 || p.cellY > kMapSize - 2)
            return "the player reached the border ring";
        const MapCell& cell = s_.map.at(p.cellX, p.cellY);
        // A door may shut around a player standing in its cell; no other
        // blocking cell may ever hold the player.
        const bool doorCell = !cell.solid() && cell.doorKind() != 0;
        if (cellBlocks(cell) && !doorCell) return "the player stands in a blocking cell";
        int held = 0;
        for (const WorldObject& o : s_.objects) {
            const auto state = static_cast<int16_t>(o.state);
            if (state != 1 && state != 0 && state != -1) return "an object has a state outside InWorld, OnPanel, Held";
            held += o.state == ObjectState::Held;
        }
        if (held > 1) return "more than one object is held";
        if (held == 1 && s_.objects[static_cast<size_t>(s_.pointer.heldObject)].state != ObjectState::Held)
            return "heldObject does not name the held object";
        if (s_.loop.pendingMs < 0 || s_.loop.pendingMs > 8) return "pendingMs left 0..8 between frames";
        const PointerState& ptr = s_.pointer;
        if (ptr.pointerX < 0 || ptr.pointerX > 319 || ptr.pointerY < 0 || ptr.pointerY > 199)
            return "the pointer left the screen";
        if (!std::isfinite(p.viewAngle) || !std::isfinite(p.compassAngle) || !std::isfinite(p.compassTarget))
            return "an angle is no longer a number";
        return nullptr;
    }

    testing::FedEngine& rig_;
    EngineState& s_;
    int doors_[kDoorSlots]{};
    int doorCount_ = 0;
    int64_t steps_ = 0;
    int64_t frames_ = 0;
    int stepsSinceFrame_ = 0;
    int frameEvery_ = 100;
    int64_t doorsTriggered_ = 0, takenUp_ = 0, putDown_ = 0, parked_ = 0, takenBack_ = 0;
    int64_t keySteps_[6]{};
    int64_t carriedSteps_ = 0;  // walking while holding an object
    HeapFigures heapAt_[5]{};
    const char* failure_ = nullptr;
};

// An hour of play on a world whose walls and doors use `pagesInUse` texture pages.
void soakAnHour(EngineOptions options, int pagesInUse) {
    auto rig = std::make_unique<testing::FedEngine>(std::move(options));
    ASSERT_TRUE(rig->engine.start());
    Soak soak(*rig);
    testing::Autopilot pilot(rig->engine.state(), soak, 20240611u);
    pilot.run();

    ASSERT_EQ(soak.failure(), nullptr) << soak.failure() << " after step " << soak.steps();
    EXPECT_EQ(soak.steps(), kSteps);
    std::printf("soak: %lld frames, %lld door triggers, %lld taken up, %lld put down, %lld parked, %lld taken back\n",
                static_cast<long long>(soak.frames()), static_cast<long long>(soak.doorsTriggered()),
                static_cast<long long>(soak.takenUp()), static_cast<long long>(soak.putDown()),
                static_cast<long long>(soak.parked()), static_cast<long long>(soak.takenBack()));

    // The soak reached what it is meant to exercise.
    EXPECT_GT(soak.doorsTriggered(), 0);
    EXPECT_GT(soak.takenUp(), 0);
    EXPECT_GT(soak.putDown(), 0);
    EXPECT_GT(soak.parked(), 0);
    EXPECT_GT(soak.takenBack(), 0);
    EXPECT_GT(soak.carriedSteps(), 0);
    for (int i = 0; i < 6; ++i) EXPECT_GT(soak.stepsHolding(i), 0) << "scan code " << int{kMovementKeys[i]};
    EXPECT_GE(soak.frames(), kSteps / 150) << "rendering ran across the hour";

    // From the first quarter on the heap is flat. Only the prepared wall
    // pages may still be made, each the first time its light factor is met
    // (a grazing view can meet one late): large blocks, made once and kept,
    // at most the whole set of 65 factors and the page itself for each page
    // the walls and the door leaves use.
    const HeapFigures& start = soak.heapAt(0);
    const HeapFigures& q1 = soak.heapAt(1);
    const HeapFigures& q3 = soak.heapAt(3);
    const HeapFigures& end = soak.heapAt(4);
    std::printf("soak heap: %lld B in %lld blocks after the first quarter, %lld B in %lld blocks at the end; "
                "allocations in the first quarter %lld, in the last %lld\n",
                static_cast<long long>(q1.liveBytes), static_cast<long long>(q1.liveBlocks),
                static_cast<long long>(end.liveBytes), static_cast<long long>(end.liveBlocks),
                static_cast<long long>(q1.allocations - start.allocations),
                static_cast<long long>(end.allocations - q3.allocations));
    EXPECT_LE(end.liveBytes - end.largeLiveBytes, q1.liveBytes - q1.largeLiveBytes);
    EXPECT_LE(end.liveBlocks - end.largeLiveBlocks, q1.liveBlocks - q1.largeLiveBlocks);
    const int64_t largeAdded = end.largeLiveBlocks - q1.largeLiveBlocks;
    EXPECT_EQ(end.largeAllocations - q1.largeAllocations, largeAdded) << "large blocks made and freed again";
    EXPECT_LE(largeAdded, pagesInUse * (65 + 1));
    EXPECT_LE(end.allocations - q3.allocations, q1.allocations - start.allocations);
}

TEST(Soak, AnHourOfPlayKeepsEveryInvariantAndTheHeapFlat) {
    soakAnHour(testing::HeadlessRun::defaultSettings().options, 2);
}

// The gallery has doors of every kind and walls of every page.
TEST(Soak, AnHourOnTheGalleryWorldKeepsEveryInvariantAndTheHeapFlat) {
    EngineOptions options = testing::HeadlessRun::defaultSettings().options;
    auto world = std::make_shared<WorldFile>();
    const auto error = parseWorldFile(
        testing::readTextFile(std::filesystem::path(CELLVIEW_TEST_SOURCE_DIR) / ".." / "worlds" / "gallery.world"), *world);
    ASSERT_FALSE(error) << error->lineNumber << ": " << error->message;
    options.world = world;
    soakAnHour(options, kTexturePageCount);
}

}  // namespace
}  // namespace cellview
