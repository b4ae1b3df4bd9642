// The browser's devices: input queue, canvas pixels, console text.
#include "host/web/web_devices.h"

namespace cellview {

bool WebInput::keyEvent(std::string_view code, bool pressed) {
    const auto key = keyPositionFor(code);
    if (!key) return false;
    pending_.push_back(KeyEvent{scanBytesFor(*key, pressed), key->scanCode, pressed, false});
    return true;
}

void WebInput::releaseAllKeys() { pending_.push_back(KeyEvent{KeyBytes{}, 0, false, true}); }

void WebInput::mouseButtons(uint16_t buttons) {
    pressedSinceFrame_ = static_cast<uint16_t>(pressedSinceFrame_ | (buttons & ~held_));
    held_ = buttons;
}

// Events go to the keyboard layer in the order they came, but a key pressed
// and let go within one frame is held for that frame: its release and all
// that follows wait for the next frame, so the frame loop sees every press.
void WebInput::deliverKeys(KeyboardLayer& keyboard) {
    std::array<bool, 128> pressedNow{};
    bool anyPressedNow = false;
    size_t done = 0;
    for (; done < pending_.size(); ++done) {
        const KeyEvent& event = pending_[done];
        if (event.releaseAll) {
            if (anyPressedNow) break;
            for (uint8_t code = 1; code < 128; ++code)
                if (keyboard.down(code)) keyboard.receiveScanByte(static_cast<uint8_t>(code | 0x80));
            continue;
        }
        const size_t code = event.scanCode & 0x7F;
        if (!event.pressed && pressedNow[code]) break;
        if (event.pressed) pressedNow[code] = anyPressedNow = true;
        for (size_t i = 0; i < event.bytes.count; ++i) keyboard.receiveScanByte(event.bytes.bytes[i]);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
}

void WebInput::sampleFrameInput(KeyboardLayer& keyboard) {
    deliverKeys(keyboard);

    // A click shorter than a frame still counts as held for one frame: the
    // driver is read once per frame and would miss it otherwise.
    const MotionUnits motion = motion_.take();
    last_.dx = motion.dx;
    last_.dy = motion.dy;
    last_.buttons = static_cast<uint16_t>(held_ | pressedSinceFrame_);
    pressedSinceFrame_ = 0;
    last_.keys = keyboard.keyDown;
    mouse_.addMotion(last_.dx, last_.dy);
    mouse_.setButtons(last_.buttons);
}

void toRgba(const VideoMemory& screen, const ColourTable& colours, RgbaScreen& out) {
    for (size_t i = 0; i < screen.size(); ++i) {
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
