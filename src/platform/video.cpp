// The VGA output layer.
#include "platform/video.h"

#include <cstring>

#include "common/fixed_math.h"

namespace cellview {

// Keeps the screen as a byte array with a colour table and hands both to the display. A mode
// switch resets both, so the palette has to be uploaded after it. A palette change alone notifies
// nobody: the new colours go out with the next presented frame or screenReady.
void copyBytes(const uint8_t* source, uint8_t* destination, uint16_t count) {
    const size_t units = count / 4u;
    std::memcpy(destination, source, units * 4);
    // For a count of 10, memcpy moves 8 bytes and this loop the last 2.
    for (size_t i = units * 4; i < count; ++i) destination[i] = source[i];
}

ColourTable defaultColourTable() {
    // A plain stand-in for the BIOS table: a grey ramp repeated. Nothing is
    // shown before the program uploads its own palette.
    ColourTable table{};
    for (int i = 0; i < 256; ++i) {
        // The remainder stays within the 6-bit range: entry 70 gets grey 6.
        const auto grey = static_cast<uint8_t>((i % 64));
        table[static_cast<size_t>(i * 3)] = table[static_cast<size_t>(i * 3 + 1)] =
            table[static_cast<size_t>(i * 3 + 2)] = grey;
    }
    return table;
}

void VideoLayer::setVideoMode(uint8_t mode) {
    mode_ = mode;
    videoMemory_.fill(0);
    colours_ = defaultColourTable();
    display_.modeChanged(mode);
}

void VideoLayer::setPaletteEntry(int16_t index, int16_t red, int16_t green, int16_t blue) {
    // The cast keeps the offset inside the table: index -1 becomes entry 255, at byte 765.
    const size_t entry = static_cast<size_t>(static_cast<uint8_t>(index)) * 3;
    colours_[entry] = static_cast<uint8_t>(clampTo(red, 0, 63));
    colours_[entry + 1] = static_cast<uint8_t>(clampTo(green, 0, 63));
    colours_[entry + 2] = static_cast<uint8_t>(clampTo(blue, 0, 63));
}

void VideoLayer::presentFrame(const uint8_t* source) {
    copyBytes(source, videoMemory_.data(), static_cast<uint16_t>(kScreenBytes));
    display_.framePresented(videoMemory_, colours_);
}

}  // namespace cellview
