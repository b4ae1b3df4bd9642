// Keyboard, mouse and window events from SDL, drained once per frame into
// the keyboard layer (as scan-code bytes) and the emulated mouse driver.
#pragma once

#include <cstdint>

#include "driver/engine.h"
#include "platform/backends/pointer_scaling.h"
#include "platform/backends/scan_codes.h"
#include "platform/backends/sdl_display.h"
#include "platform/mouse.h"

union SDL_Event;

namespace cellview {

class SdlInput final : public InputSource {
public:
    SdlInput(SdlDisplay& display, EmulatedMouseDriver& mouse) : display_(display), mouse_(mouse) {}

    void sampleFrameInput(KeyboardLayer& keyboard) override;

private:
    void handle(const SDL_Event& event, KeyboardLayer& keyboard);
    void onKeyDown(const SDL_Event& event, KeyboardLayer& keyboard);
    void capture(bool on);
    static void deliver(const ScanBytes& bytes, KeyboardLayer& keyboard);

    SdlDisplay& display_;
    EmulatedMouseDriver& mouse_;
    HeldKeys keys_;
    PointerScaler scaler_;
    int32_t handDx_ = 0;
    int32_t handDy_ = 0;
    bool captured_ = false;
    bool closeRequested_ = false;
};

}  // namespace cellview
