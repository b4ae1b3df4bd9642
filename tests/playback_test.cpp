// Watching a recording: the clock that says which frame to show, and the
// player that runs an engine to any frame through the index's snapshots,
// which must show the very frame and state of the straight run.
#include <gtest/gtest.h>

#include "driver/state_report.h"
#include "host/common/playback_clock.h"
#include "host/common/source_switch.h"
#include "host/headless/recording_player.h"
#include "support/test_support.h"

namespace cellview {
namespace {

// Checks that a recording can be watched from any frame and at any speed without showing something
// the straight run did not. The clock tests feed elapsed milliseconds and controls into a
// PlaybackClock over a timeline and read back frame, pause and readout. The player test first
// keeps a frame hash and a state line for each frame of a straight run, then sends a
// RecordingPlayer back and forth through a second engine and compares both at each visit. Scripts
// come from text through this helper, which fails the test on a parse error but still returns the
// script.
ReplayScript parsed(const std::string& text) {
    ReplayScript script;
    EXPECT_FALSE(parseReplayScript(text, script).has_value());
    return script;
}

// 100 frames of 20 ms.
const ReplayScript kHundred = parsed("@100 20 0 0 0 17\n");

TEST(PlaybackClock, FollowsRealTimeAtItsSpeed) {
    const RecordingTimeline timeline(kHundred);
    PlaybackClock clock(timeline);
    // Frame n is shown from 20n up to 20n + 19 ms, so 39 ms is still frame 1 and one more
    // millisecond gives frame 2.
    clock.elapse(39);
    EXPECT_EQ(clock.frame(), 1u);
    clock.elapse(1);
    EXPECT_EQ(clock.frame(), 2u);
    clock.faster();  // 2x
    // At 2x, 50 ms of real time are 100 ms of recording: 40 + 100 = 140, which is frame 7.
    clock.elapse(50);
    EXPECT_EQ(clock.frame(), 7u);
    // More presses than there are speeds: the clock stays at its slowest, one eighth, and does not
    // go on halving.
    for (int i = 0; i < 10; ++i) clock.slower();
    EXPECT_EQ(clock.speed(), 0.125);
    // 160 / 8 = 20 ms of recording, one frame on.
    clock.elapse(160);
    EXPECT_EQ(clock.frame(), 8u);
    for (int i = 0; i < 10; ++i) clock.faster();
    EXPECT_EQ(clock.speed(), 16.0);
    // 16 seconds of recording are far more than the 2 that exist, so the clock holds the last
    // frame and pauses itself.
    clock.elapse(1000);
    EXPECT_EQ(clock.frame(), 99u) << "stops at the last frame";
    EXPECT_TRUE(clock.paused());
    clock.togglePause();
    EXPECT_EQ(clock.frame(), 0u) << "play at the end starts again";
}

TEST(PlaybackClock, ControlsMoveTheFrameShown) {
    const RecordingTimeline timeline(kHundred);
    PlaybackClock clock(timeline);
    // The rows act on one clock in order, each from where the one before left it. A second back
    // from the end gives frame 49 and not 50, because the clock rests inside frame 99, below 2000
    // ms. Steps pause the clock, while seeks leave the pause as it was.
    const struct {
        const char* what;
        void (*act)(PlaybackClock&);
        uint64_t frame;
        bool paused;
    } steps[] = {
        {"ten seconds on stops at the end", [](PlaybackClock& c) { c.seekBy(10000); }, 99, false},
        {"a second back", [](PlaybackClock& c) { c.seekBy(-1000); }, 49, false},
        {"a step back pauses", [](PlaybackClock& c) { c.step(-1); }, 48, true},
        {"a step on", [](PlaybackClock& c) { c.step(1); }, 49, true},
        {"to the start", [](PlaybackClock& c) { c.toStart(); }, 0, true},
        {"no step before the first frame", [](PlaybackClock& c) { c.step(-1); }, 0, true},
        {"to the end", [](PlaybackClock& c) { c.toEnd(); }, 99, true},
        {"no step past the last", [](PlaybackClock& c) { c.step(1); }, 99, true},
        {"seconds back from the end", [](PlaybackClock& c) { c.seekBy(-1500); }, 24, true},
    };
    for (const auto& s : steps) {
        s.act(clock);
        EXPECT_EQ(clock.frame(), s.frame) << s.what;
        EXPECT_EQ(clock.paused(), s.paused) << s.what;
    }
    clock.togglePause();
    clock.elapse(20);
    EXPECT_EQ(clock.frame(), 25u);
}

TEST(PlaybackClock, ReadoutNamesTimeFrameAndSpeed) {
    const ReplayScript hour = parsed("@180000 20 0 0 0 17\n");
    const RecordingTimeline timeline(hour);
    PlaybackClock clock(timeline);
    // These rows share one clock too. 62540 ms is cut to 1:02.5 and falls in frame 3127, which the
    // readout counts from one as 3128. The speed carries over: 1/4 doubled three times is 2x.
    const struct {
        void (*act)(PlaybackClock&);
        const char* readout;
    } cases[] = {
        {[](PlaybackClock&) {}, "0:00.0 / 1:00:00.0  1/180000  1x"},
        {[](PlaybackClock& c) { c.seekToMs(62540); }, "1:02.5 / 1:00:00.0  3128/180000  1x"},
        {[](PlaybackClock& c) { c.slower(), c.slower(); }, "1:02.5 / 1:00:00.0  3128/180000  1/4x"},
        {[](PlaybackClock& c) { c.toEnd(), c.faster(), c.faster(), c.faster(); }, "59:59.9 / 1:00:00.0  180000/180000  2x"},
    };
    for (const auto& c : cases) {
        c.act(clock);
        EXPECT_EQ(clock.readout(), c.readout);
    }
}

// The frames and state lines of a straight replay.
struct Straight {
    std::vector<uint64_t> frames;
    std::vector<std::string> states;
};

// Entry k of both lists belongs to frame k: the display callback hashes the screen as it is
// presented, and the state line is taken once runFrame has returned. The loop ends when the engine
// itself leaves the Running phase.
Straight straightRun(const std::string& text) {
    testing::HeadlessRun run(text);
    Straight s;
    run.rig.display.onFrame(
        [&](const VideoMemory& screen, const ColourTable&) { s.frames.push_back(fnv1a(screen.data(), screen.size())); });
    EXPECT_TRUE(run.engine().start());
    for (int64_t k = 0; run.engine().phase() == RunPhase::Running; ++k) {
        run.engine().runFrame();
        s.states.push_back(stateLine(run.engine().state(), k));
    }
    return s;
}

// A watching engine the way a viewer builds one: its input and clock from
// the recording through a switch, a mouse of its own.
struct Watcher {
    // Members are built in the order they are declared, so the engine has to stay below the
    // backends it is handed. KeepRunning lets the engine live on past the last recorded frame, so
    // the player can still go back from there.
    explicit Watcher(const ReplayScript& script)
        : feed(script, &mouse, ScriptedInput::Ending::KeepRunning), sources(feed, feed),
          engine(EngineBackends{xms, sources, mouse, display, console, ipx, sources}, options()) {
        // Only the newest hash is kept. When the player runs through several frames to reach one,
        // the last presented is the one to compare. The callback holds this, so a Watcher must
        // stay where it was built.
        display.onFrame([this](const VideoMemory& screen, const ColourTable&) {
            lastFrame = fnv1a(screen.data(), screen.size());
        });
    }
    static EngineOptions options() {
        EngineOptions o;
        o.dataFolder = testing::defaultDataFolder();
        return o;
    }
    HostXmsDriver xms;
    EmulatedMouseDriver mouse;
    ScriptedInput feed;
    SourceSwitch sources;
    CallbackDisplay display;
    StandardOutputConsole console;
    NoIpxDriver ipx;
    Engine engine;
    uint64_t lastFrame = 0;
};

TEST(RecordingPlayer, ShowsEveryFrameAsTheStraightRunDrewIt) {
    const std::string text = testing::readTextFile(std::filesystem::path(CELLVIEW_TEST_SOURCE_DIR) / "regression" / "carry.txt");
    const ReplayScript script = parsed(text);
    const Straight straight = straightRun(text);
    const RecordingTimeline timeline(script);
    // The visits below use timeline frame numbers as indices into the straight run's lists, so the
    // counts have to agree first.
    ASSERT_EQ(timeline.frameCount(), straight.frames.size());

    RecordingIndex index(script, timeline.frameCount(), testing::HeadlessRun::defaultSettings());
    Watcher watcher(script);
    ASSERT_TRUE(watcher.engine.start());
    RecordingPlayer player(watcher.engine, watcher.feed, index, timeline.frameCount());
    const uint64_t last = timeline.frameCount() - 1;

    // Before the index has anything only the way on is open.
    EXPECT_TRUE(player.show(5));
    EXPECT_FALSE(player.show(2));
    index.advance(150);
    EXPECT_FALSE(index.complete());
    // Advance returns true while work is left, so this finishes the index before the visits that
    // go backwards.
    while (index.advance(1000)) {
    }
    // Single steps both ways, long jumps, both ends and the frames around 64. Each visit starts
    // from the engine state the previous one left, so the order is part of the test.
    const uint64_t visits[] = {0, 1, 2, 200, 199, 198, last, last - 1, 0, 64, 63, 65, last, 130, 131, 10};
    for (uint64_t k : visits) {
        ASSERT_TRUE(player.show(k)) << k;
        EXPECT_EQ(player.frameShown(), k);
        EXPECT_EQ(watcher.lastFrame, straight.frames[k]) << "frame " << k;
        EXPECT_EQ(stateLine(watcher.engine.state(), static_cast<int64_t>(k)), straight.states[k]) << "frame " << k;
    }
    EXPECT_TRUE(player.show(last + 50)) << "past the end shows the last frame";
    EXPECT_EQ(player.frameShown(), last);
    EXPECT_EQ(watcher.engine.phase(), RunPhase::Running) << "the end of the recording does not end the engine";
}

}  // namespace
}  // namespace cellview
