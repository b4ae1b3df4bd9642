// cellview-replay as a program: options, outputs and exit statuses.
#include <gtest/gtest.h>

#include <fstream>

#include "support/test_support.h"

namespace cellview {
namespace {

using testing::readTextFile;
using testing::runCommand;
using testing::ScratchFolder;

// The arguments are pasted into a shell command as they stand, so callers can add redirections or
// pipe a script in. Without a script name the tool reads standard input.
std::string replay(const std::string& arguments) {
    return std::string(CELLVIEW_REPLAY_TOOL) + " --data " + testing::defaultDataFolder().string() + " " + arguments;
}

TEST(ReplayTool, WritesFramesPngAndStateLines) {
    ScratchFolder out;
    const auto script = out.path() / "walk.txt";
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the tool opens it.
    std::ofstream(script) << "# walk\n@3 20 0 0 0 17\n";
    const auto frames = out.path() / "frames.raw";
    const auto state = out.path() / "state.jsonl";
    // Neither "png" nor "new" exists yet: the tool has to make both folders.
    const auto result = runCommand(replay("--frames " + frames.string() + " --state " + state.string() + " --png " +
                                          (out.path() / "png" / "new").string() + " " + script.string()));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(std::filesystem::file_size(frames), 3u * 64000u);
    // Frames are numbered from 0, so @3 gives 00000 to 00002 and no 00003.
    EXPECT_TRUE(std::filesystem::exists(out.path() / "png" / "new" / "frame_00002.png"));
    EXPECT_FALSE(std::filesystem::exists(out.path() / "png" / "new" / "frame_00003.png"));
    const std::string lines = readTextFile(state);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
    EXPECT_NE(lines.find("{\"frame\":2,\"cellX\":2,\"cellY\":2,\"posX\":"), std::string::npos);
    // --frames appends.
    ASSERT_EQ(runCommand(replay("--frames " + frames.string() + " " + script.string())).status, 0);
    // Three more frames of 64000 bytes follow the first three; a truncating open would leave 3.
    EXPECT_EQ(std::filesystem::file_size(frames), 6u * 64000u);
}

// Each run gets its own pair of files. As --frames appends, a shared name would mix the two
// outputs.
TEST(ReplayTool, OutputIsTheSameOnEveryRun) {
    ScratchFolder out;
    const auto script = out.path() / "s.txt";
    std::ofstream(script) << "@10 20 7 -3 1 17,30\n@10 20 0 0 2 18\n";
    for (const char* name : {"a", "b"}) {
        ASSERT_EQ(runCommand(replay("--frames " + (out.path() / (std::string(name) + ".raw")).string() + " --state " +
                                    (out.path() / (std::string(name) + ".jsonl")).string() + " " + script.string()))
                      .status,
                  0);
    }
    EXPECT_EQ(readTextFile(out.path() / "a.raw"), readTextFile(out.path() / "b.raw"));
    EXPECT_EQ(readTextFile(out.path() / "a.jsonl"), readTextFile(out.path() / "b.jsonl"));
}

TEST(ReplayTool, StatesTheMouseStartAndNoMouse) {
    ScratchFolder out;
    const auto state = out.path() / "s.jsonl";
    ASSERT_EQ(runCommand("echo '0 0 0 0' | " + replay("--state " + state.string())).status, 0);
    EXPECT_NE(readTextFile(state).find("\"pointerX\":80,\"pointerY\":0,"), std::string::npos);
    // The frame moves by 10 and holds button 1, yet without a mouse the state shows neither.
    ASSERT_EQ(runCommand("echo '0 10 0 1' | " + replay("--no-mouse --state " + state.string())).status, 0);
    EXPECT_NE(readTextFile(state).find("\"pointerX\":0,\"pointerY\":0,\"leftButton\":false"), std::string::npos);
}

TEST(ReplayTool, EmptyScriptRunsOneFrame) {
    ScratchFolder out;
    const auto state = out.path() / "s.jsonl";
    // The doubled backslash leaves \n for printf to turn into a line end. The "-" names standard
    // input as the script.
    ASSERT_EQ(runCommand("printf '# nothing\\n' | " + replay("--state " + state.string() + " -")).status, 0);
    const std::string lines = readTextFile(state);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1);
    EXPECT_NE(lines.find("\"frameMs\":0,"), std::string::npos);
}

// What stops the engine is told on standard output, with status 1 for too little XMS and 2 for
// missing data. A bad command line or script is told on standard error, with kUsageError.
TEST(ReplayTool, ExitStatusesAndMessages) {
    const auto shortXms = runCommand("echo '0 0 0 0' | " + replay("--xms-kib 159"));
    EXPECT_EQ(shortXms.status, 1);
    EXPECT_EQ(shortXms.out, "Not enough XMS..\n");
    EXPECT_EQ(shortXms.err, "");
    EXPECT_EQ(runCommand("echo '0 0 0 0' | " + replay("--xms-kib 0")).status, 1);

    ScratchFolder empty;
    // Built by hand, because replay() puts in the default data folder. The empty input is a valid
    // script, so only the data can fail.
    const auto missing = runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " + empty.path().string() + " </dev/null");
    EXPECT_EQ(missing.status, 2);
    // rfind with position 0 can match at the very start only, so this tests the prefix and leaves
    // the rest of the message open.
    EXPECT_EQ(missing.out.rfind("Runtime error 002 at ", 0), 0u);
    EXPECT_EQ(missing.err, "");

    const auto badLine = runCommand("printf '20 0 0 0\\n20 0 0\\n' | " + replay(""));
    EXPECT_EQ(badLine.status, testing::kUsageError);
    EXPECT_NE(badLine.err.find("line 2"), std::string::npos) << badLine.err;
    // The first line is good, but a bad second one keeps the whole script from running.
    EXPECT_TRUE(badLine.out.empty());

    EXPECT_EQ(runCommand(replay("--bogus </dev/null")).status, testing::kUsageError);
    EXPECT_EQ(runCommand(replay("--xms-kib lots </dev/null")).status, testing::kUsageError);
    EXPECT_EQ(runCommand(replay("/nonexistent/script.txt")).status, testing::kUsageError);
}

// The outputs are made only once the engine has started.
TEST(ReplayTool, ARunThatCannotStartWritesNothing) {
    // All three outputs lie directly in the scratch folder, so one is_empty at the end covers them
    // after both failed starts: first missing data, then too little XMS.
    ScratchFolder out;
    const std::string outputs = " --state " + (out.path() / "s.jsonl").string() + " --frames " +
                                (out.path() / "f.raw").string() + " --png " + (out.path() / "png").string();
    ScratchFolder empty;
    const auto missing = runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " + empty.path().string() + outputs +
                                    " </dev/null");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "");
    EXPECT_EQ(runCommand(replay("--xms-kib 159" + outputs + " </dev/null")).status, 1);
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

