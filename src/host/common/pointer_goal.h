// Touch on the engine's picture as pointer motion and buttons: a tap brings
// the pointer to the place touched and then presses the left button there
// for one frame; a two-finger drag brings the pointer into the view and then
// holds the right button while the fingers' motion turns the view.
#pragma once

#include <cstdint>

#include "host/common/pointer_scaling.h"

namespace cellview {

// Where the engine's pointer and the driver stand at the start of a frame.
struct PointerAt {
    int16_t pointerX = 0;
    int16_t pointerY = 0;
    int16_t driverX = 320;
    int16_t driverY = 100;
};

struct GoalFrame {
    bool active = false;  // the goal decides this frame's motion
    int32_t dx = 0;
    int32_t dy = 0;
    uint16_t buttons = 0;
};

class PointerGoal {
public:
    // A tap at (x, y) in screen pixels; one still under way is given up.
    void tap(int16_t x, int16_t y);
    // Two fingers went down at (x, y), moved (in the units of `shown`), or
    // lifted.
    void turnStarted(int16_t x, int16_t y);
    void turnMoved(int32_t dx, int32_t dy, const PointerGeometry& shown);
    void turnEnded();
    void cancel();

    GoalFrame sample(const PointerAt& at);

private:
    GoalFrame step(const PointerAt& at);

    enum class Phase { Idle, Approach, Press, TurnApproach, Turning };
    // The driver motion that puts the pointer as near the target as one
    // pointer update can: the update halves horizontal motion and the driver
    // clamps to its range, so a far target takes a few frames.
    static void approach(const PointerAt& at, int16_t x, int16_t y, GoalFrame& frame);

    Phase phase_ = Phase::Idle;
    int16_t targetX_ = 0;
    int16_t targetY_ = 0;
    int framesLeft_ = 0;
    uint16_t lastButtons_ = 0;  // what the goal pressed in the frame before
    PointerScaler scaler_;
    int32_t turnDx_ = 0;
    int32_t turnDy_ = 0;
};

}  // namespace cellview
