// Watching a recording in the real viewer under a virtual X server: every
// frame it shows, after playing, pausing, stepping either way and seeking,
// is the frame cellview-replay draws at that place, with the same state;
// and a session taken over with Enter is recorded whole, so that
// cellview-replay plays the watched frames and then the play.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/common/replay_script.h"
#include "support/test_support.h"
#include "support/viewer_under_x.h"

namespace cellview {
namespace {

using testing::readTextFile;
using testing::runCommand;
using ViewerPlayback = testing::ViewerUnderX;

const std::string kCarry = (std::filesystem::path(CELLVIEW_TEST_SOURCE_DIR) / "regression" / "carry.txt").string();

// The frame number a state line names.
uint64_t frameOf(const std::string& stateLine) {
    const std::string key = "\"frame\":";
    return std::stoull(stateLine.substr(stateLine.find(key) + key.size()));
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// A run's frames and state lines, the i-th frame with the i-th line.
struct Shown {
    std::vector<std::string> states;
    std::string frames;
    std::string frame(size_t i) const { return frames.substr(i * 64000, 64000); }
};

Shown readShown(const std::filesystem::path& frames, const std::filesystem::path& states) {
    return Shown{lines(readTextFile(states)), readTextFile(frames)};
}

class Playback : public ViewerPlayback {
protected:
    // cellview-replay's frames and states of `script` (in files of their
    // own: --frames appends).
    Shown replay(const std::string& script) {
        const std::string name = "replay" + std::to_string(++replays_);
        const auto r = runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " + data_ + " --frames " +
                                  path((name + ".raw").c_str()) + " --state " + path((name + ".jsonl").c_str()) + " " +
                                  script);
        EXPECT_EQ(r.status, 0) << r.err;
        return readShown(scratch_.path() / (name + ".raw"), scratch_.path() / (name + ".jsonl"));
    }

    // Every frame the viewer showed is the replay's frame of that number;
    // returns the numbers in the order shown.
    std::vector<uint64_t> expectShownAsReplayed(const Shown& viewer, const Shown& straight) {
        std::vector<uint64_t> order;
        EXPECT_EQ(viewer.frames.size(), viewer.states.size() * 64000);
        for (size_t i = 0; i < viewer.states.size(); ++i) {
            const uint64_t k = frameOf(viewer.states[i]);
            order.push_back(k);
            if (k >= straight.states.size()) {
                ADD_FAILURE() << "frame " << k << " is past the replay's end";
                continue;
            }
            EXPECT_EQ(viewer.states[i], straight.states[k]) << "frame " << k;
            EXPECT_TRUE(viewer.frame(i) == straight.frame(k)) << "frame " << k;
        }
        return order;
    }

    int replays_ = 0;
};

// `sub` appears in `order` as a run of consecutive entries.
bool showsInTurn(const std::vector<uint64_t>& order, const std::vector<uint64_t>& sub) {
    return std::search(order.begin(), order.end(), sub.begin(), sub.end()) != order.end();
}

TEST_F(Playback, SeekingSteppingAndSpeedShowTheReplaysFrames) {
    const Shown straight = replay(kCarry);
    const uint64_t last = straight.states.size() - 1;
    // Play a little, pause, step on twice and back once, go to the end and
    // a step back, to the start, ten seconds on (past the end: the last
    // frame), back again, double speed and play on, then end.
    const std::string input =
        "sleep 0.3 key space sleep 0.2 key period sleep 0.2 key period sleep 0.2 key comma sleep 0.2 "
        "key End sleep 0.3 key comma sleep 0.3 key Home sleep 0.3 key Next sleep 0.3 key Prior sleep 0.3 "
        "key bracketright key space sleep 0.6 key Escape";
    ASSERT_EQ(runViewer({"--data", data_, "--play", kCarry, "--frames", path("viewer.raw"), "--state",
                         path("viewer.jsonl")},
                        input),
              0)
        << readTextFile(scratch_.path() / "err");
    EXPECT_EQ(readTextFile(scratch_.path() / "err"), "");
    const std::vector<uint64_t> order =
        expectShownAsReplayed(readShown(scratch_.path() / "viewer.raw", scratch_.path() / "viewer.jsonl"), straight);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), 0u);
    // The steps, wherever the pause fell.
    bool stepped = false;
    for (uint64_t k = 0; k + 2 <= last && !stepped; ++k) stepped = showsInTurn(order, {k, k + 1, k + 2, k + 1});
    EXPECT_TRUE(stepped);
    EXPECT_TRUE(showsInTurn(order, {last, last - 1, 0, last}));
    // Ten seconds back from the last frame is before the start.
    const size_t atEnd = std::find(order.begin(), order.end(), last - 1) - order.begin();
    EXPECT_GE(std::count(order.begin() + static_cast<long>(atEnd), order.end(), 0u), 2);
}

