// cellview --play: a recording shown in the window with the frames
// cellview-replay draws from it, at its recorded pace, with pause, step,
// seek and speed. A second engine indexes the recording on a thread of its
// own (a snapshot every few seconds of play), so any frame is a few dozen
// frames from one. Enter hands the engine to the player at the frame shown.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "host/common/playback_clock.h"
#include "host/common/recording_timeline.h"
#include "host/desktop/sdl_host.h"
#include "host/desktop/sdl_playback_controls.h"
#include "host/desktop/sdl_progress_bar.h"
#include "host/headless/recording_index.h"
#include "host/common/state_files.h"
#include "host/headless/recording_player.h"
#include "save_states.h"

namespace cellview {

class SessionRecorder;

class RecordingWatch {
public:
    // The recording read and checked before a window opens: null with one
    // line in `error` and the status to end with when it cannot be read, is
    // not a script, holds no frame, or starts from another saved state than
    // `state`. `engine` holds what the watching engine will be started with
    // (and `state` restored); the index's engine starts the same way.
    static std::unique_ptr<RecordingWatch> open(const std::filesystem::path& file, const EngineOptions& engine,
                                                uint32_t xmsKiB, const StateFile* state, std::string& error,
                                                int& status);
    ~RecordingWatch();
    RecordingWatch(const RecordingWatch&) = delete;
    RecordingWatch& operator=(const RecordingWatch&) = delete;

    // The clock and input the engine is built over while watching; the
    // recording's mouse motion goes to `mouse`, the engine's driver.
    ScriptedInput& feed(EmulatedMouseDriver& mouse);

    // Ended: the engine stopped; LoadState: the player takes over with F9.
    enum class Outcome { Quit, TakeOver, LoadState, Ended };
    // Shows the recording in `host` until the viewer is asked to quit (or
    // the engine ends) or the player takes over. `shown` hears each frame
    // put on screen, by its number, with the engine's state after it.
    using ShownListener = std::function<void(uint64_t frame)>;
    // F5 saves the state of the frame shown.
    Outcome run(Engine& engine, SdlHost& host, const SdlPlaybackControls::ScreenshotHandler& screenshot,
                SaveStates& states, const ShownListener& shown);

    // Frames the engine has run: a session taken over goes on after these.
    uint64_t framesRun() const { return player_ ? player_->framesRun() : 0; }
    // The frames watched up to the engine's state, for a recording of the
    // session: with them first, it replays the whole of it.
    void copyWatchedFrames(SessionRecorder& recorder) const;

private:
    RecordingWatch(ReplayScript script, HeadlessRig::Settings settings, std::vector<uint8_t> startState);
    void stopIndexing();

    ReplayScript script_;
    RecordingTimeline timeline_;
    std::unique_ptr<ScriptedInput> feed_;
    RecordingIndex index_;
    std::atomic<bool> stop_{false};
    std::thread indexer_;
    PlaybackClock clock_;
    SdlProgressBar bar_;
    std::unique_ptr<RecordingPlayer> player_;
};

}  // namespace cellview
