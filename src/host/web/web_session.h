// One run of the engine in the browser: the engine wired over the browser's
// clock, input, canvas and console. The page makes a new session for every
// start, calls start() once and runFrame() once per animation frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "driver/engine.h"
#include "platform/backends/steady_clock_ticks.h"
#include "host/web/web_devices.h"
#include "platform/host_xms_driver.h"

namespace cellview {

// The page's clock, keeping the count of the first stop since a frame began:
// the one the frame ran on. As a run ends the exit hook stops the timer once
// more, and a line holding that count would replay the last frame on another.
class FrameCountTicks final : public TickSource {
public:
    explicit FrameCountTicks(SteadyClockTicks::NanosecondClock clock) : inner_(std::move(clock)) {}
    void frameBegins() { counted_ = false; }
    uint32_t frameCountMs() const { return counted_ ? frameCountMs_ : 0; }

    void started() override { inner_.started(); }
    uint32_t stoppedAfterMs() override;

private:
    SteadyClockTicks inner_;
    bool counted_ = false;
    uint32_t frameCountMs_ = 0;
};

class WebSession {
public:
    // `clock`: the page's monotonic clock in nanoseconds.
    // `worldFile` empty: the generated world; otherwise the world file run on,
    // named `worldName` in a refusal.
    WebSession(SteadyClockTicks::NanosecondClock clock, const std::filesystem::path& dataFolder,
               const std::filesystem::path& worldFile = {}, const std::string& worldName = {});
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    // True when the frame loop may run. A world file that cannot be used
    // ends the run here, its one line on the console.
    bool start();
    // One frame; false once the run has ended.
    bool runFrame();

    bool running() const { return !refusedStatus_ && engine_->phase() == RunPhase::Running; }
    int exitStatus() const { return refusedStatus_ ? refusedStatus_ : engine_->exitStatus(); }
    // Frames run so far in this session.
    uint32_t framesRun() const { return framesRun_; }
    // The last frame as a replay script line: the headless replay tool given
    // these lines shows the same frames.
    const std::string& lastFrameLine() const { return lastFrameLine_; }

    WebInput& input() { return input_; }
    const WebDisplay& display() const { return display_; }
    const WebConsole& console() const { return console_; }
    Engine& engine() { return *engine_; }
    // The engine's state after the last frame, as cellview-replay --state
    // writes it: for the page's tests.
    std::string stateLine() const;

private:
    HostXmsDriver xms_;
    EmulatedMouseDriver mouse_;
    SteadyClockTicks::NanosecondClock now_;  // the pads' timing reads it too
    FrameCountTicks clock_;
    WebInput input_;
    WebDisplay display_;
    WebConsole console_;
    NoIpxDriver ipx_;
    std::unique_ptr<Engine> engine_;
    int refusedStatus_ = 0;
    std::string refusal_;
    uint32_t framesRun_ = 0;
    std::string lastFrameLine_;
};

}  // namespace cellview