// An output that cannot be written is a bad command line: one line, status
// 64, nothing run and no other output made.
TEST(ReplayTool, AnOutputThatCannotBeWrittenIsABadCommandLine) {
    ScratchFolder out;
    // A plain file to stand in the way: no folder can be made beneath it or in its place.
    out.write("file", {1});
    const std::string state = " --state " + (out.path() / "s.jsonl").string();
    // In turn: a frames file in a folder that does not exist, a frames path that is itself a
    // folder, a PNG folder beneath a plain file, and a PNG folder that is a plain file. Unlike the
    // --png folder, the parent of --frames is not created.
    for (const std::string& bad : {"--frames " + (out.path() / "no" / "f.raw").string(),
                                   "--frames " + out.path().string(),
                                   "--png " + (out.path() / "file" / "png").string(),
                                   "--png " + (out.path() / "file").string()}) {
        // The --state path could be written, so its absence below shows that one bad output holds
        // back the good one too.
        const auto result = runCommand(replay(bad + state + " </dev/null"));
        EXPECT_EQ(result.status, testing::kUsageError) << bad;
        EXPECT_EQ(result.out, "") << bad;
        EXPECT_EQ(result.err.rfind("cellview-replay: cannot write ", 0), 0u) << result.err;
        // The first line break is also the last character, so the message is exactly one line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_FALSE(std::filesystem::exists(out.path() / "s.jsonl")) << bad;
    }
}

}  // namespace
}  // namespace cellview
