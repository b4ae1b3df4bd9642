// The replay script format.
#include <gtest/gtest.h>

#include "platform/backends/replay_script.h"

namespace cellview {
namespace {

TEST(ReplayScript, ParsesFramesRepeatsCommentsAndKeys) {
    ReplayScript script;
    ASSERT_FALSE(parseReplayScript("# header\n\n  @25 20 0 0 0 17\n\t16 -3 4 1 17,30\n 5 0 0 2 -\r\n", script));
    ASSERT_EQ(script.lines.size(), 3u);
    EXPECT_EQ(script.frameCount(), 27u);
    EXPECT_EQ(script.lines[0].count, 25u);
    EXPECT_EQ(script.lines[0].frame.keys[17], 1);
    EXPECT_EQ(script.lines[1].frame.dx, -3);
    EXPECT_EQ(script.lines[1].frame.dy, 4);
    EXPECT_EQ(script.lines[1].frame.buttons, 1);
    EXPECT_TRUE(script.lines[1].frame.keys[17] && script.lines[1].frame.keys[30]);
    EXPECT_EQ(script.lines[1].lineNumber, 4);
    EXPECT_EQ(script.lines[2].frame.buttons, 2);
}

TEST(ReplayScript, NamesTheFirstBadLine) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"20 0 0\n", 1},
        {"20 0 0 0 17 9\n", 1},
        {"# ok\n65536 0 0 0\n", 2},
        {"-1 0 0 0\n", 1},
        {"20 x 0 0\n", 1},
        {"20 0 0 65536\n", 1},
        {"20 0 0 0 0\n", 1},
        {"20 0 0 0 128\n", 1},
        {"20 0 0 0 17,\n", 1},
        {"20 0 0 0 W\n", 1},
        {"@0 20 0 0 0\n", 1},
        {"@ 20 0 0 0\n", 1},
        {"20 0 0 0\n20 0 0 0\n@2x 1 1 1 1\n", 3},
        {"20 0 0 0 17 # comment\n", 1},
    };
    for (const auto& c : cases) {
        ReplayScript script;
        const auto error = parseReplayScript(c.text, script);
        ASSERT_TRUE(error.has_value()) << c.text;
        EXPECT_EQ(error->lineNumber, c.line) << c.text;
        EXPECT_FALSE(error->message.empty());
    }
}

TEST(ReplayScript, FormatsAFrameBackInItsOwnSyntax) {
    ScriptFrame frame;
    frame.ms = 16;
    frame.dx = -2;
    frame.dy = 3;
    frame.buttons = 1;
    frame.keys[17] = frame.keys[30] = 1;
    EXPECT_EQ(formatScriptFrame(frame), "16 -2 3 1 17,30");
    ReplayScript script;
    ASSERT_FALSE(parseReplayScript(formatScriptFrame(frame), script));
    EXPECT_EQ(script.lines[0].frame.keys, frame.keys);
    EXPECT_EQ(formatScriptFrame(ScriptFrame{}), "0 0 0 0 -");
}

}  // namespace
}  // namespace cellview
