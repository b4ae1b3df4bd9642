// Key events to the scan-code bytes a frame's key table is built from, with
// no tap lost: a key pressed and let go again between two frames stays down
// for the next frame, and its release comes at the start of the frame after.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "host/common/scan_codes.h"

namespace cellview {

class KeyFeed {
public:
    // At the start of each frame's events: the releases held back from the
    // last frame's taps.
    std::vector<uint8_t> startFrame();
    ScanBytes press(uint16_t usage);
    // Nothing now when the key went down since the frame started.
    ScanBytes release(uint16_t usage);
    // Every key held, and every release held back, let go at once.
    std::vector<uint8_t> releaseAll();

private:
    HeldKeys keys_;
    std::bitset<kKeyUsageCount> pressedThisFrame_;
    std::bitset<kKeyUsageCount> releaseWaiting_;
};

}  // namespace cellview
