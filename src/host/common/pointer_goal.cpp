// Taps and two-finger turns to pointer motion and buttons.
#include "host/common/pointer_goal.h"

#include <algorithm>

#include "host/common/input_sampler.h"

namespace cellview {

namespace {

// The pointer update measures motion from this driver position.
constexpr int32_t kRestX = 160;
constexpr int32_t kRestY = 100;
// One update moves the pointer at most this far: the driver's range is
// 0..639 across, in half pixels, and 0..199 down.
constexpr int32_t kMostLeft = -kRestX / 2;
constexpr int32_t kMostRight = (639 - kRestX) / 2;
constexpr int32_t kMostUp = -kRestY;
constexpr int32_t kMostDown = 199 - kRestY;
// A pointer that has not arrived by then is held somewhere (by a button
// outside the goal's hands): the tap is given up rather than pressed
// elsewhere.
constexpr int kApproachFrames = 8;
// The right button turns the view only over it.
constexpr int16_t kViewRight = 222;
constexpr int16_t kViewBottom = 166;

bool overView(int16_t x, int16_t y) { return x < 224 && y < 168; }

}  // namespace

void PointerGoal::tap(int16_t x, int16_t y) {
    phase_ = Phase::Approach;
    targetX_ = std::clamp<int16_t>(x, 0, 319);
    targetY_ = std::clamp<int16_t>(y, 0, 199);
    framesLeft_ = kApproachFrames;
}

void PointerGoal::turnStarted(int16_t x, int16_t y) {
    phase_ = Phase::TurnApproach;
    targetX_ = std::clamp<int16_t>(x, 1, kViewRight);
    targetY_ = std::clamp<int16_t>(y, 1, kViewBottom);
    framesLeft_ = kApproachFrames;
    turnDx_ = turnDy_ = 0;
}

void PointerGoal::turnMoved(int32_t dx, int32_t dy, const PointerGeometry& shown) {
    const DriverMotion motion = scaler_.scale(dx, dy, shown);
    if (phase_ != Phase::Turning) return;  // motion before the button is down would move the pointer
    turnDx_ += motion.dx;
    turnDy_ += motion.dy;
}

void PointerGoal::turnEnded() {
    if (phase_ == Phase::Turning || phase_ == Phase::TurnApproach) phase_ = Phase::Idle;
}

void PointerGoal::cancel() { phase_ = Phase::Idle; }

void PointerGoal::approach(const PointerAt& at, int16_t x, int16_t y, GoalFrame& frame) {
    const int32_t moveX = std::clamp<int32_t>(x - at.pointerX, kMostLeft, kMostRight);
    const int32_t moveY = std::clamp<int32_t>(y - at.pointerY, kMostUp, kMostDown);
    // An even offset from the rest position halves without remainder.
    frame.dx = kRestX + 2 * moveX - at.driverX;
    frame.dy = kRestY + moveY - at.driverY;
}

GoalFrame PointerGoal::sample(const PointerAt& at) {
    const GoalFrame frame = step(at);
    lastButtons_ = frame.buttons;
    return frame;
}

GoalFrame PointerGoal::step(const PointerAt& at) {
    GoalFrame frame;
    const bool arrived = at.pointerX == targetX_ && at.pointerY == targetY_;
    switch (phase_) {
    case Phase::Idle:
        return frame;
    case Phase::Approach:
        frame.active = true;
        if (arrived && (lastButtons_ & kLeftButtonBit)) {
            // A tap right after a tap on the same place: one frame up first,
            // so the engine sees two presses.
        } else if (arrived) {
            // The picking passes drew this frame for the pointer here.
            frame.buttons = kLeftButtonBit;
            phase_ = Phase::Press;
        } else if (--framesLeft_ < 0) {
            phase_ = Phase::Idle;
        } else {
            approach(at, targetX_, targetY_, frame);
        }
        return frame;
    case Phase::Press:
        // One frame up after the press, so a tap is a click.
        frame.active = true;
        phase_ = Phase::Idle;
        return frame;
    case Phase::TurnApproach:
        frame.active = true;
        if (overView(at.pointerX, at.pointerY)) {
            phase_ = Phase::Turning;
            frame.buttons = kRightButtonBit;
        } else if (--framesLeft_ < 0) {
            phase_ = Phase::Idle;
        } else {
            approach(at, targetX_, targetY_, frame);
        }
        return frame;
    case Phase::Turning:
        frame.active = true;
        frame.buttons = kRightButtonBit;
        frame.dx = std::clamp(turnDx_, -int32_t{at.driverX}, 639 - int32_t{at.driverX});
        frame.dy = std::clamp(turnDy_, -int32_t{at.driverY}, 199 - int32_t{at.driverY});
        turnDx_ = turnDy_ = 0;
        return frame;
    }
    return frame;
}

}  // namespace cellview
