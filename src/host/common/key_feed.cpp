// Frame-sampled key events.
#include "host/common/key_feed.h"

namespace cellview {

// Delays the release of a key pressed in the current frame until the next startFrame, so even a
// quick tap stays down over a frame boundary. Other presses and releases return their bytes at
// once.
std::vector<uint8_t> KeyFeed::startFrame() {
    std::vector<uint8_t> bytes;
    for (uint16_t usage = 0; usage < kKeyUsageCount; ++usage) {
        if (!releaseWaiting_[usage]) continue;
        for (uint8_t b : keys_.release(usage)) bytes.push_back(b);
    }
    releaseWaiting_.reset();
    pressedThisFrame_.reset();
    return bytes;
}

ScanBytes KeyFeed::press(uint16_t usage) {
    const ScanBytes bytes = keys_.press(usage);
    if (bytes.count > 0) {
        pressedThisFrame_.set(usage);
        releaseWaiting_.reset(usage);  // down again: its earlier tap is taken back up
    }
    return bytes;
}

ScanBytes KeyFeed::release(uint16_t usage) {
    if (usage < kKeyUsageCount && pressedThisFrame_[usage]) {
        releaseWaiting_.set(usage);
        return {};
    }
    return keys_.release(usage);
}

std::vector<uint8_t> KeyFeed::releaseAll() {
    // Waiting releases are dropped first, or the next startFrame would release those keys again.
    releaseWaiting_.reset();
    pressedThisFrame_.reset();
    return keys_.releaseAll();
}

}  // namespace cellview
