// The recording's clock: where each frame starts, which frame shows at a
// moment, where a script's run really ends, and positions as command lines
// give them.
#include <gtest/gtest.h>

#include "host/common/recording_timeline.h"

namespace cellview {
namespace {

RecordingTimeline timelineOf(const char* text) {
    ReplayScript script;
    EXPECT_FALSE(parseReplayScript(text, script).has_value());
    return RecordingTimeline(script);
}

// Frames of 20, 20, 20, 0, 0, 10, 10 ms.
const char* kScript = "@3 20 0 0 0\n@2 0 0 0 0\n@2 10 0 0 0\n";

TEST(RecordingTimeline, FramesStartAfterTheFramesBeforeThem) {
    const RecordingTimeline t = timelineOf(kScript);
    EXPECT_EQ(t.frameCount(), 7u);
    EXPECT_EQ(t.totalMs(), 80u);
    const uint64_t starts[] = {0, 20, 40, 60, 60, 60, 70, 80};
    for (uint64_t k = 0; k <= 7; ++k) EXPECT_EQ(t.startMs(k), starts[k]) << k;
    EXPECT_EQ(t.frameMs(3), 0);
    EXPECT_EQ(t.frameMs(6), 10);
}

TEST(RecordingTimeline, FindsTheFrameOnScreenAndTheNextToStart) {
    const RecordingTimeline t = timelineOf(kScript);
    const struct {
        uint64_t ms, shown, firstFrom;
    } cases[] = {
        {0, 0, 0},   {1, 0, 1},   {19, 0, 1},  {20, 1, 1},  {59, 2, 3},
        {60, 5, 3},  // the 0 ms frames are passed over on screen, not as a start
        {61, 5, 6},  {70, 6, 6},  {79, 6, 7},  {80, 6, 7},  {5000, 6, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.frameAt(c.ms), c.shown) << c.ms;
        EXPECT_EQ(t.firstFrameFrom(c.ms), c.firstFrom) << c.ms;
    }
}

TEST(RecordingTimeline, EndsWhereTheRunEnds) {
    // Escape ends the run at the end of the first frame that holds it.
    const RecordingTimeline escape = timelineOf("@5 10 0 0 0\n@9 10 0 0 0 1\n@4 10 0 0 0\n");
    EXPECT_EQ(escape.frameCount(), 6u);
    EXPECT_EQ(escape.totalMs(), 60u);
    // A script without frames still runs one frame of 0 ms.
    const RecordingTimeline empty = timelineOf("# nothing\n");
    EXPECT_EQ(empty.frameCount(), 1u);
    EXPECT_EQ(empty.totalMs(), 0u);
    EXPECT_EQ(empty.frameAt(100), 0u);
    // Repeat counts near the top of 64 bits stop the clock there.
    const RecordingTimeline endless = timelineOf("@18446744073709551615 65535 0 0 0\n");
    EXPECT_EQ(endless.totalMs(), UINT64_MAX);
    EXPECT_EQ(endless.frameAt(655350), 10u);
}

TEST(RecordingPosition, ReadsFramesAndTimes) {
    const struct {
        const char* text;
        bool valid, isTime;
        uint64_t value;
    } cases[] = {
        {"0", true, false, 0},         {"120", true, false, 120},   {"12s", true, true, 12000},
        {"12.5s", true, true, 12500},  {"0.125s", true, true, 125}, {"1:30", true, true, 90000},
        {"1:02:03.5", true, true, 3723500}, {"0:59.999", true, true, 59999},
        {"", false, false, 0},         {"-3", false, false, 0},     {"12.5", false, false, 0},
        {"s", false, false, 0},        {"1.2345s", false, false, 0}, {"1:60", false, false, 0},
        {"1:2:3:4", false, false, 0},  {"1::3", false, false, 0},   {"3 s", false, false, 0},
    };
    for (const auto& c : cases) {
        const auto position = parseRecordingPosition(c.text);
        ASSERT_EQ(position.has_value(), c.valid) << c.text;
        if (!position) continue;
        EXPECT_EQ(position->isTime, c.isTime) << c.text;
        EXPECT_EQ(position->value, c.value) << c.text;
    }
}

}  // namespace
}  // namespace cellview
