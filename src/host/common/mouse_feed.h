// The desktop mouse as the emulated driver sees it, once per frame: all hand
// motion since the last frame as one motion in driver units, and a button
// word in which no click is lost between two frames.
#pragma once

#include <cstdint>

#include "host/common/pointer_scaling.h"

namespace cellview {

inline constexpr uint16_t kLeftButtonBit = 1;
inline constexpr uint16_t kRightButtonBit = 2;
inline constexpr uint16_t kMiddleButtonBit = 4;

// What one frame hands the driver: one addMotion and one button word.
struct FrameMouse {
    int32_t dx = 0;
    int32_t dy = 0;
    uint16_t buttons = 0;
};

class MouseFeed {
public:
    explicit MouseFeed(int sensitivityPerMille = PointerScaler::kSensitivityOne) : scaler_(sensitivityPerMille) {}

    // Relative motion in window units.
    void handMoved(int32_t dx, int32_t dy);
    void buttonPressed(uint16_t bit);
    void buttonReleased(uint16_t bit);
    // The press that took the mouse: it and its release never reach the
    // driver, which would act on them at a pointer the hand did not aim.
    void swallowUntilReleased(uint16_t bit);
    // The window lost the mouse: every button up, pending motion dropped.
    void letGo();

    // Once per frame, with the driver's position. The driver clamps its
    // position after each motion, so the part that would be cut off waits
    // for the next frame instead of being lost.
    FrameMouse take(const PointerGeometry& geometry, int16_t driverX, int16_t driverY);

private:
    uint16_t reportButtons();

    PointerScaler scaler_;
    int32_t handDx_ = 0;
    int32_t handDy_ = 0;
    int32_t waitingDx_ = 0;
    int32_t waitingDy_ = 0;
    uint16_t held_ = 0;
    uint16_t reported_ = 0;
    uint16_t pressedSince_ = 0;
    uint16_t releasedSince_ = 0;
    uint16_t swallowed_ = 0;
};

}  // namespace cellview
