// The real-clock tick source: whole milliseconds, the fraction carried.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/backends/steady_clock_ticks.h"
#include "platform/timer.h"

namespace cellview {
namespace {

// A clock the test moves by hand.
struct ManualClock {
    int64_t ns = 0;
    SteadyClockTicks ticks() {
        return SteadyClockTicks([this] { return ns; });
    }
};

TEST(SteadyClockTicks, ReadsAtFractionalStepsCarryTheRemainder) {
    ManualClock clock{5'000'000'123};  // any origin
    SteadyClockTicks ticks = clock.ticks();
    ticks.started();
    std::vector<uint32_t> counts;
    for (int i = 0; i < 10; ++i) {
        clock.ns += 400'000;  // 0.4 ms per frame
        counts.push_back(ticks.stoppedAfterMs());
        ticks.started();
    }
    EXPECT_EQ(counts, (std::vector<uint32_t>{0, 0, 1, 0, 1, 0, 0, 1, 0, 1}));
}

TEST(SteadyClockTicks, CountsOfALongRunAddUpToTheTimePassed) {
    ManualClock clock;
    SteadyClockTicks ticks = clock.ticks();
    ticks.started();
    uint64_t total = 0;
    // Ten hours of frames of 16.667 ms, then one long stall of 3.9999 s.
    const int64_t frameNs = 16'667'000;
    const int frames = 10 * 3600 * 60;
    for (int i = 0; i < frames; ++i) {
        clock.ns += frameNs;
        total += ticks.stoppedAfterMs();
        ticks.started();
    }
    clock.ns += 3'999'900'000;
    total += ticks.stoppedAfterMs();
    EXPECT_EQ(total, static_cast<uint64_t>((frameNs * frames + 3'999'900'000) / 1'000'000));
}

TEST(SteadyClockTicks, TimeBetweenAStopAndTheNextStartIsCounted) {
    ManualClock clock;
    SteadyClockTicks ticks = clock.ticks();
    ticks.started();
    clock.ns += 2'500'000;
    EXPECT_EQ(ticks.stoppedAfterMs(), 2u);
    clock.ns += 700'000;  // the timer is stopped meanwhile
    ticks.started();
    clock.ns += 1'000'000;
    EXPECT_EQ(ticks.stoppedAfterMs(), 2u);  // 0.5 + 0.7 + 1.0 = 2.2
}

TEST(SteadyClockTicks, AClockStandingStillReadsZero) {
    ManualClock clock{1'000};
    SteadyClockTicks ticks = clock.ticks();
    ticks.started();
    EXPECT_EQ(ticks.stoppedAfterMs(), 0u);
    ticks.started();
    EXPECT_EQ(ticks.stoppedAfterMs(), 0u);
}

// Through the timer layer, as the frame loop uses it: stop, read, start.
TEST(SteadyClockTicks, DrivesTheTimerLayersMillisecondCount) {
    ManualClock clock;
    SteadyClockTicks ticks = clock.ticks();
    TimerLayer timer(ticks);
    timer.startUp();
    timer.startTimer();
    uint32_t total = 0;
    for (int i = 0; i < 100; ++i) {
        clock.ns += 300'000;
        timer.stopTimer();
        total += timer.msTicks();
        timer.startTimer();
    }
    EXPECT_EQ(total, 30u);
}

}  // namespace
}  // namespace cellview
