// Save states: written under fresh names and never over a file, found by
// number, and replayed: a recording that starts from a state replays in
// cellview-replay --load-state to the frames of the run it came from, and is
// refused, with one line and status 65, without that very state. Bad state
// files are refused the same way.
#include <gtest/gtest.h>

#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/common/session_header.h"
#include "host/common/state_files.h"
#include "support/test_support.h"

namespace cellview {
namespace {

using testing::readTextFile;
using testing::runCommand;
using testing::ScratchFolder;

const std::filesystem::path kCarry = std::filesystem::path(CELLVIEW_TEST_SOURCE_DIR) / "regression" / "carry.txt";

// Runs a fresh engine through carry.txt from its start, so calls with different counts give states
// of the same run at different points. The start is checked with EXPECT because ASSERT can only be
// used in functions that return nothing.
std::vector<uint8_t> snapshotAfter(int64_t frames) {
    testing::HeadlessRun run(readTextFile(kCarry));
    EXPECT_TRUE(run.engine().start());
    for (int64_t i = 0; i < frames; ++i) run.engine().runFrame();
    return run.engine().saveSnapshot();
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

TEST(StateFiles, NeverReplaceAFileAndTheNewestIsTheHighestNumber) {
    ScratchFolder folder;
    writeBytes(folder.path() / "cellview-state-0001.cvstate", {1, 2, 3});
    // This name goes on after the state ending, so its number must not count: the next name is
    // 0002, not 0008, and this file is never the newest state.
    writeBytes(folder.path() / "cellview-state-0007.cvstate.txt", {1});
    ScreenshotNamer namer = stateFileNamer(folder.path());
    std::string error;
    const std::vector<uint8_t> snapshot = snapshotAfter(3);
    const auto first = writeStateFile(namer, snapshot, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->filename(), "cellview-state-0002.cvstate");
    // The string holds the three bytes 1, 2 and 3 as octal escapes, the contents given above.
    EXPECT_EQ(readTextFile(folder.path() / "cellview-state-0001.cvstate"), std::string("\1\2\3"));
    const auto second = writeStateFile(namer, snapshot, error);
    ASSERT_TRUE(second) << error;
    // The newest is told by number, so it has to be the second file just written and not 0001 or
    // 0002.
    EXPECT_EQ(newestStateFile(folder.path()), *second);
    const auto read = readStateFile(*second, error);
    ASSERT_TRUE(read) << error;
    // Four entries: the two files placed at the start and the two states written since.
    EXPECT_EQ(read->bytes, snapshot);
    // Only the states themselves are in the folder: no temporaries left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 4);
}

// On a full disk a save fails with the reason, and leaves neither the name
// it took nor a temporary behind.
TEST(StateFiles, AFullDiskLeavesNoFile) {
    ScratchFolder folder;
    const std::filesystem::path small = folder.path() / "small";
    std::filesystem::create_directory(small);
    const std::vector<uint8_t> snapshot = snapshotAfter(3);
    // In a child with a mount namespace of its own: a tmpfs of one page, filled.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child answers by exit status alone, since a failed expectation inside it would not be
    // counted in the parent. Leaving through _exit skips destructors, so the scratch folder stays
    // the parent's to remove. The tmpfs goes away with the child's mount namespace.
    if (child == 0) {
        // Order matters: the child first gets its own mount namespace, then makes every mount
        // private so that the new tmpfs does not spread to the rest of the system, and only then
        // mounts it. These steps need rights that a test run may lack; status 77 tells the parent
        // to skip.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", small.c_str(), "tmpfs", 0, "size=4k") != 0)
            _exit(77);
        {
            // The block closes the filler before the save begins, so its page is really in use by
            // then. The loop offers up to four pages to a disk of one and stops once the stream
            // fails.
            std::ofstream filler(small / "filler", std::ios::binary);
            const std::vector<char> page(4096, 'x');
            for (int i = 0; i < 4 && filler; ++i) filler.write(page.data(), static_cast<std::streamsize>(page.size()));
        }
        ScreenshotNamer namer = stateFileNamer(small);
        std::string error;
        if (writeStateFile(namer, snapshot, error)) _exit(1);
        if (error.find("No space left on device") == std::string::npos) _exit(2);
        // Only the filler may be left, so the name taken for the state and any temporary must both
        // be gone.
        if (std::distance(std::filesystem::directory_iterator(small), {}) != 1) _exit(3);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mounts here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written anyway, 2: another reason, 3: files left behind";
}

// A state line without its frame number, which counts from the state on.
std::string withoutFrame(const std::string& line) {
    // Cuts up to the first comma, so the frame number must be the first field: {"a":1,"b":2}
    // becomes {"b":2}. With no comma, npos + 1 wraps to 0 and the whole line is kept behind an
    // extra brace.
    const size_t comma = line.find(',');
    return "{" + line.substr(comma + 1);
}

// Text after the last newline is dropped, so "a\nb\nc" gives "a" and "b". An empty line in the
// middle is kept as an empty string.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) out.push_back(text.substr(at, end - at));
    return out;
}

class StartingFromAState : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the body of the test, so the tests can rely on
    // both files being in place.
    void SetUp() override {
        // The session: carry.txt's frames from 120 on, from the state after 120.
        state_ = snapshotAfter(kFrom);
        writeBytes(path("start.cvstate"), state_);
        std::string error;
        const auto file = readStateFile(path("start.cvstate"), error);
        ASSERT_TRUE(file) << error;
        RecordingHeader header{"0", digestDataFiles(data_), 16384};
        // The digest ties the script to this one state file. It is what the replay tool compares
        // with the file given by --load-state.
        header.stateSha256 = file->sha256;
        ReplayScript carry;
        // The parser returns a problem or nothing, so an empty result is success.
        ASSERT_FALSE(parseReplayScript(readTextFile(kCarry), carry).has_value());
        std::string text = formatRecordingHeader(header);
        uint64_t skip = kFrom;
        for (const ScriptLine& line : carry.lines) {
            // Takes the first 120 frames off the front of the script, splitting a repeated line
            // where needed. With lines of 100 and 50 frames, the first loses all 100 and is not
            // written, skip falls to 20, and the second is written as "@30". After that skip is 0
            // and lines keep their full count.
            const uint64_t drop = std::min(skip, line.count);
            skip -= drop;
            if (line.count > drop)
                text += "@" + std::to_string(line.count - drop) + " " + formatScriptFrame(line.frame) + "\n";
        }
        std::ofstream(path("from-state.txt")) << text;
    }

    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }
    testing::CommandResult replay(const std::string& arguments) const {
        return runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " + data_.string() + " " + arguments);
    }

