// Inputs the fuzz targets found faults with, kept so the faults stay mended.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace cellview {
namespace {

// Two repeat counts whose sum passes the largest 64-bit number: the count
// wrapped to 1, so the run ended after its first frame.
constexpr const char* kEndlessScript =
    "@18446744073709551615 16 0 0 0\n"
    "@2 16 0 0 0\n";

TEST(FuzzFindings, FrameCountStopsAtTheLargestNumberInsteadOfWrapping) {
    ReplayScript script;
    ASSERT_FALSE(parseReplayScript(kEndlessScript, script));
    EXPECT_EQ(script.frameCount(), UINT64_MAX);
}

TEST(FuzzFindings, ARunOfHugeRepeatCountsKeepsRunning) {
    testing::HeadlessRun run(kEndlessScript);
    ASSERT_TRUE(run.engine().start());
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(run.engine().runFrame()) << "frame " << frame;
}

}  // namespace
}  // namespace cellview
