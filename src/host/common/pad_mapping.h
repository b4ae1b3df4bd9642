// One gamepad (or the page's touch controls, which act as one) as the engine's
// keys, buttons and pointer motion: the left stick walks and steps, the
// right stick moves the pointer, the shoulders and the pad turn, south and
// east are the mouse buttons, north switches relief, and Start ends the run
// only when held long.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace cellview {

enum class PadButton : uint8_t {
    South, East, West, North, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};
inline constexpr size_t kPadButtonCount = 15;

// Axes run -32768 ... 32767, sticks negative to the left and up; triggers
// 0 ... 32767.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr size_t kPadAxisCount = 6;

struct PadSettings {
    // The part of a stick's travel around the middle that counts as resting.
    int deadZonePerMille = 250;
    // The pointer's speed under the right stick, 1000 = the usual.
    int pointerSpeedPerMille = 1000;
};

// What a pad adds to one frame.
struct PadFrame {
    std::bitset<128> keys;  // by scan code
    uint16_t buttons = 0;
    int32_t dx = 0;  // driver units
    int32_t dy = 0;
};

class PadMapping {
public:
    static constexpr uint32_t kLongPressMs = 1000;

    void button(PadButton button, bool down);
    void axis(PadAxis axis, int32_t value);
    // Everything back at rest: nothing held, sticks in the middle.
    void reset();

    // `elapsedMs` since the last frame moves the pointer; `reliefOn` is the
    // engine's relief state, which the north button turns the other way.
    PadFrame sample(const PadSettings& settings, uint32_t nowMs, uint32_t elapsedMs, bool reliefOn);

private:
    bool held(PadButton b) const { return held_[static_cast<size_t>(b)]; }
    bool down(PadButton b) const { return held_[static_cast<size_t>(b)] || pressedSince_[static_cast<size_t>(b)]; }
    bool pressedNow(PadButton b) const { return pressedSince_[static_cast<size_t>(b)]; }
    int32_t axisValue(PadAxis a) const { return axes_[static_cast<size_t>(a)]; }
    void walkKeys(const PadSettings& settings, PadFrame& frame);
    void pointerMotion(const PadSettings& settings, uint32_t elapsedMs, PadFrame& frame);

    std::bitset<kPadButtonCount> held_;
    std::bitset<kPadButtonCount> pressedSince_;
    std::array<int32_t, kPadAxisCount> axes_{};
    // The four directions of the left stick, and the triggers, as they were
    // last judged: a direction holds until the stick comes back well inside
    // the dead zone, so a stick resting at its edge does not flicker.
    std::bitset<4> walking_;
    std::bitset<2> triggers_;
    bool startSeen_ = false;
    uint32_t startSinceMs_ = 0;
    uint8_t reliefCode_ = 0;  // the key the north button holds while down
    uint32_t fullTiltMs_ = 0;  // how long the right stick has been pushed near its end
    int64_t pendingX_ = 0;     // fractions of a driver unit, see pointerMotion
    int64_t pendingY_ = 0;
};

}  // namespace cellview
