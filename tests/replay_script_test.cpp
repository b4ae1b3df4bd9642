// The replay script format.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/common/replay_script.h"

namespace cellview {
namespace {

using namespace std::string_view_literals;

// The text mixes a comment, an empty line, leading blanks, a leading tab and a CR LF end, and
// still gives just three lines. The first stands for 25 frames and the other two for one each, so
// frameCount() is 27.
TEST(ReplayScript, ParsesFramesRepeatsCommentsAndKeys) {
    ReplayScript script;
    ASSERT_FALSE(parseReplayScript("# header\n\n  @25 20 0 0 0 17\n\t16 -3 4 1 17,30\n 5 0 0 2 -\r\n", script));
    // An ASSERT, as the indexing below needs all three lines to be there.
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
    // 1 << 20 sevens, over a million digits in the first field. The cases hold views, not copies,
    // so this string has to live as long as they are used.
    const std::string longLine = std::string(1 << 20, '7') + " 0 0 0\n";
    const struct {
        std::string_view text;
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
        // Bytes that are no text.
        {"20 0 0 0\n\0\n"sv, 2},
        {"20 0\0 0 0\n"sv, 1},
        {"\xff\xfe\x01 zz\n", 1},
        {"\xef\xbb\xbf" "20 0 0 0\n", 1},  // the script is ASCII: no byte-order mark
        // Numbers past what their fields hold, or of the wrong sign.
        {"99999999999999999999999 0 0 0\n", 1},
        {"20 2147483648 0 0\n", 1},
        {"20 0 -2147483649 0\n", 1},
        {"20 99999999999999999999999 0 0\n", 1},
        {"20 0 0 -1\n", 1},
        {"20 0 0 0 99999999999999999999\n", 1},
        {"20 0 0 0 -5\n", 1},
        {"@18446744073709551616 20 0 0 0\n", 1},
        {"@-1 20 0 0 0\n", 1},
        // Fields missing or left over.
        {"@5\n", 1},
        {"20\n", 1},
        {"20 0 0 0 - 5\n", 1},
        {"20 0 0 0\r\n20 0 0\r\n", 2},
        {"20 0 0 0\n# ok\n20 0 0", 3},
        {longLine, 1},
    };
    for (const auto& c : cases) {
        ReplayScript script;
        const auto error = parseReplayScript(c.text, script);
        // Cut to 40 characters so that a failure on longLine does not print all of it.
        const std::string shown(c.text.substr(0, 40));
        // Must stop the test here on failure, since the next lines read through error.
        ASSERT_TRUE(error.has_value()) << shown;
        EXPECT_EQ(error->lineNumber, c.line) << shown;
        EXPECT_FALSE(error->message.empty());
    }
}

// Line ends as other systems write them, no line end after the last line,
// long lines and the ends of the number ranges are all fine.
TEST(ReplayScript, TakesWhatEditorsWrite) {
    const std::string lf = "# c\n@2 20 -2147483648 2147483647 65535 17,30\n16 0 0 0 -\n";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ReplayScript expected;
    ASSERT_FALSE(parseReplayScript(lf, expected));
    // The last line end is one byte in lf and two in crlf, hence the different cuts.
    for (const std::string& text : {crlf, lf.substr(0, lf.size() - 1), crlf.substr(0, crlf.size() - 2)}) {
        ReplayScript script;
        ASSERT_FALSE(parseReplayScript(text, script)) << text;
        ASSERT_EQ(script.lines.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            // The formatted frame leaves out the repeat count and the line number, so those are
            // compared on their own.
            EXPECT_EQ(formatScriptFrame(script.lines[i].frame), formatScriptFrame(expected.lines[i].frame));
            EXPECT_EQ(script.lines[i].count, expected.lines[i].count);
            EXPECT_EQ(script.lines[i].lineNumber, expected.lines[i].lineNumber);
        }
    }
    // Keys are kept as one flag per key, so naming 17 a hundred thousand times sets the same flag,
    // and the frame prints as "17,30".
    std::string manyKeys = "16 0 0 0 ";
    for (int i = 0; i < 100000; ++i) manyKeys += "17,";
    ReplayScript script;
    ASSERT_FALSE(parseReplayScript(manyKeys + "30" + std::string(1 << 20, ' ') + "\n", script));
    EXPECT_EQ(formatScriptFrame(script.lines[0].frame), "16 0 0 0 17,30");
    for (const char* empty : {"", "\n\n", "\r\n", "# only a comment"}) {
        ReplayScript none;
        EXPECT_FALSE(parseReplayScript(empty, none));
        EXPECT_TRUE(none.lines.empty());
    }
}

// The first count is already 2^64 - 1. Adding 2 in plain 64-bit arithmetic would wrap to 1; the
// sum has to stop at the top instead.
TEST(ReplayScript, CountsTooLargeToAddUpStayAtTheLargest) {
    ReplayScript script;
    ASSERT_FALSE(parseReplayScript("@18446744073709551615 20 0 0 0\n@2 20 0 0 0\n", script));
    EXPECT_EQ(script.frameCount(), UINT64_MAX);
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
    // The formatted frame has no line end, which the parser accepts on a last line.
    ASSERT_FALSE(parseReplayScript(formatScriptFrame(frame), script));
    EXPECT_EQ(script.lines[0].frame.keys, frame.keys);
    EXPECT_EQ(formatScriptFrame(ScriptFrame{}), "0 0 0 0 -");
}

}  // namespace
}  // namespace cellview
