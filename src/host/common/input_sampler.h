// One frame's input from any host's devices. Hosts hand device events over as
// they come (keys by their USB HID usage, pointer motion with the size the
// picture is shown at, buttons, gamepads, touch, the loss of the focus); at
// the start of each frame the sampler gives the key table, one mouse motion
// and one button word the engine is to see, with no tap or click shorter
// than a frame lost. Every device ends up as the engine's own inputs here,
// so recordings and replays know nothing of them.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "host/common/key_bindings.h"
#include "host/common/pad_mapping.h"
#include "host/common/pointer_goal.h"
#include "host/common/pointer_scaling.h"
#include "host/common/scan_codes.h"

namespace cellview {

class KeyboardLayer;
class EmulatedMouseDriver;

inline constexpr uint16_t kLeftButtonBit = 1;
inline constexpr uint16_t kRightButtonBit = 2;
inline constexpr uint16_t kMiddleButtonBit = 4;

// One entry per set-1 scan code, 1 while held: the engine's key table.
using KeyTable = std::array<uint8_t, 128>;

// What one frame hands the driver: one addMotion and one button word.
struct FrameMouse {
    int32_t dx = 0;
    int32_t dy = 0;
    uint16_t buttons = 0;
};

struct FrameInput {
    KeyTable keys{};
    FrameMouse mouse;
};

// What the host reads off its mouse driver, its engine and its clock just
// before sampling.
struct FrameContext {
    int16_t driverX = 320;
    int16_t driverY = 100;
    int16_t pointerX = 0;  // the engine's pointer, screen pixels
    int16_t pointerY = 0;
    bool reliefOn = true;
    uint32_t nowMs = 0;  // any steady clock of the host's
};

class InputSampler {
public:
    explicit InputSampler(int sensitivityPerMille = PointerScaler::kSensitivityOne) : scaler_(sensitivityPerMille) {}

    void setBindings(const KeyBindings& bindings) { bindings_ = bindings; }
    void setPadSettings(const PadSettings& settings) { padSettings_ = settings; }

    // A repeated press (key repeat) changes nothing.
    void keyPressed(uint16_t usage);
    void keyReleased(uint16_t usage);

    // Relative motion in the units of `shown`'s window.
    void pointerMoved(int32_t dx, int32_t dy, const PointerGeometry& shown);
    void buttonPressed(uint16_t bit);
    void buttonReleased(uint16_t bit);
    // The press that took the mouse: it and its release never reach the
    // driver, which would act on them at a pointer the hand did not aim.
    void swallowUntilReleased(uint16_t bit);

    // Gamepads by any id the host keeps for them. Of several pads, the first
    // to press a button (or push a stick past its dead zone) is the one
    // played with until it goes away; the others are not listened to
    // meanwhile.
    void padButton(int pad, PadButton button, bool down);
    void padAxis(int pad, PadAxis axis, int32_t value);
    void padRemoved(int pad);

    // The page's touch controls: a stick (axes as a pad's), buttons (the
    // shoulders turn, north switches relief), taps and two-finger turns on
    // the picture, in screen pixels.
    void touchStick(int32_t x, int32_t y);
    void touchButton(PadButton button, bool down) { touchPad_.button(button, down); }
    void touchTap(int16_t x, int16_t y) { goal_.tap(x, y); }
    void touchTurnStarted(int16_t x, int16_t y) { goal_.turnStarted(x, y); }
    void touchTurnMoved(int32_t dx, int32_t dy, const PointerGeometry& shown) { goal_.turnMoved(dx, dy, shown); }
    void touchTurnEnded() { goal_.turnEnded(); }

    // The host lost the keyboard and the mouse: every key and button (and
    // the pads and touches) is let go and pending motion is dropped, since
    // their releases and motion would go elsewhere.
    void focusLost();
    // The user closed the window: from the frame about to run on, Escape is
    // held, so that frame ends the run. A focus loss cannot take it back.
    void endRequested() { endRequested_ = true; }

    // Once per frame, at its start.
    FrameInput sample(const FrameContext& at);

private:
    void sampleKeys(KeyTable& keys);
    FrameMouse sampleMouse(const FrameContext& at, int64_t extraDx, int64_t extraDy);
    uint16_t reportButtons();

    KeyBindings bindings_ = KeyBindings::defaults();
    PadSettings padSettings_;
    PadMapping pad_;
    int activePad_ = -1;
    PadMapping touchPad_;
    PointerGoal goal_;
    uint32_t lastSampleMs_ = 0;
    bool sampledBefore_ = false;

    // Keys by usage: held now, and pressed since the last frame (so a tap
    // between two frames is down for one).
    std::bitset<kKeyUsageCount> keysHeld_;
    std::bitset<kKeyUsageCount> keysPressedSince_;
    bool endRequested_ = false;

    PointerScaler scaler_;
    int64_t motionDx_ = 0;  // driver units since the last frame
    int64_t motionDy_ = 0;
    int32_t waitingDx_ = 0;  // cut off by the driver's edge last frame
    int32_t waitingDy_ = 0;
    uint16_t buttonsHeld_ = 0;
    uint16_t buttonsReported_ = 0;
    uint16_t buttonsPressedSince_ = 0;
    uint16_t buttonsReleasedSince_ = 0;
    uint16_t buttonsSwallowed_ = 0;
};

// Hands a sampled frame to the engine's devices: the scan-code bytes that
// turn the keyboard layer's table into the frame's, and one motion and the
// button word to the driver. One motion per frame: the driver clamps after
// each, so a recorded frame replays only if it is handed over whole.
void deliverFrame(const FrameInput& frame, KeyboardLayer& keyboard, EmulatedMouseDriver& mouse);

}  // namespace cellview
