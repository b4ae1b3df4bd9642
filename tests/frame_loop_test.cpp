// The frame loop's timing, relief switch, frame-rate read-out and ending.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace cellview {
namespace {

using testing::HeadlessRun;

struct Step {
    int32_t frameMs, pendingMs, skyClock;
};

std::vector<Step> runAndRecord(const std::string& script) {
    HeadlessRun run(script);
    EXPECT_TRUE(run.engine().start());
    std::vector<Step> steps;
    while (run.engine().phase() == RunPhase::Running) {
        run.engine().runFrame();
        const FrameLoopState& loop = run.engine().state().loop;
        steps.push_back({loop.frameMs, loop.pendingMs, loop.skyClock});
    }
    return steps;
}

TEST(FrameLoop, TwentyMillisecondFramesRunTwoOrThreeSteps) {
    // Pending after each frame: 20 -> 4, 24 -> 8, 28 -> 4, 24 -> 8, ...
    const std::vector<Step> steps = runAndRecord("@6 20 0 0 0\n");
    const int32_t pending[] = {4, 8, 4, 8, 4, 8};
    const int32_t sky[] = {20, 44, 72, 96, 124, 148};
    ASSERT_EQ(steps.size(), 6u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].frameMs, 20);
        EXPECT_EQ(steps[i].pendingMs, pending[i]) << i;
        EXPECT_EQ(steps[i].skyClock, sky[i]) << i;
    }
}

TEST(FrameLoop, EightPendingWaitsNineRunsOneStep) {
    EXPECT_EQ(runAndRecord("8 0 0 0\n")[0].pendingMs, 8);
    EXPECT_EQ(runAndRecord("9 0 0 0\n")[0].pendingMs, 1);
    EXPECT_EQ(runAndRecord("0 0 0 0\n")[0].pendingMs, 0);
}

TEST(FrameLoop, ReliefSwitchWithNWinning) {
    const struct {
        const char* keys;
        bool relief;
    } cases[] = {{"-", false}, {"49", false}, {"48,49", false}, {"48", true}};
    for (const auto& c : cases) {
        HeadlessRun run(std::string("0 0 0 0 49\n0 0 0 0 ") + c.keys + "\n");
        ASSERT_TRUE(run.engine().start());
        run.engine().runFrame();
        EXPECT_FALSE(run.engine().state().loop.reliefEnabled);
        run.engine().runFrame();
        // No key leaves the switch where it was; only B alone turns it on again.
        EXPECT_EQ(run.engine().state().loop.reliefEnabled, c.relief) << c.keys;
    }
}

TEST(FrameLoop, EscapeEndsAfterTheFrameIsPresented) {
    HeadlessRun run("20 0 0 0\n20 0 0 0 1\n20 0 0 0\n");
    run.keepFrames = true;
    ASSERT_TRUE(run.engine().start());
    EXPECT_TRUE(run.engine().runFrame());
    EXPECT_FALSE(run.engine().runFrame());
    EXPECT_EQ(run.frames.size(), 2u);
    EXPECT_EQ(run.engine().exitStatus(), 0);
    EXPECT_EQ(run.engine().video().mode(), kModeText);
    EXPECT_FALSE(run.engine().runFrame());  // the loop stays ended
}

TEST(FrameLoop, FrameRateReadoutShowsTheTrueRate) {
    const struct {
        const char* script;
        const char* readout;
    } cases[] = {
        {"27 0 0 0\n", "37.04 fps"},
        {"1000 0 0 0\n", "1.00 fps"},
        {"1 0 0 0\n", "1000.00 fps"},
        {"20 0 0 0\n0 0 0 0\n", "50.00 fps"},  // a 0 ms frame keeps the last figure
        {"0 0 0 0\n0 0 0 0\n0 0 0 0\n1 0 0 0\n", "4000.00 fps"},  // four frames in one millisecond
        {"0 0 0 0\n", ""},
    };
    for (const auto& c : cases) {
        HeadlessRun run(c.script);
        ASSERT_TRUE(run.engine().start());
        run.runToEnd();
        EXPECT_EQ(run.engine().state().loop.readout, c.readout) << c.script;
    }
}

TEST(FrameLoop, ReadoutIsDrawnOverThePresentedFrameOnly) {
    HeadlessRun run("@2 27 0 0 0\n");
    run.keepFrames = true;
    ASSERT_TRUE(run.engine().start());
    run.engine().runFrame();
    const VideoMemory& screen = run.engine().video().videoMemory();
    // Text row 25 (pixels 192..199) now differs from the frame handed to the
    // display before the text was written.
    bool differs = false;
    for (int y = 192; y < 200; ++y)
        for (int x = 0; x < 72; ++x) differs |= screen[static_cast<size_t>(y * 320 + x)] != run.frames[0][static_cast<size_t>(y * 320 + x)];
    EXPECT_TRUE(differs);
    // Each frame starts again from the panel: the text never reaches the frame.
    run.engine().runFrame();
    EXPECT_EQ(run.frames[0], run.frames[1]);
}

TEST(FrameLoop, TheSkyClockRunsWhileStandingStill) {
    const std::vector<Step> steps = runAndRecord("@100 16 0 0 0\n");
    EXPECT_EQ(steps.back().skyClock, steps[98].skyClock + 16 + steps[98].pendingMs);
}

}  // namespace
}  // namespace cellview
