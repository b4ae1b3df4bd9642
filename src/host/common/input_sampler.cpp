// Device events to one frame's keys, mouse motion and buttons.
#include "host/common/input_sampler.h"

#include <algorithm>
#include <cstdlib>

#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace cellview {

namespace {

constexpr uint8_t kReleaseBit = 0x80;

}  // namespace

void InputSampler::keyPressed(uint16_t usage) {
    if (usage >= kKeyUsageCount) return;
    keysHeld_.set(usage);
    keysPressedSince_.set(usage);
}

void InputSampler::keyReleased(uint16_t usage) {
    if (usage < kKeyUsageCount) keysHeld_.reset(usage);
}

void InputSampler::pointerMoved(int32_t dx, int32_t dy, const PointerGeometry& shown) {
    const DriverMotion motion = scaler_.scale(dx, dy, shown);
    motionDx_ += motion.dx;
    motionDy_ += motion.dy;
}

void InputSampler::buttonPressed(uint16_t bit) {
    if (buttonsSwallowed_ & bit) return;
    buttonsHeld_ |= bit;
    buttonsPressedSince_ |= bit;
}

void InputSampler::buttonReleased(uint16_t bit) {
    if (buttonsSwallowed_ & bit) {
        buttonsSwallowed_ = static_cast<uint16_t>(buttonsSwallowed_ & ~bit);
        return;
    }
    buttonsHeld_ = static_cast<uint16_t>(buttonsHeld_ & ~bit);
    buttonsReleasedSince_ |= bit;
}

void InputSampler::swallowUntilReleased(uint16_t bit) { buttonsSwallowed_ |= bit; }

void InputSampler::padButton(int pad, PadButton button, bool down) {
    if (activePad_ < 0 && down) activePad_ = pad;
    if (pad == activePad_) pad_.button(button, down);
}

// A stick pushed past its dead zone counts as a press: a player may pick up
// a pad and walk off without touching a button.
void InputSampler::padAxis(int pad, PadAxis axis, int32_t value) {
    if (activePad_ < 0 && std::abs(value) > int64_t{32767} * padSettings_.deadZonePerMille / 1000) activePad_ = pad;
    if (pad == activePad_) pad_.axis(axis, value);
}

void InputSampler::padRemoved(int pad) {
    if (pad != activePad_) return;
    activePad_ = -1;
    pad_.reset();
}

void InputSampler::touchStick(int32_t x, int32_t y) {
    touchPad_.axis(PadAxis::LeftX, x);
    touchPad_.axis(PadAxis::LeftY, y);
}

void InputSampler::focusLost() {
    pad_.reset();
    touchPad_.reset();
    goal_.cancel();
    keysHeld_.reset();
    keysPressedSince_.reset();
    buttonsHeld_ = buttonsPressedSince_ = buttonsReleasedSince_ = buttonsSwallowed_ = 0;
    motionDx_ = motionDy_ = 0;
    waitingDx_ = waitingDy_ = 0;
}

FrameInput InputSampler::sample(const FrameContext& at) {
    const uint32_t elapsedMs = sampledBefore_ ? at.nowMs - lastSampleMs_ : 0;
    lastSampleMs_ = at.nowMs;
    sampledBefore_ = true;
    const PadFrame pad = pad_.sample(padSettings_, at.nowMs, elapsedMs, at.reliefOn);
    const PadFrame touch = touchPad_.sample(padSettings_, at.nowMs, elapsedMs, at.reliefOn);
    const GoalFrame goal = goal_.sample(PointerAt{at.pointerX, at.pointerY, at.driverX, at.driverY});

    FrameInput frame;
    sampleKeys(frame.keys);
    for (size_t code = 0; code < frame.keys.size(); ++code)
        if (pad.keys[code] || touch.keys[code]) frame.keys[code] = 1;
    if (endRequested_) frame.keys[kScanEscape] = 1;

    if (goal.active) {
        // A touch on the picture puts the pointer exactly where it was made;
        // other motion of the frame would only throw it off.
        const FrameMouse hand = sampleMouse(at, 0, 0);
        frame.mouse = FrameMouse{goal.dx, goal.dy, static_cast<uint16_t>(hand.buttons | goal.buttons)};
        waitingDx_ = waitingDy_ = 0;
    } else {
        frame.mouse = sampleMouse(at, int64_t{pad.dx} + touch.dx, int64_t{pad.dy} + touch.dy);
    }
    frame.mouse.buttons |= pad.buttons | touch.buttons;
    return frame;
}

