// Watching a recording in the window.
#include "watching.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/exit_statuses.h"
#include "host/common/session_header.h"
#include "host/common/session_recorder.h"

namespace cellview {

namespace {

// Frames the watching engine runs between two looks at the window while it
// works its way to a frame the index has not reached: a few hundredths of
// a second.
constexpr uint64_t kFramesPerLook = 200;
// The index's slice between two looks at whether it is to stop.
constexpr uint64_t kIndexSlice = 512;

// The index's engine gets the same options and extended memory as the watching one, since its
// snapshots have to fit the frames the player shows.
HeadlessRig::Settings indexSettings(const EngineOptions& engine, uint32_t xmsKiB) {
    HeadlessRig::Settings settings;
    settings.xmsKiB = xmsKiB;
    settings.options = engine;
    return settings;
}

}  // namespace

std::unique_ptr<RecordingWatch> RecordingWatch::open(const std::filesystem::path& file, const EngineOptions& engine,
                                                     uint32_t xmsKiB, const StateFile* state, std::string& error,
                                                     int& status) {
    // Set up front so that each early return carries it; only a state mismatch changes it. It
    // keeps this value on success too, so the caller must go by the returned pointer.
    status = kUsageError;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // Directories are tested for separately because on some systems opening one as a stream
    // succeeds and only reading fails. An empty file gets past this test and is left to the checks
    // below.
    if (!in || in.bad() || std::filesystem::is_directory(file)) {
        error = "cannot read the recording " + file.string();
        return nullptr;
    }
    ReplayScript script;
    if (auto bad = parseReplayScript(text.str(), script)) {
        error = file.string() + " line " + std::to_string(bad->lineNumber) + ": " + bad->message;
        return nullptr;
    }
    if (script.frameCount() == 0) {
        error = file.string() + " holds no frames to play";
        return nullptr;
    }
    // Data files that differ from the recorded ones only bring warnings; the recording is still
    // opened.
    for (const std::string& warning : dataFileWarnings(recordedDataDigests(text.str()), engine.dataFolder))
        std::fprintf(stderr, "cellview: warning: %s\n", warning.c_str());
    // The starting state is compared only when the recording carries data digests; one without
    // them is accepted with whatever state was given.
    if (!recordedDataDigests(text.str()).empty()) {
        error = stateMismatch(file.string(), recordedStateDigest(text.str()), state);
        if (!error.empty()) {
            status = kStateRefusedStatus;
            return nullptr;
        }
    }
    // Plain new because the constructor is private and make_unique could not reach it. No saved
    // state is passed on as an empty byte vector.
    return std::unique_ptr<RecordingWatch>(new RecordingWatch(
        std::move(script), indexSettings(engine, xmsKiB), state ? state->bytes : std::vector<uint8_t>{}));
}

// Members are built in the order the class declares them, so script_ must stay ahead of timeline_
// and index_, which are made from it. The thread starts in the body, when all of them exist, and
// uses `this`, so the object must stay where it is while the thread runs.
RecordingWatch::RecordingWatch(ReplayScript script, HeadlessRig::Settings settings, std::vector<uint8_t> startState)
    : script_(std::move(script)), timeline_(script_),
      index_(script_, timeline_.frameCount(), std::move(settings), std::move(startState)),
      clock_(timeline_) {
    indexer_ = std::thread([this] {
        // stop_ is looked at between slices, so stopping waits for at most one slice of
        // kIndexSlice; the loop also ends by itself when advance returns false.
        while (!stop_.load() && index_.advance(kIndexSlice)) {
        }
    });
}

// Joins before the members go: the thread uses index_ and stop_, and destroying a std::thread that
// is still joinable ends the program.
RecordingWatch::~RecordingWatch() { stopIndexing(); }

// May be called twice, as happens when the destructor follows run: after the first join the thread
// is no longer joinable.
void RecordingWatch::stopIndexing() {
    stop_.store(true);
    if (indexer_.joinable()) indexer_.join();
}

// Must be called before run, which dereferences feed_. A second call destroys the earlier input,
// and with it the reference handed out before.
ScriptedInput& RecordingWatch::feed(EmulatedMouseDriver& mouse) {
    feed_ = std::make_unique<ScriptedInput>(script_, &mouse, ScriptedInput::Ending::KeepRunning);
    return *feed_;
}

// Each round polls the controls, moves the clock on by the real time passed, brings the engine
// towards the clock's frame, tells the listener and redraws. Every way out is a break, so the
// clean-up after the loop runs for each outcome.
RecordingWatch::Outcome RecordingWatch::run(Engine& engine, SdlHost& host,
                                            const SdlPlaybackControls::ScreenshotHandler& screenshot,
                                            SaveStates& states, const ShownListener& shown) {
    // Kept as a member so that framesRun and copyWatchedFrames still answer after run has
    // returned.
    player_ = std::make_unique<RecordingPlayer>(engine, *feed_, index_, timeline_.frameCount());
    SdlDisplay& display = host.display();
    SdlPlaybackControls controls(display, clock_, bar_);
    controls.onScreenshot(screenshot);
    display.holdPresentation(true);
    display.setOverlay([this](SDL_Renderer* renderer, const PictureRect& picture) { bar_.draw(renderer, picture); });

    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    bool anyShown = false;
    uint64_t lastShown = 0;
    Outcome outcome = Outcome::Quit;
    for (;;) {
        const auto request = controls.poll();
        if (request == SdlPlaybackControls::Request::Quit) break;
        if (request == SdlPlaybackControls::Request::TakeOver) {
            outcome = Outcome::TakeOver;
            break;
        }
        if (request == SdlPlaybackControls::Request::SaveState) states.save(engine);
        // When mayLoad refuses, the request is dropped and watching goes on.
        if (request == SdlPlaybackControls::Request::LoadState && states.mayLoad()) {
            outcome = Outcome::LoadState;
            break;
        }
        const Clock::time_point now = Clock::now();
        clock_.elapse(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        // May stop short of the clock's frame after a long seek, so what the listener hears below
        // goes by frameShown, not by the clock.
        player_->show(clock_.frame(), kFramesPerLook);
        if (engine.phase() != RunPhase::Running) {
            outcome = Outcome::Ended;
            break;
        }
        // anyShown is needed because 0 is also a frame number: without it the first frame would
        // look already reported. In a pause the same frame comes round again and is not reported
        // twice.
        if (player_->framesRun() > 0 && (!anyShown || player_->frameShown() != lastShown)) {
            anyShown = true;
            lastShown = player_->frameShown();
            shown(lastShown);
        }
        // Divides by the last frame's number so that the bar ends full: with 101 frames, frame 100
        // gives 1.0. A single frame divides by 1 instead of 0.
        const double total = static_cast<double>(timeline_.frameCount() > 1 ? timeline_.frameCount() - 1 : 1);
        bar_.setStatus(clock_.readout(), static_cast<double>(clock_.frame()) / total, clock_.paused());
        display.refresh();
        // Without a wait for the display's refresh, a pause would spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The overlay draws through `this`, so it is taken off before the display goes on without this
    // object.
    display.setOverlay(nullptr);
    display.holdPresentation(false);
    stopIndexing();
    return outcome;
}

// Expands the script's lines, each a frame with a repeat count, into single frames. With 250
// frames run and lines of 100 and 200, it adds 100 from the first and 150 from the second, then
// stops. Before run there is no player, so nothing is added.
void RecordingWatch::copyWatchedFrames(SessionRecorder& recorder) const {
    uint64_t left = framesRun();
    for (const ScriptLine& line : script_.lines) {
        if (left == 0) break;
        ScriptFrame frame = line.frame;
        // Escape in a watched frame would end the replay there; it ends
        // nothing else, so the frames are the same without it.
        frame.keys[kScanEscape] = 0;
        const uint64_t count = std::min(left, line.count);
        for (uint64_t i = 0; i < count; ++i) recorder.addFrame(frame);
        left -= count;
    }
}

}  // namespace cellview
