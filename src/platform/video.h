// VGA output: the mode switch, the 256-entry colour table of 6-bit
// components, the block copy and the presentation of a finished frame.
//
// Start-up switches to mode 13h and uploads the palette; every frame copies
// the panel image into the frame with copyBytes and shows it with
// presentFrame; shutdown returns to text mode 03h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cellview {

inline constexpr uint8_t kModeGraphics = 0x13;
inline constexpr uint8_t kModeText = 0x03;
// The graphics mode's screen: 320 x 200 pixels of one byte each.
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;

using VideoMemory = std::array<uint8_t, kScreenBytes>;
// 256 entries of red, green, blue, each 0..63.
using ColourTable = std::array<uint8_t, 256 * 3>;

// Where the screen goes: a window, a canvas, a file, or nowhere.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual void modeChanged(uint8_t mode) { (void)mode; }
    // A finished frame was copied into video memory (before any text is
    // written over it).
    virtual void framePresented(const VideoMemory& screen, const ColourTable& colours) {
        (void)screen;
        (void)colours;
    }
    // The visible screen is complete for now: the frame and the text over it.
    virtual void screenReady(const VideoMemory& screen, const ColourTable& colours) {
        (void)screen;
        (void)colours;
    }
};

class VideoLayer {
public:
    explicit VideoLayer(DisplayBackend& display) : display_(display) {}

    // Setting a mode clears the screen and reloads the default colour table.
    void setVideoMode(uint8_t mode);
    // Components clamp to 0..63 as signed 16-bit values; only the low 8 bits
    // of the index count.
    void setPaletteEntry(int16_t index, int16_t red, int16_t green, int16_t blue);
    // Copies `source` over `videoMemory` and tells the display.
    void presentFrame(const uint8_t* source);
    // The frame and its text are done.
    void screenReady() { display_.screenReady(videoMemory_, colours_); }

    uint8_t mode() const { return mode_; }
    VideoMemory& videoMemory() { return videoMemory_; }
    const VideoMemory& videoMemory() const { return videoMemory_; }
    const ColourTable& colours() const { return colours_; }

private:
    DisplayBackend& display_;
    uint8_t mode_ = kModeText;
    alignas(64) VideoMemory videoMemory_{};
    ColourTable colours_{};
};

// Copies count bytes from lower to higher addresses: count div 4 units of 4
// bytes, then the remaining single bytes. The regions never overlap.
void copyBytes(const uint8_t* source, uint8_t* destination, uint16_t count);

// The colour table the BIOS loads with mode 13h.
ColourTable defaultColourTable();

}  // namespace cellview
