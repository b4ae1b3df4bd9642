// The browser's devices as the engine sees them: key and mouse events from
// the page through the input sampler, handed over at the start of each
// frame, the picture turned into canvas pixels, and the console collected as
// text for the page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/colour_components.h"
#include "platform/input_source.h"
#include "platform/mouse.h"
#include "platform/text_output.h"
#include "platform/video.h"
#include "host/common/input_sampler.h"
#include "host/common/replay_script.h"

namespace cellview {

class Engine;

class WebInput final : public InputSource {
public:
    explicit WebInput(EmulatedMouseDriver& mouse) : mouse_(mouse) {}

    // The engine whose pointer and relief the sampler reads, and a steady
    // clock in milliseconds for the pads' timing.
    void watch(const Engine* engine, std::function<uint32_t()> nowMs) {
        engine_ = engine;
        nowMs_ = std::move(nowMs);
    }
    // Pads, touch controls and their settings go straight to the sampler.
    InputSampler& sampler() { return sampler_; }

    // A key event by KeyboardEvent.code; false when the key is not mapped.
    bool keyEvent(std::string_view code, bool pressed);
    // The page lost the keyboard: every held key and button is let go.
    void focusLost() { sampler_.focusLost(); }
    // One motion event and the size the 320 x 200 picture is shown at, all
    // in 1/64 CSS pixel: the unit browsers lay pages out in, so motion and
    // sizes are whole numbers and add up exactly.
    void mouseMotion(int32_t movedX, int32_t movedY, int32_t shownWidth, int32_t shownHeight);
    // The buttons now held (bit 0 left, bit 1 right, bit 2 middle).
    void mouseButtons(uint16_t buttons);

    void sampleFrameInput(KeyboardLayer& keyboard) override;
    // What the last frame was given, as a replay script frame (without its
    // milliseconds, which the clock knows).
    const ScriptFrame& lastFrame() const { return last_; }

private:
    EmulatedMouseDriver& mouse_;
    InputSampler sampler_;
    const Engine* engine_ = nullptr;
    std::function<uint32_t()> nowMs_;
    uint16_t buttonsHeld_ = 0;
    ScriptFrame last_{};
};

// Canvas pixels: red, green, blue, alpha per screen pixel.
using RgbaScreen = std::array<uint8_t, kScreenBytes * 4>;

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
