// Frame-by-frame input for suites that decide each frame as they go: the
// milliseconds the timer reads, the keys held, the mouse motion and buttons.
#pragma once

#include <array>
#include <cstdint>

#include "host/headless/headless_backend.h"
#include "platform/host_xms_driver.h"
#include "support/test_support.h"

namespace cellview::testing {

using KeySet = std::array<uint8_t, 128>;

// The timer count may be set beyond 16 bits: the timer layer keeps its low
// 16 bits.
class FrameFeed final : public TickSource, public InputSource {
public:
    explicit FrameFeed(EmulatedMouseDriver& mouse) : mouse_(mouse) {}

    void started() override {}
    uint32_t stoppedAfterMs() override { return ms; }
    // Motion is handed to the driver once; keys, buttons and time stay until changed.
    void sampleFrameInput(KeyboardLayer& keyboard) override {
        keyboard.setHeldKeys(keys);
        mouse_.addMotion(dx, dy);
        mouse_.setButtons(buttons);
        dx = 0;
        dy = 0;
    }

    uint32_t ms = 0;
    KeySet keys{};
    int32_t dx = 0;
    int32_t dy = 0;
    uint16_t buttons = 0;

private:
    EmulatedMouseDriver& mouse_;
};

// A headless engine on the default data, fed frame by frame.
struct FedEngine {
    explicit FedEngine(EngineOptions options = HeadlessRun::defaultSettings().options)
        : engine{EngineBackends{xms, feed, mouse, display, console, ipx, feed}, std::move(options)} {}
    FedEngine(const FedEngine&) = delete;
    FedEngine& operator=(const FedEngine&) = delete;

    HostXmsDriver xms;
    EmulatedMouseDriver mouse;
    FrameFeed feed{mouse};
    CallbackDisplay display;
    StandardOutputConsole console;
    NoIpxDriver ipx;
    Engine engine;
};

}  // namespace cellview::testing
