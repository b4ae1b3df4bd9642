// Keyboard, mouse, game controller and window events from SDL, drained once per frame, at the
// start of the frame, through the input sampler into the keyboard layer and
// the emulated mouse driver. The mouse is captured while the window has it;
// focus loss lets it and every key go, and a click in the window takes it
// again.
#pragma once

#include <cstdint>
#include <functional>

#include "host/common/input_sampler.h"
#include "host/desktop/sdl_display.h"
#include "host/desktop/sdl_gamepads.h"
#include "platform/input_source.h"
#include "platform/mouse.h"

union SDL_Event;

namespace cellview {

class Engine;
class SessionRecorder;

class SdlInput final : public InputSource {
public:
    SdlInput(SdlDisplay& display, EmulatedMouseDriver& mouse, int sensitivityPerMille)
        : display_(display), mouse_(mouse), sampler_(sensitivityPerMille) {}

    void sampleFrameInput(KeyboardLayer& keyboard) override;

    // The engine whose pointer and relief the sampler reads each frame: a
    // pad's relief button switches the other way from what the engine shows.
    void watch(const Engine* engine) { engine_ = engine; }
    InputSampler& sampler() { return sampler_; }

    // Every frame's input, as sampled, goes to the recorder too.
    void recordInto(SessionRecorder* recorder) { recorder_ = recorder; }
    // F12: the frame on screen, as presented, before its text.
    using ScreenshotHandler = std::function<void(const VideoMemory&, const ColourTable&)>;
    void onScreenshot(ScreenshotHandler handler) { screenshot_ = std::move(handler); }
    // Asked at every frame: true ends the session as closing the window does.
    void endWhen(std::function<bool()> test) { endWhen_ = std::move(test); }

    // Every key pressed (not repeats), by USB HID usage, before the engine
    // sees it: for the keys the viewer acts on between frames.
    using KeyHandler = std::function<void(uint16_t usage)>;
    void onKeyPressed(KeyHandler handler) { keyPressed_ = std::move(handler); }

    // Takes the mouse now, as a click in the window would (once the window
    // shows): for play that begins without one, after watching.
    void takeMouse() { capture(display_.shown()); }

private:
    void handle(const SDL_Event& event);
    void onKeyDown(const SDL_Event& event);
    void onButton(const SDL_Event& event);
    void onWindowEvent(const SDL_Event& event);
    void capture(bool on);

    SdlDisplay& display_;
    EmulatedMouseDriver& mouse_;
    InputSampler sampler_;
    SdlGamepads gamepads_;
    const Engine* engine_ = nullptr;
    SessionRecorder* recorder_ = nullptr;
    ScreenshotHandler screenshot_;
    std::function<bool()> endWhen_;
    KeyHandler keyPressed_;
    bool captured_ = false;
    // Until the window first loses the focus, gaining it takes the mouse;
    // after that only a click does.
    bool focusLostOnce_ = false;
};

}  // namespace cellview
