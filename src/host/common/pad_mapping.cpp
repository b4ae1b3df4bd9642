// A gamepad's state to the engine's keys, buttons and pointer motion.
#include "host/common/pad_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "host/common/input_sampler.h"
#include "host/common/key_bindings.h"

namespace cellview {

namespace {

constexpr int32_t kFullTilt = 32767;
// Once on, a direction stays on until the stick is back under this share of
// the dead zone.
constexpr int32_t kReleaseQuarters = 3;
constexpr int32_t kTriggerOn = kFullTilt / 2;

// Driver units per second with the right stick at its end: the pointer then
// crosses the screen, 320 pixels of two units across and 200 of one down, in
// about 1.3 seconds.
constexpr int64_t kUnitsPerSecondAcross = 480;
constexpr int64_t kUnitsPerSecondDown = 240;
// Held near its end, the stick speeds the pointer up to three times over a
// second, so a long way is quick and a short one stays fine.
constexpr int32_t kNearEnd = kFullTilt * 9 / 10;
constexpr uint32_t kBoostMs = 1000;
constexpr int64_t kMaxBoostPerMille = 3000;
// A stalled frame does not fling the pointer.
constexpr uint32_t kLongestStepMs = 100;
// pending_ counts driver units times this: per mille of tilt, of boost, of
// speed, and milliseconds.
constexpr int64_t kPendingPerUnit = 1000LL * 1000 * 1000 * 1000;

int32_t deadZone(const PadSettings& s) { return static_cast<int32_t>(int64_t{kFullTilt} * s.deadZonePerMille / 1000); }

bool judged(bool wasOn, int32_t value, int32_t on) {
    return wasOn ? value * 4 > on * kReleaseQuarters : value > on;
}

}  // namespace

void PadMapping::button(PadButton b, bool isDown) {
    const size_t i = static_cast<size_t>(b);
    if (isDown && !held_[i]) pressedSince_.set(i);
    held_[i] = isDown;
}

void PadMapping::axis(PadAxis a, int32_t value) { axes_[static_cast<size_t>(a)] = std::clamp(value, -32768, 32767); }

void PadMapping::reset() { *this = PadMapping{}; }

PadFrame PadMapping::sample(const PadSettings& settings, uint32_t nowMs, uint32_t elapsedMs, bool reliefOn) {
    PadFrame frame;
    walkKeys(settings, frame);
    const auto hold = [&frame](Action a) { frame.keys.set(scanCodeFor(a)); };
    if (down(PadButton::DpadUp)) hold(Action::WalkForward);
    if (down(PadButton::DpadDown)) hold(Action::WalkBack);
    if (down(PadButton::LeftShoulder) || down(PadButton::DpadLeft)) hold(Action::TurnLeft);
    if (down(PadButton::RightShoulder) || down(PadButton::DpadRight)) hold(Action::TurnRight);

    // The relief button turns relief the other way from what the engine
    // shows as it goes down, and holds that key while it stays down.
    if (pressedNow(PadButton::North)) reliefCode_ = scanCodeFor(reliefOn ? Action::ReliefOff : Action::ReliefOn);
    if (down(PadButton::North)) frame.keys.set(reliefCode_);

    // Start ends the run only once held for a while, so a bump does not.
    if (!held(PadButton::Start)) {
        startSeen_ = false;
    } else if (!startSeen_) {
        startSeen_ = true;
        startSinceMs_ = nowMs;
    } else if (nowMs - startSinceMs_ >= kLongPressMs) {
        hold(Action::End);
    }

    for (int t = 0; t < 2; ++t)
        triggers_[t] = judged(triggers_[t], axisValue(t == 0 ? PadAxis::LeftTrigger : PadAxis::RightTrigger), kTriggerOn);
    if (down(PadButton::South)) frame.buttons |= kLeftButtonBit;
    if (down(PadButton::East) || triggers_.any()) frame.buttons |= kRightButtonBit;

    pointerMotion(settings, std::min(elapsedMs, kLongestStepMs), frame);
    pressedSince_.reset();
    return frame;
}

void PadMapping::walkKeys(const PadSettings& settings, PadFrame& frame) {
    const int32_t zone = std::max(deadZone(settings), 1);
    const int32_t x = axisValue(PadAxis::LeftX);
    const int32_t y = axisValue(PadAxis::LeftY);
    const int32_t pushes[4] = {-y, y, -x, x};
    const Action actions[4] = {Action::WalkForward, Action::WalkBack, Action::StepLeft, Action::StepRight};
    for (size_t i = 0; i < 4; ++i) {
        walking_[i] = judged(walking_[i], pushes[i], zone);
        if (walking_[i]) frame.keys.set(scanCodeFor(actions[i]));
    }
}

// The tilt beyond the dead zone, squared, sets the speed (fine aim near the
// middle), in the stick's direction; fractions of a unit wait for the next
// frame (toward zero, so left and right come out alike).
void PadMapping::pointerMotion(const PadSettings& settings, uint32_t elapsedMs, PadFrame& frame) {
    const int64_t x = axisValue(PadAxis::RightX);
    const int64_t y = axisValue(PadAxis::RightY);
    const int64_t zone = deadZone(settings);
    const auto length = static_cast<int64_t>(std::sqrt(static_cast<double>(x * x + y * y)));
    if (length <= zone || length == 0) {
        fullTiltMs_ = 0;
        pendingX_ = pendingY_ = 0;
        return;
    }
    const int64_t tilt = std::min<int64_t>(1000, (length - zone) * 1000 / std::max<int64_t>(kFullTilt - zone, 1));
    const int64_t curve = tilt * tilt / 1000;
    fullTiltMs_ = std::max(std::abs(x), std::abs(y)) >= kNearEnd ? std::min(fullTiltMs_ + elapsedMs, kBoostMs) : 0;
    const int64_t boost = 1000 + (kMaxBoostPerMille - 1000) * fullTiltMs_ / kBoostMs;
    const int64_t perMs = boost * settings.pointerSpeedPerMille * elapsedMs;
    pendingX_ += curve * x / length * kUnitsPerSecondAcross * perMs;
    pendingY_ += curve * y / length * kUnitsPerSecondDown * perMs;
    frame.dx = static_cast<int32_t>(pendingX_ / kPendingPerUnit);
    frame.dy = static_cast<int32_t>(pendingY_ / kPendingPerUnit);
    pendingX_ -= frame.dx * kPendingPerUnit;
    pendingY_ -= frame.dy * kPendingPerUnit;
}

}  // namespace cellview
