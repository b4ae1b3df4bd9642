// Per-frame mouse motion and buttons.
#include "host/common/mouse_feed.h"

#include <algorithm>

#include "platform/mouse.h"

namespace cellview {

void MouseFeed::handMoved(int32_t dx, int32_t dy) {
    handDx_ += dx;
    handDy_ += dy;
}

void MouseFeed::buttonPressed(uint16_t bit) {
    if (swallowed_ & bit) return;
    held_ |= bit;
    pressedSince_ |= bit;
}

void MouseFeed::buttonReleased(uint16_t bit) {
    if (swallowed_ & bit) {
        swallowed_ = static_cast<uint16_t>(swallowed_ & ~bit);
        return;
    }
    held_ = static_cast<uint16_t>(held_ & ~bit);
    releasedSince_ |= bit;
}

void MouseFeed::swallowUntilReleased(uint16_t bit) { swallowed_ |= bit; }

void MouseFeed::letGo() {
    held_ = pressedSince_ = releasedSince_ = swallowed_ = 0;
    handDx_ = handDy_ = waitingDx_ = waitingDy_ = 0;
}

// A button that went down and up again between two frames shows as down for
// one frame (and up the next); one that went up and down again shows as up
// for one frame. The engine sees every edge the hand made.
uint16_t MouseFeed::reportButtons() {
    uint16_t word = 0;
    for (uint16_t bit : {kLeftButtonBit, kRightButtonBit, kMiddleButtonBit}) {
        const bool held = held_ & bit;
        const bool wasReported = reported_ & bit;
        bool down = held;
        if (held == wasReported) {
            const bool bounced = held ? (releasedSince_ & bit) : (pressedSince_ & bit);
            if (bounced) down = !held;
        }
        if (down) word |= bit;
    }
    pressedSince_ = releasedSince_ = 0;
    reported_ = word;
    return word;
}

FrameMouse MouseFeed::take(const PointerGeometry& geometry, int16_t driverX, int16_t driverY) {
    const DriverMotion motion = scaler_.scale(handDx_, handDy_, geometry);
    handDx_ = handDy_ = 0;
    const int32_t wantDx = waitingDx_ + motion.dx;
    const int32_t wantDy = waitingDy_ + motion.dy;
    FrameMouse frame;
    frame.dx = std::clamp(wantDx, -int32_t{driverX}, EmulatedMouseDriver::kMaxX - int32_t{driverX});
    frame.dy = std::clamp(wantDy, -int32_t{driverY}, EmulatedMouseDriver::kMaxY - int32_t{driverY});
    // At most one driver range waits: a hand that keeps pushing against an
    // edge must not leave the pointer drifting long after it stopped.
    waitingDx_ = std::clamp(wantDx - frame.dx, -int32_t{EmulatedMouseDriver::kMaxX}, int32_t{EmulatedMouseDriver::kMaxX});
    waitingDy_ = std::clamp(wantDy - frame.dy, -int32_t{EmulatedMouseDriver::kMaxY}, int32_t{EmulatedMouseDriver::kMaxY});
    frame.buttons = reportButtons();
    return frame;
}

}  // namespace cellview
