// Watching a recording in the page, with the viewer's controls: its own
// engine over the recording (the page's devices do not reach it), and the
// index's engine run a slice at a time between two pictures, since the page
// has one thread. Each tick moves the clock on by the real time passed and
// runs the engine to the frame it names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "driver/engine.h"
#include "host/common/playback_clock.h"
#include "host/common/recording_timeline.h"
#include "host/headless/recording_index.h"
#include "host/headless/recording_player.h"
#include "host/web/web_devices.h"
#include "platform/host_xms_driver.h"

namespace cellview {

class WebWatch {
public:
    // `recording`: the text of a recording; `worldFile` empty for the
    // generated world. A recording that cannot be played leaves the watch
    // not running, with one line in problem().
    WebWatch(const std::string& recording, const std::filesystem::path& dataFolder,
             const std::filesystem::path& worldFile = {}, const std::string& worldName = {});
    WebWatch(const WebWatch&) = delete;
    WebWatch& operator=(const WebWatch&) = delete;

    bool running() const { return engine_ && engine_->phase() == RunPhase::Running && player_; }
    const std::string& problem() const { return problem_; }

    // `realMs` since the last tick: indexes a slice, moves the clock on and
    // shows the frame it names (or works towards it).
    void tick(double realMs);
    // A playback key by USB HID usage; false for the others.
    bool key(uint16_t usage);
    // A click on the progress bar: that fraction of the recording's time.
    void seekTo(double fraction);

    const PlaybackClock& clock() const { return *clock_; }
    // The frame on screen.
    uint64_t frameShown() const { return player_ ? player_->frameShown() : 0; }
    const WebDisplay& display() const { return display_; }

private:
    ReplayScript script_;
    std::unique_ptr<RecordingTimeline> timeline_;
    std::unique_ptr<PlaybackClock> clock_;
    std::unique_ptr<RecordingIndex> index_;
    std::unique_ptr<ScriptedInput> feed_;
    HostXmsDriver xms_;
    EmulatedMouseDriver mouse_;
    WebDisplay display_;
    WebConsole console_;
    NoIpxDriver ipx_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<RecordingPlayer> player_;
    std::string problem_;
};

}  // namespace cellview
