// The browser's devices: input, canvas pixels, console text.
#include "host/web/web_devices.h"

#include "driver/engine.h"
#include "host/web/web_keymap.h"

namespace cellview {

// Feeds browser key and mouse events to the input sampler as they come, and once a frame
// sampleFrameInput passes what has gathered to the keyboard layer and the mouse driver. On the way
// out, the display keeps a copy of each frame it is given and screenReady converts its screen to
// RGBA.
bool WebInput::keyEvent(std::string_view code, bool pressed) {
    const auto usage = usageForKeyCode(code);
    if (!usage) return false;
    if (pressed) sampler_.keyPressed(*usage);
    else sampler_.keyReleased(*usage);
    return true;
}

void WebInput::mouseMotion(int32_t movedX, int32_t movedY, int32_t shownWidth, int32_t shownHeight) {
    sampler_.pointerMoved(movedX, movedY, pictureUnits(shownWidth, shownHeight));
}

void WebInput::mouseButtons(uint16_t buttons) {
    // The argument is the full set of buttons now down, so it is compared with the previous set
    // and only changes are passed on: going from left to left and right presses just the right
    // one.
    for (uint16_t bit : {kLeftButtonBit, kRightButtonBit, kMiddleButtonBit}) {
        if ((buttons & bit) && !(buttonsHeld_ & bit)) sampler_.buttonPressed(bit);
        if (!(buttons & bit) && (buttonsHeld_ & bit)) sampler_.buttonReleased(bit);
    }
    buttonsHeld_ = buttons;
}

void WebInput::sampleFrameInput(KeyboardLayer& keyboard) {
    const MouseReading at = mouse_.read();
    FrameContext context{at.x, at.y};
    if (engine_) {
        context.pointerX = engine_->state().pointer.pointerX;
        context.pointerY = engine_->state().pointer.pointerY;
        context.reliefOn = engine_->state().loop.reliefEnabled;
    }
    if (nowMs_) context.nowMs = nowMs_();
    const FrameInput frame = sampler_.sample(context);
    deliverFrame(frame, keyboard, mouse_);
    last_.dx = frame.mouse.dx;
    last_.dy = frame.mouse.dy;
    last_.buttons = frame.mouse.buttons;
    // Read after deliverFrame, so the keys are as this frame's input left them.
    last_.keys = keyboard.keyDown;
}

void toRgba(const VideoMemory& screen, const ColourTable& colours, RgbaScreen& out) {
    for (size_t i = 0; i < screen.size(); ++i) {
        // A colour takes three consecutive components, so colour 10 starts at 30, while pixel 5 is
        // written to bytes 20 to 23.
        const size_t c = static_cast<size_t>(screen[i]) * 3;
        uint8_t* px = &out[i * 4];
        px[0] = widenComponent(colours[c]);
        px[1] = widenComponent(colours[c + 1]);
        px[2] = widenComponent(colours[c + 2]);
        px[3] = 255;
    }
}

void WebDisplay::framePresented(const VideoMemory& screen, const ColourTable& colours) {
    presented_ = screen;
    colours_ = colours;
    ++framesPresented_;
}

void WebDisplay::screenReady(const VideoMemory& screen, const ColourTable& colours) {
    shown_ = screen;
    colours_ = colours;
    toRgba(screen, colours, rgba_);
}

}  // namespace cellview
