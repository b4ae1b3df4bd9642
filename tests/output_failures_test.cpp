// Every program's writes under real failures: a full device, a file-size
// limit, a disk that fills up, a pipe whose reader has gone, a signal. Each
// run ends with its status and one line naming the file and why, and every
// file that was there before is byte for byte as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/posix_conditions.h"
#include "support/test_support.h"

namespace cellview {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::folderContents;
using testing::ScratchFolder;

using testing::kWriteFailed;

const std::string kReplay = std::string(CELLVIEW_REPLAY_TOOL) + " --data " + testing::defaultDataFolder().string();
const std::string kAssets = CELLVIEW_ASSETS_TOOL;
const std::string kBench = CELLVIEW_BENCH_TOOL;

// A folder holding what a user had before the run: a script, earlier outputs
// and old data files.
struct UserFiles {
    UserFiles() {
        put("walk.txt", "@5 20 0 0 0 17\n");
        put("frames.raw", "frames of an earlier run");
        put("state.jsonl", "{\"frame\":0}\n");
        fs::create_directories(path() / "png");
        put("png/notes.txt", "mine");
        fs::create_directories(path() / "data");
        for (const char* name : {"block.gfx", "NORM.PAL", "data.gfx"}) put(std::string("data/") + name, "old set");
    }
    void put(const std::string& name, const std::string& text) const { scratch.writeText(name, text); }
    const fs::path& path() const { return scratch.path(); }
    std::string in(const std::string& text) const { return scratch.placed(text); }
    ScratchFolder scratch;
};

struct Failure {
    const char* name;
    std::string command;                                           // {F}: the user's folder
    std::function<CommandResult(const std::string&)> run;          // the condition
    std::string message;                                           // after "PROGRAM: ", {F} as above
};

void PrintTo(const Failure& c, std::ostream* os) { *os << c.name; }

CommandResult plain(const std::string& command) { return testing::runCommand(command); }
auto limitedTo(uint64_t bytes) {
    return [bytes](const std::string& command) { return testing::runWithFileSizeLimit(command, bytes); };
}
CommandResult closedPipe(const std::string& command) { return testing::runIntoClosedPipe(command); }
CommandResult closedOutput(const std::string& command) { return testing::runWithClosedStandardOutput(command); }

const Failure kFailures[] = {
    {"ReplayFramesOntoAFullDevice", kReplay + " --frames /dev/full --state {F}/state.jsonl {F}/walk.txt", plain,
     "cellview-replay: /dev/full: No space left on device"},
    {"ReplayStateOntoAFullDevice", kReplay + " --state /dev/full --frames {F}/frames.raw {F}/walk.txt", plain,
     "cellview-replay: /dev/full: No space left on device"},
    // Three frames fit under the limit; the fourth does not.
    {"ReplayFramesPastAFileSizeLimit", kReplay + " --frames {F}/frames.raw --state {F}/state.jsonl {F}/walk.txt",
     limitedTo(200000), "cellview-replay: {F}/frames.raw: File too large"},
    {"ReplayPngPastAFileSizeLimit", kReplay + " --png {F}/png {F}/walk.txt", limitedTo(2000),
     "cellview-replay: {F}/png/frame_00000.png: File too large"},
    {"ReplayPngIntoNewFoldersPastAFileSizeLimit", kReplay + " --png {F}/new/png {F}/walk.txt", limitedTo(2000),
     "cellview-replay: {F}/new/png/frame_00000.png: File too large"},
    {"ReplayFramesIntoAClosedPipe", kReplay + " --frames /dev/fd/3 --state {F}/state.jsonl {F}/walk.txt", closedPipe,
     "cellview-replay: /dev/fd/3: Broken pipe"},
    {"ReplayStateIntoAClosedPipe", kReplay + " --state /dev/fd/3 {F}/walk.txt", closedPipe,
     "cellview-replay: /dev/fd/3: Broken pipe"},
    {"GeneratePastAFileSizeLimit", kAssets + " generate {F}/data", limitedTo(100000),
     "cellview-assets: {F}/data/block.gfx: File too large"},
    {"GenerateIntoNewFoldersPastAFileSizeLimit", kAssets + " generate {F}/new/data", limitedTo(100000),
     "cellview-assets: {F}/new/data/block.gfx: File too large"},
    {"ExportPastAFileSizeLimit", kAssets + " export " + testing::defaultDataFolder().string() + " {F}/png",
     limitedTo(1000), "cellview-assets: {F}/png/page_0.png: File too large"},
    {"CheckIntoAClosedPipe", kAssets + " check " + testing::defaultDataFolder().string(), closedOutput,
     "cellview-assets: standard output: Broken pipe"},
    {"CheckOntoAFullDevice", "(" + kAssets + " check " + testing::defaultDataFolder().string() + " >/dev/full)", plain,
     "cellview-assets: standard output: No space left on device"},
    {"BenchSnapshotPastAFileSizeLimit", kBench + " --record --no-scaling --scene start --snapshots {F}/png",
     limitedTo(1000), "cellview-bench: {F}/png/start.png: File too large"},
    {"BenchResultsIntoAClosedPipe", kBench + " --record --no-scaling --scene start", closedOutput,
     "cellview-bench: standard output: Broken pipe"},
};

class WriteFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(WriteFailure, IsOneLineAndStatus74AndLeavesEveryFileAsItWas) {
    const Failure& c = GetParam();
    UserFiles files;
    const auto before = folderContents(files.path());
    const CommandResult result = c.run(files.in(c.command));
    EXPECT_EQ(result.status, kWriteFailed) << result.err;
    EXPECT_EQ(result.err, files.in(c.message) + "\n");
    EXPECT_EQ(folderContents(files.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Programs, WriteFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& row) { return std::string(row.param.name); });

// The three data files change as a set: a disk that fills up at the third
// leaves the old three whole, and the message names the file, not its
// temporary name.
TEST(WriteFailure, ADiskFullAtTheThirdDataFileLeavesTheOldSet) {
    UserFiles files;
    ScratchFolder afterwards;
    // Room for the new block.gfx and NORM.PAL beside the old set, not for
    // data.gfx as well.
    const auto result =
        testing::runOnSmallDisk(files.path(), 200, kAssets + " generate \"$DISK/data\"", afterwards.path());
    if (!result) GTEST_SKIP() << "this system gives a test no disk of its own (no unprivileged tmpfs mounts)";
    EXPECT_EQ(result->status, kWriteFailed);
    const std::string prefix = "cellview-assets: ";
    const std::string suffix = "/data/data.gfx: No space left on device\n";
    EXPECT_EQ(result->err.rfind(prefix, 0), 0u) << result->err;
    EXPECT_TRUE(result->err.ends_with(suffix)) << result->err;
    EXPECT_EQ(folderContents(afterwards.path()), folderContents(files.path()));
}

// Pictures of an earlier run are replaced only once the whole run has been
// written: one that cannot be written (here a folder stands at its name)
// leaves the earlier pictures as they were, and none of the run's own.
TEST(WriteFailure, APictureThatCannotBeWrittenLeavesTheEarlierPictures) {
    struct Case {
        std::string program;
        std::string command;  // {F}: the user's folder
        std::vector<std::string> earlier;
        std::string blocked;
    };
    const Case cases[] = {
        {"cellview-replay", kReplay + " --png {F}/png --state {F}/state.jsonl {F}/walk.txt",
         {"frame_00000.png", "frame_00001.png"}, "frame_00003.png"},
        {"cellview-bench", kBench + " --record --no-scaling --scene start --scene walk --snapshots {F}/png",
         {"start.png"}, "walk.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        UserFiles files;
        for (const std::string& name : c.earlier) files.put("png/" + name, "an earlier picture");
        fs::create_directories(files.path() / "png" / c.blocked);
        const auto before = folderContents(files.path());
        const CommandResult result = testing::runCommand(files.in(c.command) + " >/dev/null");
        EXPECT_EQ(result.status, kWriteFailed);
        EXPECT_EQ(result.err, files.in(c.program + ": {F}/png/" + c.blocked + ": is a folder\n"));
        EXPECT_EQ(folderContents(files.path()), before);

        // The same run without the folder in the way replaces them.
        fs::remove(files.path() / "png" / c.blocked);
        ASSERT_EQ(testing::runCommand(files.in(c.command) + " >/dev/null").status, 0);
        for (const std::string& name : c.earlier)
            EXPECT_NE(testing::readTextFile(files.path() / "png" / name), "an earlier picture");
        EXPECT_TRUE(fs::exists(files.path() / "png" / c.blocked));
    }
}

// Runs `command` and ends it with SIGTERM once `ready` holds (checked every
// 10 ms, for up to 20 s); true when the signal is what ended it.
bool terminatedOnceReady(const std::string& command, const std::function<bool()>& ready) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", ("exec " + command + " >/dev/null 2>&1").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ready() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid, SIGTERM);
    int raw = 0;
    return ::waitpid(pid, &raw, 0) == pid && WIFSIGNALED(raw) && WTERMSIG(raw) == SIGTERM;
}

// A signal that ends a run leaves no temporary file behind, the old state
// as it was, and the frames file as long as it was (or gone, when the run
// made it).
TEST(WriteFailure, ATerminatedRunLeavesNoTemporaryFile) {
    for (const char* frames : {"frames.raw", "new.raw"}) {
        SCOPED_TRACE(frames);
        UserFiles files;
        files.put("long.txt", "@1000000 16 0 0 0 17\n");
        const auto before = folderContents(files.path());
        const std::string command = files.in(kReplay + " --state {F}/state.jsonl --png {F}/png --gif {F}/run.gif " +
                                             "--frames {F}/" + frames + " {F}/long.txt");
        // Until the run is well under way: its pictures are appearing.
        ASSERT_TRUE(
            terminatedOnceReady(command, [&] { return fs::exists(files.path() / "png" / "frame_00010.png"); }));
        auto after = folderContents(files.path());
        // The pictures written whole before the signal stay; nothing else is new.
        std::erase_if(after, [](const auto& entry) { return entry.first.starts_with("png/frame_"); });
        EXPECT_EQ(after, before);
    }
}

// However many pictures wait to replace an earlier run's, a signal removes
// every one of them and leaves the earlier pictures as they were.
TEST(WriteFailure, ATerminatedRunLeavesTheEarlierPictures) {
    UserFiles files;
    files.put("long.txt", "@1000000 16 0 0 0 17\n");
    char name[32];
    // Far more than the run writes before the signal, so that every picture
    // it writes waits.
    for (int frame = 0; frame < 1000; ++frame) {
        std::snprintf(name, sizeof name, "png/frame_%05d.png", frame);
        files.put(name, "an earlier picture");
    }
    const auto before = folderContents(files.path());
    const auto waiting = [&] {
        int temporaries = 0;
        for (const auto& entry : fs::directory_iterator(files.path() / "png"))
            temporaries += entry.path().filename().string().starts_with(".frame_") ? 1 : 0;
        return temporaries >= 150;
    };
    ASSERT_TRUE(terminatedOnceReady(files.in(kReplay + " --png {F}/png {F}/long.txt"), waiting));
    EXPECT_EQ(folderContents(files.path()), before);
}

// No exception ends a program unexplained: each says what is wrong, with a
// status of its own.
TEST(WriteFailure, TheBenchOnDataThatIsNotThereSaysSo) {
    const CommandResult result = testing::runCommand(kBench + " --data /nonexistent-folder --scene start");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "Runtime error 002 at 0001:0010.\n");
    EXPECT_EQ(result.err, "cellview-bench: the engine does not start on the data files in /nonexistent-folder\n");
}

}  // namespace
}  // namespace cellview
