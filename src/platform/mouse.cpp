// The emulated mouse driver.
#include "platform/mouse.h"

#include "common/fixed_math.h"

namespace cellview {

// Keeps a position that repositioning and motion both clamp to the driver's ranges; reset centres
// it and releases the buttons.
uint16_t EmulatedMouseDriver::reset() {
    x_ = 320;
    y_ = 100;
    buttons_ = 0;
    return 0xFFFF;
}

void EmulatedMouseDriver::setPosition(int16_t x, int16_t y) {
    x_ = static_cast<int16_t>(clampTo(x, 0, kMaxX));
    y_ = static_cast<int16_t>(clampTo(y, 0, kMaxY));
}

void EmulatedMouseDriver::addMotion(int32_t dx, int32_t dy) {
    // Summed in 64 bits so that no motion overflows before the clamp: 600 + 100 gives 639.
    const int64_t x = static_cast<int64_t>(x_) + dx;
    const int64_t y = static_cast<int64_t>(y_) + dy;
    x_ = static_cast<int16_t>(x < 0 ? 0 : (x > kMaxX ? kMaxX : x));
    y_ = static_cast<int16_t>(y < 0 ? 0 : (y > kMaxY ? kMaxY : y));
}

}  // namespace cellview
