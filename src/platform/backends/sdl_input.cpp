// SDL events to scan-code bytes, mouse motion and buttons.
#include "platform/backends/sdl_input.h"

#include <SDL.h>

namespace cellview {

namespace {

// The key table is keyed by USB HID usages, which SDL scancodes are.
constexpr bool sameKey(SDL_Scancode scancode, KeyUsage usage) { return static_cast<int>(scancode) == usage; }
static_assert(sameKey(SDL_SCANCODE_A, kUsageA) && sameKey(SDL_SCANCODE_W, kUsageW));
static_assert(sameKey(SDL_SCANCODE_ESCAPE, kUsageEscape) && sameKey(SDL_SCANCODE_RETURN, kUsageReturn));
static_assert(sameKey(SDL_SCANCODE_F11, kUsageF11) && sameKey(SDL_SCANCODE_LCTRL, kUsageLeftControl));
static_assert(sameKey(SDL_SCANCODE_RGUI, kUsageRightGui));
static_assert(SDL_SCANCODE_KP_PERIOD == 99 && SDL_SCANCODE_UP == 82);

uint16_t buttonWord(uint32_t sdlButtons) {
    uint16_t word = 0;
    if (sdlButtons & SDL_BUTTON_LMASK) word |= 1;
    if (sdlButtons & SDL_BUTTON_RMASK) word |= 2;
    if (sdlButtons & SDL_BUTTON_MMASK) word |= 4;
    return word;
}

}  // namespace

void SdlInput::deliver(const ScanBytes& bytes, KeyboardLayer& keyboard) {
    for (uint8_t b : bytes) keyboard.receiveScanByte(b);
}

void SdlInput::sampleFrameInput(KeyboardLayer& keyboard) {
    handDx_ = 0;
    handDy_ = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, keyboard);

    const PictureRect picture = display_.pictureInWindow();
    const DriverMotion motion = scaler_.scale(handDx_, handDy_, picture.width, picture.height);
    mouse_.addMotion(motion.dx, motion.dy);
    mouse_.setButtons(captured_ ? buttonWord(SDL_GetMouseState(nullptr, nullptr)) : 0);
    // Closing the window is Escape: the frame about to run ends the run. It
    // comes after the events, so a focus loss in the same batch cannot take
    // it back.
    if (closeRequested_) deliver(keys_.press(kUsageEscape), keyboard);
}

void SdlInput::handle(const SDL_Event& event, KeyboardLayer& keyboard) {
    switch (event.type) {
    case SDL_QUIT:
        closeRequested_ = true;
        break;
    case SDL_KEYDOWN:
        onKeyDown(event, keyboard);
        break;
    case SDL_KEYUP:
        deliver(keys_.release(static_cast<uint16_t>(event.key.keysym.scancode)), keyboard);
        break;
    case SDL_MOUSEMOTION:
        if (captured_) {
            handDx_ += event.motion.xrel;
            handDy_ += event.motion.yrel;
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) capture(display_.shown());
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_HIDDEN) {
            // The releases of keys held now would go to another window.
            for (uint8_t b : keys_.releaseAll()) keyboard.receiveScanByte(b);
            capture(false);
        }
        break;
    default:
        break;
    }
}

void SdlInput::onKeyDown(const SDL_Event& event, KeyboardLayer& keyboard) {
    const SDL_Keysym& key = event.key.keysym;
    if (!event.key.repeat) {
        const bool altEnter = key.scancode == SDL_SCANCODE_RETURN && (key.mod & KMOD_ALT) != 0;
        if (altEnter || key.scancode == SDL_SCANCODE_F11) display_.toggleFullscreen();
    }
    // Repeats arrive as the make code again, as from a real keyboard.
    deliver(keys_.press(static_cast<uint16_t>(key.scancode)), keyboard);
}

// While captured the system pointer is hidden and held in the window, and
// motion arrives relative, so the hand is never stopped by a screen edge.
void SdlInput::capture(bool on) {
    if (on == captured_) return;
    captured_ = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

}  // namespace cellview
