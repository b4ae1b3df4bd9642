// The scripted headless backend: every frame's milliseconds, mouse motion,
// buttons and held keys come from a replay script, and presented frames go
// to whoever listens. Nothing depends on the real clock or on devices, so a
// run is the same on every machine.
#pragma once

#include <memory>

#include "driver/engine.h"
#include "host/common/replay_script.h"
#include "platform/backends/callback_display.h"
#include "platform/backends/standard_output_console.h"
#include "platform/host_xms_driver.h"

namespace cellview {

class ScriptedInput final : public TickSource, public InputSource {
public:
    // How a run over the script ends: as the replay tool's, with Escape held
    // in the last frame; or, for watching a recording, never: Escape is
    // taken out of every frame (nothing but the loop's end reads it, so the
    // frames are the same), and the engine stays ready for seeking and for
    // a player to take over.
    enum class Ending { EscapeAtEnd, KeepRunning };

    // `mouse` null: no mouse driver. A script without frames runs one empty
    // frame.
    ScriptedInput(ReplayScript script, EmulatedMouseDriver* mouse, Ending ending = Ending::EscapeAtEnd);

    void started() override {}
    uint32_t stoppedAfterMs() override { return current_.ms; }
    void sampleFrameInput(KeyboardLayer& keyboard) override;

    // Frames handed out so far, and whether the script has more.
    uint64_t framesSampled() const { return sampled_; }
    // The next frame handed out is frame `frame` (counting from 0): for an
    // engine restored from a snapshot taken after that many frames. Past the
    // end it stands at the end.
    void seekToFrame(uint64_t frame);
    bool finished() const { return sampled_ >= total_; }

private:
    ReplayScript script_;
    EmulatedMouseDriver* mouse_;
    Ending ending_;
    size_t line_ = 0;
    uint64_t repeat_ = 0;
    uint64_t sampled_ = 0;
    uint64_t total_ = 0;
    ScriptFrame current_{};
};

// Everything a headless engine needs, wired together.
struct HeadlessRig {
    struct Settings {
        uint32_t xmsKiB = HostXmsDriver::kDefaultFreeKiB;
        bool mouse = true;
        EngineOptions options{};
        ScriptedInput::Ending ending = ScriptedInput::Ending::EscapeAtEnd;
    };
    HeadlessRig(ReplayScript script, Settings settings);

    HostXmsDriver xms;
    EmulatedMouseDriver emulatedMouse;
    NoMouseDriver noMouse;
    ScriptedInput input;
    CallbackDisplay display;
    StandardOutputConsole console;
    NoIpxDriver ipx;
    std::unique_ptr<Engine> engine;
};

}  // namespace cellview
