// SDL events to the input sampler, and its frames to the engine.
#include "host/desktop/sdl_input.h"

#include <SDL.h>

#include "driver/engine.h"
#include "host/common/session_recorder.h"

namespace cellview {

namespace {

// The key table is keyed by USB HID usages, which SDL scancodes are.
constexpr bool sameKey(SDL_Scancode scancode, KeyUsage usage) { return static_cast<int>(scancode) == usage; }
static_assert(sameKey(SDL_SCANCODE_A, kUsageA) && sameKey(SDL_SCANCODE_W, kUsageW));
static_assert(sameKey(SDL_SCANCODE_ESCAPE, kUsageEscape) && sameKey(SDL_SCANCODE_RETURN, kUsageReturn));
static_assert(sameKey(SDL_SCANCODE_F11, kUsageF11) && sameKey(SDL_SCANCODE_LCTRL, kUsageLeftControl));
static_assert(sameKey(SDL_SCANCODE_RGUI, kUsageRightGui));
static_assert(SDL_SCANCODE_KP_PERIOD == 99 && SDL_SCANCODE_UP == 82);

// The driver's button bit; 0 for buttons it has none for.
uint16_t driverBit(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return kLeftButtonBit;
    case SDL_BUTTON_RIGHT:
        return kRightButtonBit;
    case SDL_BUTTON_MIDDLE:
        return kMiddleButtonBit;
    default:
        return 0;
    }
}

}  // namespace

void SdlInput::sampleFrameInput(KeyboardLayer& keyboard) {
    // A display that has gone has no more events, and asking would wait.
    if (!display_.connectionLost()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
    }
    // The display going away, or the program being told to end, ends the
    // run as closing the window does.
    if (display_.connectionLost() || (endWhen_ && endWhen_())) sampler_.endRequested();
    const MouseReading at = mouse_.read();
    FrameContext context{at.x, at.y};
    if (engine_) {
        context.pointerX = engine_->state().pointer.pointerX;
        context.pointerY = engine_->state().pointer.pointerY;
        context.reliefOn = engine_->state().loop.reliefEnabled;
    }
    context.nowMs = SDL_GetTicks();
    const FrameInput frame = sampler_.sample(context);
    deliverFrame(frame, keyboard, mouse_);
    if (recorder_) recorder_->inputSampled(frame.mouse, keyboard.keyDown);
}

void SdlInput::handle(const SDL_Event& event) {
    if (gamepads_.handle(event, sampler_)) return;
    switch (event.type) {
    case SDL_QUIT:
        sampler_.endRequested();
        break;
    case SDL_KEYDOWN:
        onKeyDown(event);
        break;
    case SDL_KEYUP:
        sampler_.keyReleased(static_cast<uint16_t>(event.key.keysym.scancode));
        break;
    case SDL_MOUSEMOTION:
        // Relative motion, in window units.
        if (captured_) sampler_.pointerMoved(event.motion.xrel, event.motion.yrel, display_.pointerGeometry());
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        onButton(event);
        break;
    case SDL_WINDOWEVENT:
        onWindowEvent(event);
        break;
    default:
        break;
    }
}

void SdlInput::onKeyDown(const SDL_Event& event) {
    const SDL_Keysym& key = event.key.keysym;
    if (!event.key.repeat) {
        const bool altEnter = key.scancode == SDL_SCANCODE_RETURN && (key.mod & KMOD_ALT) != 0;
        if (altEnter || key.scancode == SDL_SCANCODE_F11) display_.toggleFullscreen();
        if (key.scancode == SDL_SCANCODE_F12 && screenshot_ && display_.shown())
            screenshot_(display_.lastPresented(), display_.lastColours());
        if (keyPressed_) keyPressed_(static_cast<uint16_t>(key.scancode));
    }
    // The keys the viewer itself acts on reach the table too: the engine
    // reads none of them.
    sampler_.keyPressed(static_cast<uint16_t>(key.scancode));
}

void SdlInput::onButton(const SDL_Event& event) {
    const uint16_t bit = driverBit(event.button.button);
    if (bit == 0) return;
    if (event.type == SDL_MOUSEBUTTONUP) {
        sampler_.buttonReleased(bit);
    } else if (captured_) {
        sampler_.buttonPressed(bit);
    } else if (display_.shown()) {
        capture(true);
        sampler_.swallowUntilReleased(bit);
    }
}

void SdlInput::onWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!focusLostOnce_) capture(display_.shown());
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focusLostOnce_ = true;
        [[fallthrough]];
    case SDL_WINDOWEVENT_HIDDEN:
        sampler_.focusLost();
        capture(false);
        break;
    default:
        break;
    }
}

// While captured the system pointer is hidden and held in the window, and
// motion arrives relative, so the hand is never stopped by a screen edge.
void SdlInput::capture(bool on) {
    if (on == captured_) return;
    captured_ = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

}  // namespace cellview