TEST_F(Playback, TakingOverRecordsTheWatchedFramesThenThePlay) {
    const Shown straight = replay(kCarry);
    // Pause, go to the start, step to frame 5, take over, walk, end.
    const std::string input =
        "key space sleep 0.2 key Home sleep 0.2 key period key period key period key period key period sleep 0.3 "
        "key Return sleep 0.2 keydown w sleep 0.4 keyup w sleep 0.2 key Escape";
    ASSERT_EQ(runViewer({"--data", data_, "--play", kCarry, "--record", path("taken.txt"), "--frames",
                         path("viewer.raw"), "--state", path("viewer.jsonl")},
                        input),
              0)
        << readTextFile(scratch_.path() / "err");
    const Shown viewer = readShown(scratch_.path() / "viewer.raw", scratch_.path() / "viewer.jsonl");
    ASSERT_FALSE(viewer.states.empty());

    const std::string recording = readTextFile(scratch_.path() / "taken.txt");
    EXPECT_EQ(recording.rfind("# cellview ", 0), 0u);
    ReplayScript script;
    ASSERT_FALSE(parseReplayScript(recording, script).has_value());
    // The watched frames come first: the recording's own, to frame 5.
    ReplayScript watched;
    ASSERT_FALSE(parseReplayScript(readTextFile(kCarry), watched).has_value());
    EXPECT_EQ(script.lines.front().frame.keys, watched.lines.front().frame.keys);
    const uint64_t lastShown = frameOf(viewer.states.back());
    EXPECT_EQ(script.frameCount(), lastShown + 1);
    // After Home, frames 0 to 5 and the play from 6.
    size_t takenAt = viewer.states.size() - 1;
    while (takenAt > 0 && frameOf(viewer.states[takenAt]) != 0) --takenAt;
    while (takenAt < viewer.states.size() && frameOf(viewer.states[takenAt]) != 6) ++takenAt;
    ASSERT_LT(takenAt, viewer.states.size()) << "the play goes on after frame 5";
    EXPECT_EQ(frameOf(viewer.states[takenAt - 1]), 5u);

    // The whole session replays: the watched frames as watched, the play as
    // played. Frames watched past 5 before going back were the recording's.
    const Shown again = replay(path("taken.txt"));
    ASSERT_EQ(again.states.size(), lastShown + 1);
    for (size_t i = 0; i < viewer.states.size(); ++i) {
        const uint64_t k = frameOf(viewer.states[i]);
        const Shown& expected = i >= takenAt || k <= 5 ? again : straight;
        EXPECT_EQ(viewer.states[i], expected.states[k]) << "frame " << k;
        EXPECT_TRUE(viewer.frame(i) == expected.frame(k)) << "frame " << k;
        if (k <= 5) {
            EXPECT_EQ(again.states[k], straight.states[k]) << "frame " << k;
        }
    }
    // The player walked: the play is not the recording's.
    bool walked = false;
    for (const ScriptLine& line : script.lines) walked = walked || line.frame.keys[17] != 0;
    EXPECT_TRUE(walked);
}

TEST_F(Playback, ARecordingThatCannotBePlayedIsOneLineAndStatus64) {
    testing::ScratchFolder files;
    const auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    files.write("bad.txt", text("# a recording\n16 0 0 0 17\nnot a frame\n"));
    files.write("empty.txt", text("# cellview 0.1.0\n"));
    const struct {
        std::string file;
        std::string line;
    } cases[] = {
        {(files.path() / "missing.txt").string(), "cellview: cannot read the recording " + (files.path() / "missing.txt").string() + "\n"},
        {files.path().string(), "cellview: cannot read the recording " + files.path().string() + "\n"},
        {(files.path() / "bad.txt").string(), "cellview: " + (files.path() / "bad.txt").string() + " line 3: "},
        {(files.path() / "empty.txt").string(), "cellview: " + (files.path() / "empty.txt").string() + " holds no frames to play\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runViewer({"--data", data_, "--play", c.file, "--record", path("never.txt")}, ""), 64) << c.file;
        const std::string err = readTextFile(scratch_.path() / "err");
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "never.txt"));
    }
}

// F5 saves states under fresh names in the working folder, F9 loads the
// newest; a session started from one with --load-state is recorded with
// that state's digest and replays from it, and no state is loaded into a
// session being recorded.
TEST_F(ViewerPlayback, SaveStatesAreSavedLoadedAndReplayed) {
    workingFolder_ = scratch_.path();
    ASSERT_EQ(runViewer({"--data", data_}, "keydown w sleep 0.3 keyup w key F5 sleep 0.3 key F5 sleep 0.3 key F9 "
                                           "sleep 0.3 key Escape"),
              0)
        << readTextFile(scratch_.path() / "err");
    const std::string said = readTextFile(scratch_.path() / "err");
    EXPECT_NE(said.find("state saved to ./cellview-state-0001.cvstate\n"), std::string::npos) << said;
    EXPECT_NE(said.find("state saved to ./cellview-state-0002.cvstate\n"), std::string::npos) << said;
    EXPECT_NE(said.find("state loaded from ./cellview-state-0002.cvstate\n"), std::string::npos) << said;

    const std::string state = path("cellview-state-0001.cvstate");
    ASSERT_EQ(runViewer({"--data", data_, "--load-state", state, "--record", path("from-state.txt"), "--state",
                         path("viewer.jsonl"), "--frames", path("viewer.raw")},
                        "keydown d sleep 0.3 keyup d key F9 sleep 0.3 key Escape"),
              0)
        << readTextFile(scratch_.path() / "err");
    EXPECT_NE(readTextFile(scratch_.path() / "err").find("no state is loaded while recording"), std::string::npos);
    const std::string recording = readTextFile(scratch_.path() / "from-state.txt");
    EXPECT_NE(recording.find("# state sha256 "), std::string::npos) << recording;

    const std::string replay = std::string(CELLVIEW_REPLAY_TOOL) + " --data " + data_ + " ";
    const auto again = runCommand(replay + "--load-state " + state + " --frames " + path("replay.raw") + " --state " +
                                  path("replay.jsonl") + " " + path("from-state.txt"));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readTextFile(scratch_.path() / "viewer.jsonl"), readTextFile(scratch_.path() / "replay.jsonl"));
    EXPECT_TRUE(readTextFile(scratch_.path() / "viewer.raw") == readTextFile(scratch_.path() / "replay.raw"));
    EXPECT_EQ(runCommand(replay + path("from-state.txt")).status, testing::kRefusedFile);
}

}  // namespace
}  // namespace cellview
