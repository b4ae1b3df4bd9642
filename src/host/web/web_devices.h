// The browser's devices as the engine sees them: key and mouse events queued
// by the page and handed over at the start of each frame, the picture turned
// into canvas pixels, and the console collected as text for the page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_source.h"
#include "platform/mouse.h"
#include "platform/text_output.h"
#include "platform/video.h"
#include "host/web/web_keymap.h"
#include "host/web/web_pointer.h"

namespace cellview {

// What one frame was given, in the terms of a replay script line.
struct FrameInput {
    int32_t dx = 0;
    int32_t dy = 0;
    uint16_t buttons = 0;
    std::array<uint8_t, 128> keys{};
};

class WebInput final : public InputSource {
public:
    explicit WebInput(EmulatedMouseDriver& mouse) : mouse_(mouse) {}

    // A key event by KeyboardEvent.code; false when the key is not mapped.
    bool keyEvent(std::string_view code, bool pressed);
    // The page lost the keyboard: every held key is let go, in order with the
    // events queued before.
    void releaseAllKeys();
    void mouseMotion(double movedX, double movedY, double shownWidth, double shownHeight) {
        motion_.add(movedX, movedY, shownWidth, shownHeight);
    }
    // The buttons now held (bit 0 left, bit 1 right, bit 2 middle).
    void mouseButtons(uint16_t buttons);

    void sampleFrameInput(KeyboardLayer& keyboard) override;
    const FrameInput& lastFrame() const { return last_; }

private:
    struct KeyEvent {
        KeyBytes bytes;    // nothing for a release of every key
        uint8_t scanCode = 0;
        bool pressed = false;
        bool releaseAll = false;
    };
    void deliverKeys(KeyboardLayer& keyboard);

    EmulatedMouseDriver& mouse_;
    std::vector<KeyEvent> pending_;
    PointerMotion motion_;
    uint16_t held_ = 0;
    uint16_t pressedSinceFrame_ = 0;
    FrameInput last_{};
};

// Canvas pixels: red, green, blue, alpha per screen pixel.
using RgbaScreen = std::array<uint8_t, kScreenBytes * 4>;

// A 6-bit colour component widened to 8 bits, so 63 becomes 255.
constexpr uint8_t widenComponent(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }
void toRgba(const VideoMemory& screen, const ColourTable& colours, RgbaScreen& out);

class WebDisplay final : public DisplayBackend {
public:
    void framePresented(const VideoMemory& screen, const ColourTable& colours) override;
    void screenReady(const VideoMemory& screen, const ColourTable& colours) override;

    // The last frame as presented (before the text over it), and the screen
    // as shown, as palette indices and as canvas pixels.
    const VideoMemory& presented() const { return presented_; }
    const VideoMemory& shown() const { return shown_; }
    const ColourTable& colours() const { return colours_; }
    const RgbaScreen& rgba() const { return rgba_; }
    uint32_t framesPresented() const { return framesPresented_; }

private:
    VideoMemory presented_{};
    VideoMemory shown_{};
    ColourTable colours_{};
    RgbaScreen rgba_{};
    uint32_t framesPresented_ = 0;
};

class WebConsole final : public ConsoleSink {
public:
    void write(std::string_view text) override { text_.append(text); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace cellview
