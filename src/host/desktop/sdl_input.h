// Keyboard, mouse and window events from SDL, drained once per frame, at the
// start of the frame, into the keyboard layer (as scan-code bytes) and the
// emulated mouse driver (one motion and one button word); no key tap or click
// shorter than a frame is lost. The mouse is
// captured while the window has it; focus loss lets it and every key go,
// and a click in the window takes it again.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/input_source.h"
#include "host/common/key_feed.h"
#include "host/common/mouse_feed.h"
#include "host/desktop/sdl_display.h"
#include "platform/mouse.h"

union SDL_Event;

namespace cellview {

class SessionRecorder;

class SdlInput final : public InputSource {
public:
    SdlInput(SdlDisplay& display, EmulatedMouseDriver& mouse, int sensitivityPerMille)
        : display_(display), mouse_(mouse), feed_(sensitivityPerMille) {}

    void sampleFrameInput(KeyboardLayer& keyboard) override;

    // Every frame's input, as sampled, goes to the recorder too.
    void recordInto(SessionRecorder* recorder) { recorder_ = recorder; }
    // F12: the frame on screen, as presented, before its text.
    using ScreenshotHandler = std::function<void(const VideoMemory&, const ColourTable&)>;
    void onScreenshot(ScreenshotHandler handler) { screenshot_ = std::move(handler); }
    // Asked at every frame: true ends the session as closing the window does.
    void endWhen(std::function<bool()> test) { endWhen_ = std::move(test); }

private:
    void handle(const SDL_Event& event, KeyboardLayer& keyboard);
    void onKeyDown(const SDL_Event& event, KeyboardLayer& keyboard);
    void onButton(const SDL_Event& event);
    void onWindowEvent(const SDL_Event& event, KeyboardLayer& keyboard);
    void capture(bool on);
    template <typename Bytes>
    static void deliver(const Bytes& bytes, KeyboardLayer& keyboard) {
        for (uint8_t b : bytes) keyboard.receiveScanByte(b);
    }

    SdlDisplay& display_;
    EmulatedMouseDriver& mouse_;
    MouseFeed feed_;
    KeyFeed keys_;
    SessionRecorder* recorder_ = nullptr;
    ScreenshotHandler screenshot_;
    std::function<bool()> endWhen_;
    // What mouse motion was last measured against; kept when the display has
    // gone and can no longer be asked.
    PointerGeometry geometry_{};
    bool captured_ = false;
    // Until the window first loses the focus, gaining it takes the mouse;
    // after that only a click does.
    bool focusLostOnce_ = false;
    bool closeRequested_ = false;
};

}  // namespace cellview