void InputSampler::sampleKeys(KeyTable& keys) {
    const std::bitset<kKeyUsageCount> down = keysHeld_ | keysPressedSince_;
    keysPressedSince_.reset();
    for (uint16_t usage = 0; usage < kKeyUsageCount; ++usage) {
        if (!down[usage]) continue;
        for (uint8_t code : bindings_.codesFor(usage)) keys[code] = 1;
    }
}

// A button that went down and up again between two frames shows as down for
// one frame (and up the next); one that went up and down again shows as up
// for one frame. The engine sees every edge the hand made.
uint16_t InputSampler::reportButtons() {
    uint16_t word = 0;
    for (uint16_t bit : {kLeftButtonBit, kRightButtonBit, kMiddleButtonBit}) {
        const bool held = buttonsHeld_ & bit;
        const bool wasReported = buttonsReported_ & bit;
        bool down = held;
        if (held == wasReported) {
            const bool bounced = held ? (buttonsReleasedSince_ & bit) : (buttonsPressedSince_ & bit);
            if (bounced) down = !held;
        }
        if (down) word |= bit;
    }
    buttonsPressedSince_ = buttonsReleasedSince_ = 0;
    buttonsReported_ = word;
    return word;
}

// The driver clamps its position after each motion, so the part that would
// be cut off waits for the next frame instead of being lost; at most one
// driver range waits, so a hand that keeps pushing against an edge does not
// leave the pointer drifting long after it stopped.
FrameMouse InputSampler::sampleMouse(const FrameContext& at, int64_t extraDx, int64_t extraDy) {
    constexpr int64_t kMaxX = EmulatedMouseDriver::kMaxX;
    constexpr int64_t kMaxY = EmulatedMouseDriver::kMaxY;
    const int64_t wantDx = waitingDx_ + motionDx_ + extraDx;
    const int64_t wantDy = waitingDy_ + motionDy_ + extraDy;
    motionDx_ = motionDy_ = 0;
    const int64_t dx = std::clamp<int64_t>(wantDx, -int64_t{at.driverX}, kMaxX - at.driverX);
    const int64_t dy = std::clamp<int64_t>(wantDy, -int64_t{at.driverY}, kMaxY - at.driverY);
    waitingDx_ = static_cast<int32_t>(std::clamp(wantDx - dx, -kMaxX, kMaxX));
    waitingDy_ = static_cast<int32_t>(std::clamp(wantDy - dy, -kMaxY, kMaxY));
    FrameMouse frame;
    frame.dx = static_cast<int32_t>(dx);
    frame.dy = static_cast<int32_t>(dy);
    frame.buttons = reportButtons();
    return frame;
}

void deliverFrame(const FrameInput& frame, KeyboardLayer& keyboard, EmulatedMouseDriver& mouse) {
    for (size_t code = 0; code < frame.keys.size(); ++code) {
        const bool want = frame.keys[code] != 0;
        if (want == keyboard.down(static_cast<uint8_t>(code))) continue;
        keyboard.receiveScanByte(static_cast<uint8_t>(want ? code : code | kReleaseBit));
    }
    mouse.addMotion(frame.mouse.dx, frame.mouse.dy);
    mouse.setButtons(frame.mouse.buttons);
}

}  // namespace cellview
