// Session recordings: the frame lines and header a recording writes, the file
// appearing whole only when finished, and the replay tool's warning when the
// data files are not the recorded ones.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/common/replay_script.h"
#include "host/common/session_header.h"
#include "host/common/session_recorder.h"
#include "host/common/sha256.h"
#include "support/test_support.h"

namespace cellview {
namespace {

using testing::readTextFile;
using testing::runCommand;
using testing::ScratchFolder;

// One entry per make code, 1 for held. Codes must lie in 0 to 127, as nothing checks them: {17,
// 30} sets the entries of W (0x11) and A (0x1E).
std::array<uint8_t, 128> keysHeld(std::initializer_list<int> codes) {
    std::array<uint8_t, 128> keys{};
    for (int code : codes) keys[static_cast<size_t>(code)] = 1;
    return keys;
}

// One frame as the viewer's loop drives the recorder: input, then the stop.
void recordFrame(SessionRecorder& recorder, FrameMouse mouse, std::initializer_list<int> keys, uint32_t ms) {
    // The input opens a frame and the timer's stop completes it with its milliseconds, so the two
    // calls must come in this order.
    recorder.inputSampled(mouse, keysHeld(keys));
    recorder.timerStopped(ms);
}

TEST(SessionRecorder, WritesOneLinePerFrameWithRunsAsRepeats) {
    ScratchFolder folder;
    const auto target = folder.path() / "session.txt";
    std::string error;
    auto recorder = SessionRecorder::create(target, "# header\n", error);
    ASSERT_TRUE(recorder) << error;
    recordFrame(*recorder, {}, {}, 3);
    for (int i = 0; i < 4; ++i) recordFrame(*recorder, {}, {17, 30}, 16);
    recordFrame(*recorder, {-7, 12, 1}, {17}, 17);
    // The timer's count is 16 bits.
    recordFrame(*recorder, {0, 0, 2}, {1}, 65536 + 5);
    // The exit path's stop after the last frame belongs to no frame.
    recorder->timerStopped(40);
    // One frame, then four, then two single ones make seven. The last stop had no input before it
    // and adds nothing.
    EXPECT_EQ(recorder->framesRecorded(), 7u);
    // Nothing may appear under the final name while the recording is still running.
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_TRUE(recorder->finish(error)) << error;
    // Each line is milliseconds, mouse movement in x and y, buttons and held keys, with "-" for no
    // keys. The four equal frames become one line with "@4". The count of 65541 keeps its low 16
    // bits and is written as 5.
    EXPECT_EQ(readTextFile(target), "# header\n3 0 0 0 -\n@4 16 0 0 0 17,30\n17 -7 12 1 17\n5 0 0 2 1\n");
    // Nothing but the recording is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(SessionRecorder, ReplacesTheTargetOnlyWhenFinished) {
    ScratchFolder folder;
    const auto target = folder.path() / "session.txt";
    std::ofstream(target, std::ios::binary) << "old\n";
    std::string error;
    {
        // The block ends the recorder's life before the file is read again; its destruction must
        // put the recording in place.
        auto recorder = SessionRecorder::create(target, "# new\n", error);
        ASSERT_TRUE(recorder) << error;
        recordFrame(*recorder, {}, {}, 8);
        EXPECT_EQ(readTextFile(target), "old\n");
        // Dropped without finish(): every way out still leaves the recording.
    }
    EXPECT_EQ(readTextFile(target), "# new\n8 0 0 0 -\n");
}

TEST(SessionRecorder, AFolderThatCannotBeWrittenIsAnError) {
    std::string error;
    // The failure shows at create, before any frame is recorded, so a session does not run to its
    // end only to lose its recording.
    EXPECT_FALSE(SessionRecorder::create("/nonexistent-folder/session.txt", "", error));
    EXPECT_NE(error.find("/nonexistent-folder"), std::string::npos);
}

TEST(SessionHeader, NamesVersionAndDataFilesAndReadsThemBack) {
    ScratchFolder folder;
    folder.write("block.gfx", {'a', 'b', 'c'});
    // An empty file is readable and has a digest of its own. It must not be taken for a missing
    // one, as data.gfx is in this folder.
    folder.write("NORM.PAL", {});
    // 159 differs from the default of 16384, which is why the header ends with the line about
    // --xms-kib.
    const RecordingHeader header{"1.2.3", digestDataFiles(folder.path()), 159};
    const std::string text = formatRecordingHeader(header);
    EXPECT_EQ(text,
              "# cellview 1.2.3 session recording; replay it with cellview-replay\n"
              "# frame lines: [@N] MS DX DY BUTTONS [KEYS]\n"
              "# data block.gfx sha256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"
              "# data NORM.PAL sha256 e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n"
              "# data data.gfx unreadable\n"
              "# recorded with --xms-kib 159; replay it with the same\n");
    // A script of the header alone is a valid script with no frames.
    ReplayScript script;
    EXPECT_FALSE(parseReplayScript(text, script).has_value());
    EXPECT_EQ(script.frameCount(), 0u);
    // The added line names a file that is not one of the data files, so it must be ignored: three
    // digests come back, not four.
    const std::vector<DataDigest> back = recordedDataDigests(text + "# data ../secret sha256 00\n1 0 0 0\n");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].file, "block.gfx");
    EXPECT_EQ(back[0].sha256, header.data[0].sha256);
    // "unreadable" is read back as a file without a digest, not left out, so that a later change
    // can still be noticed.
    EXPECT_FALSE(back[2].sha256.has_value());
    // data.gfx was missing when recorded and is missing now, which counts as no difference.
    EXPECT_TRUE(dataFileWarnings(back, folder.path()).empty());
    // The default extended memory is not mentioned.
    EXPECT_EQ(formatRecordingHeader({"1", {}, 16384}).find("xms"), std::string::npos);
}