    static constexpr uint64_t kFrom = 120;
    ScratchFolder folder_;
    std::filesystem::path data_ = testing::defaultDataFolder();
    std::vector<uint8_t> state_;
};

TEST_F(StartingFromAState, ReplaysToTheFramesOfTheRunItCameFrom) {
    // The full run from the beginning, which gives the frames and states to compare with.
    ASSERT_EQ(replay("--frames " + path("all.raw") + " --state " + path("all.jsonl") + " " + kCarry.string()).status, 0);
    const auto r = replay("--load-state " + path("start.cvstate") + " --frames " + path("part.raw") + " --state " +
                          path("part.jsonl") + " " + path("from-state.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    // Even a warning would show here, so this also confirms that the recorded data digests match
    // the data folder.
    EXPECT_EQ(r.err, "");
    const std::string all = readTextFile(path("all.raw"));
    // A frame takes 64000 bytes in the file, so the part must equal everything from byte 120 *
    // 64000 = 7680000 on. The comparison sits inside EXPECT_TRUE so that a mismatch does not print
    // megabytes of pixels.
    EXPECT_TRUE(readTextFile(path("part.raw")) == all.substr(kFrom * 64000));
    const auto allStates = lines(readTextFile(path("all.jsonl")));
    const auto partStates = lines(readTextFile(path("part.jsonl")));
    // Fatal on purpose: the loop below indexes allStates with i + kFrom, which is only in range
    // when the counts agree.
    ASSERT_EQ(partStates.size() + kFrom, allStates.size());
    for (size_t i = 0; i < partStates.size(); ++i)
        EXPECT_EQ(withoutFrame(partStates[i]), withoutFrame(allStates[i + kFrom])) << i;
}

TEST_F(StartingFromAState, IsRefusedWithoutThatStateAndBadStatesAreRefused) {
    std::vector<uint8_t> truncated(state_.begin(), state_.begin() + static_cast<long>(state_.size() / 2));
    std::vector<uint8_t> corrupted = state_;
    // One flipped bit in the last byte leaves the length and the start of the file intact, so only
    // a check over the contents can notice it.
    corrupted.back() ^= 0x40;
    std::vector<uint8_t> newer = state_;
    newer[8] = 0x7F;  // the format version
    writeBytes(path("truncated.cvstate"), truncated);
    writeBytes(path("corrupted.cvstate"), corrupted);
    writeBytes(path("newer.cvstate"), newer);
    // A sound state of the same run, just one frame later, so nothing but its digest can tell that
    // it is the wrong one.
    writeBytes(path("other.cvstate"), snapshotAfter(kFrom + 1));
    // The script names its state, so the digest is compared before the contents are judged: even
    // the truncated file is reported as "is not the state". A file that cannot be read at all ends
    // with 64 instead of 65.
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"", 65, "starts from a saved state (SHA-256 "},
        {"--load-state " + path("other.cvstate"), 65, "is not the state "},
        {"--load-state " + path("truncated.cvstate"), 65, "is not the state "},
        {"--load-state " + path("missing.cvstate"), 64, "cannot read the state file "},
    };
    for (const auto& c : cases) {
        const auto r = replay(c.arguments + " --frames " + path("never.raw") + " " + path("from-state.txt"));
        EXPECT_EQ(r.status, c.status) << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The refusal has to come before the frames file is created, so a failed start leaves no
        // empty output.
        EXPECT_FALSE(std::filesystem::exists(path("never.raw")));
    }
    // A hand-written script may start from any state, so the state itself is checked.
    std::ofstream(path("plain.txt")) << "@5 16 0 0 0 -\n";
    // With a script that names no state there is no digest to compare, so the same kinds of bad
    // file now get their own reasons.
    const struct {
        const char* file;
        const char* message;
    } bad[] = {
        {"truncated.cvstate", "is truncated"},
        {"corrupted.cvstate", "is damaged"},
        {"newer.cvstate", "was made by another version"},
    };
    for (const auto& b : bad) {
        const auto r = replay("--load-state " + path(b.file) + " --frames " + path("never.raw") + " " + path("plain.txt"));
        EXPECT_EQ(r.status, testing::kRefusedFile) << b.file;
        EXPECT_NE(r.err.find(std::string("the state file ") + path(b.file) + " " + b.message), std::string::npos)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(path("never.raw")));
    }
}

}  // namespace
}  // namespace cellview