TEST(SessionHeader, WarnsOncePerDataFileThatDiffers) {
    ScratchFolder folder;
    folder.write("block.gfx", {'a', 'b', 'c'});
    folder.write("NORM.PAL", {'x'});
    // Taken before the changes below, while data.gfx does not exist yet and so has no digest.
    const std::vector<DataDigest> recorded = digestDataFiles(folder.path());
    folder.write("block.gfx", {'a', 'b', 'd'});
    folder.write("data.gfx", {'y'});
    std::filesystem::remove(folder.path() / "NORM.PAL");
    const std::vector<std::string> warnings = dataFileWarnings(recorded, folder.path());
    // One warning for each kind of change: other contents of the same length, a file gone since,
    // and a file that could not be read then but can be now.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("block.gfx differs"), std::string::npos);
    EXPECT_NE(warnings[1].find("NORM.PAL cannot be read"), std::string::npos);
    EXPECT_NE(warnings[2].find("data.gfx was unreadable"), std::string::npos);
}

TEST(SessionHeader, ReplayToolWarnsAndRunsOn) {
    ScratchFolder folder;
    const auto script = folder.path() / "session.txt";
    const std::string data = testing::defaultDataFolder().string();
    RecordingHeader header{"0", digestDataFiles(data), 16384};
    // Changes the recorded digest instead of the data file, so the shared data folder stays
    // untouched. Entry 1 is NORM.PAL, the file the warning names.
    header.data[1].sha256 = sha256Hex(std::vector<uint8_t>{1, 2, 3});
    std::ofstream(script) << formatRecordingHeader(header) << "@3 20 0 0 0 17\n";
    const auto result = runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " + data + " --state " +
                                   (folder.path() / "s.jsonl").string() + " " + script.string());
    EXPECT_EQ(result.status, 0);
    // The whole error output is compared, so the files that do match must cause no warning.
    EXPECT_EQ(result.err, "cellview-replay: warning: " + (std::filesystem::path(data) / "NORM.PAL").string() +
                              " differs from the data file the script was recorded with\n");
    const std::string states = readTextFile(folder.path() / "s.jsonl");
    // One state line for each of the script's three frames shows that the run went on to its end
    // after the warning.
    EXPECT_EQ(std::count(states.begin(), states.end(), '\n'), 3);
}

}  // namespace
}  // namespace cellview
