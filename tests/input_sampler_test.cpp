// Device events in, one frame's keys, mouse motion and buttons out: every
// host's input (keys, mouse, gamepads, touch) goes through this table of
// cases, played against the engine's own pointer update.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/pointer.h"
#include "host/common/input_sampler.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace cellview {
namespace {

// 640 x 200 picture in a window of the same size: one window unit is one
// driver unit each way.
constexpr PointerGeometry kOneToOne{640, 200, 640, 200, 640, 200};
// A page's canvas shown at 1280 x 960 units: two units across are one driver
// unit, 4.8 down are one.
constexpr PointerGeometry kCanvas{1280, 960, 1280, 960, 1280, 960};

// Usages number the keys apart from scan codes, which index a frame's table: Up is pressed as 82
// and, when bound to nothing, shows in entry 0x48.
constexpr uint16_t kUsageUp = 82;
constexpr uint16_t kUsageLeft = 80;
constexpr uint16_t kUsagePrintScreen = 70;

// One scripted event or check. The kind decides what the three numbers mean, so the helper that
// builds a step and its branch in play have to agree on which field holds what.
struct Step {
    enum Kind {
        Press, Release, Move, Down, Up, Swallow, FocusLost, End, Frame, Wait, PadDown, PadUp, Axis, PadGone,
        Stick, TouchDown, TouchUp, Tap, TurnStart, TurnMove, TurnEnd, Bind, PointerIs
    } kind = Frame;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    // Read for Move only; play gives TurnMove the one-to-one geometry whatever this holds.
    PointerGeometry shown{};
    // For Frame: what the engine is to get; for Bind: the keys.
    std::vector<int> keys;
    // For Frame: the motion and button word expected beside the keys.
    FrameMouse mouse{};
};

Step event(Step::Kind kind, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
    Step s{};
    s.kind = kind;
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}
Step press(uint16_t usage) { return event(Step::Press, usage); }
Step release(uint16_t usage) { return event(Step::Release, usage); }
// The distance is in window units, and shown sets how many of them make a driver unit. Under
// kCanvas one unit across is half a driver unit, so a first move(1, 0) gives a motion of 0 and a
// second gives 1.
Step move(int32_t dx, int32_t dy, PointerGeometry shown = kOneToOne) {
    Step s = event(Step::Move, dx, dy);
    s.shown = shown;
    return s;
}
Step down(uint16_t bit) { return event(Step::Down, bit); }
Step up(uint16_t bit) { return event(Step::Up, bit); }
Step swallow(uint16_t bit) { return event(Step::Swallow, bit); }
Step focusLost() { return event(Step::FocusLost); }
Step endRequested() { return event(Step::End); }
Step wait(int32_t ms) { return event(Step::Wait, ms); }
Step padDown(int pad, PadButton b) { return event(Step::PadDown, pad, static_cast<int32_t>(b)); }
Step padUp(int pad, PadButton b) { return event(Step::PadUp, pad, static_cast<int32_t>(b)); }
Step axis(int pad, PadAxis a, int32_t value) { return event(Step::Axis, pad, static_cast<int32_t>(a), value); }
Step padGone(int pad) { return event(Step::PadGone, pad); }
Step stick(int32_t x, int32_t y) { return event(Step::Stick, x, y); }
// Touch has no pad number, so the button goes in a here, where the pad steps keep it in b.
Step touchDown(PadButton b) { return event(Step::TouchDown, static_cast<int32_t>(b)); }
Step touchUp(PadButton b) { return event(Step::TouchUp, static_cast<int32_t>(b)); }
Step tap(int16_t x, int16_t y) { return event(Step::Tap, x, y); }
Step turnStart(int16_t x, int16_t y) { return event(Step::TurnStart, x, y); }
Step turnMove(int32_t dx, int32_t dy) { return event(Step::TurnMove, dx, dy); }
Step turnEnd() { return event(Step::TurnEnd); }
// The usages travel in keys, the field where Frame keeps scan codes; play turns them back into
// 16-bit values before binding.
Step bind(Action action, std::vector<int> usages) {
    Step s = event(Step::Bind, static_cast<int32_t>(action));
    s.keys = std::move(usages);
    return s;
}
Step pointerIs(int16_t x, int16_t y) { return event(Step::PointerIs, x, y); }
// One frame, 16 ms after the one before.
Step frame(std::vector<int> keys, int32_t dx = 0, int32_t dy = 0, uint16_t buttons = 0) {
    Step s = event(Step::Frame);
    s.keys = std::move(keys);
    s.mouse = FrameMouse{dx, dy, buttons};
    return s;
}
Step buttons(uint16_t word) { return frame({}, 0, 0, word); }
Step motion(int32_t dx, int32_t dy) { return frame({}, dx, dy, 0); }

// The name goes into the failure messages and, with its punctuation replaced, becomes the test's
// name, so two cases have to differ in more than punctuation.
struct Case {
    const char* name;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints a case by its name instead of its
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Lists the held codes in rising order, so entries 17 and 72 give "17,72" and a failed comparison
// shows which keys differ instead of two whole tables.
std::string heldCodes(const KeyTable& keys) {
    std::string text;
    for (size_t code = 0; code < keys.size(); ++code)
        if (keys[code]) text += (text.empty() ? "" : ",") + std::to_string(code);
    return text;
}

// Goes through a table, so neither the order of the codes in a case nor a code listed twice makes
// a difference. Each code is used as an index and has to lie within the table.
std::string heldCodes(const std::vector<int>& codes) {
    KeyTable keys{};
    for (int code : codes) keys[static_cast<size_t>(code)] = 1;
    return heldCodes(keys);
}

// The sampler between a host and an engine: each frame goes to a keyboard
// table and a mouse driver, and the engine's own pointer update and relief
// switch run on them, so what a frame does shows in the next one's context.
struct Rig {
    InputSampler sampler;
    KeyboardLayer keyboard;
    EmulatedMouseDriver mouse;
    // Built from mouse, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    MouseLayer mouseLayer{mouse};
    PointerState pointer;
    // What the North button goes by: the sampler gets it with each frame and answers a new press
    // with N while it is true, with B while it is false.
    bool reliefOn = true;
    // The case's clock in milliseconds, moved on 16 by each frame and further by Wait. In the
    // Start case the frames fall at 1000, 1916 and 2016: the second is 916 ms after the first, too
    // early for Escape, the third 1016 ms after it, late enough.
    uint32_t nowMs = 1000;

    // The driver is placed by hand at 160, 100, since reset leaves it at 320, 100. That gives it
    // 160 units of room to the left edge and 99 to the bottom one, which is why a move of (-200,
    // 150) first comes out as (-160, 99).
    Rig() {
        keyboard.installKeyboard();
        mouse.reset();
        mouse.setPosition(160, 100);
    }

    // Plays one frame in a fixed order: read the driver, sample, deliver, act on the relief keys,
    // update the pointer. It returns the frame that was delivered, for the case to check.
    FrameInput runFrame() {
        // Read before sampling, because the sampler cuts the motion to the room left from this
        // position and keeps the rest for later frames.
        const MouseReading at = mouse.read();
        const FrameInput frame =
            sampler.sample(FrameContext{at.x, at.y, pointer.pointerX, pointer.pointerY, reliefOn, nowMs});
        deliverFrame(frame, keyboard, mouse);
        // The relief keys act after delivery, so a switch shows in the next frame's context. North
        // held over two frames still gives N twice, though relief is off by the second: the key
        // chosen for a press is kept until the release.
        if (keyboard.down(kScanB)) reliefOn = true;
        if (keyboard.down(kScanN)) reliefOn = false;
        // With the right button down, motion turns the view, so the pointer is put back after the
        // update. A motion of (64, 9) would otherwise carry it from 100, 80 to 132, 89, two units
        // across being one pixel.
        const int16_t savedX = pointer.pointerX;
        const int16_t savedY = pointer.pointerY;
        updatePointer(pointer, mouseLayer);
        if (pointer.rightButton) pointer.pointerX = savedX, pointer.pointerY = savedY;
        nowMs += 16;
        return frame;
    }
};

// Runs one case against a fresh rig. Events only go into the sampler; its output is checked at the
// Frame and PointerIs steps, so events placed between two frames count toward the later one.
void play(const Case& c) {
    Rig rig;
    InputSampler& sampler = rig.sampler;
    // Kept across steps, so each Bind builds on the ones before it instead of starting from the
    // defaults again.
    KeyBindings bindings = KeyBindings::defaults();
    // Frames played so far. The first is reported as frame 0, while a pointer check right behind
    // it says "after frame 1".
    int frameNumber = 0;
    const auto button = [](int32_t b) { return static_cast<PadButton>(b); };
    for (const Step& s : c.steps) {
        switch (s.kind) {
        // A key released before the next frame still shows in that one frame. A repeated press
        // counts as one, and a new press after a tap leaves the key held.
        case Step::Press: sampler.keyPressed(static_cast<uint16_t>(s.a)); break;
        case Step::Release: sampler.keyReleased(static_cast<uint16_t>(s.a)); break;
        // Fractions are rounded toward minus infinity and carried. Under kCanvas a move of -1 is
        // half a unit back: it comes out as -1 with a half kept, and 3 more, one and a half units,
        // then give 2. Motion beyond the driver's room waits, up to 639 units: of -2000, -160 goes
        // at once, then three times -160 and a last -159.
        case Step::Move: sampler.pointerMoved(s.a, s.b, s.shown); break;
        case Step::Down: sampler.buttonPressed(static_cast<uint16_t>(s.a)); break;
        // A release waits until its press has had a frame, and a press after it waits in turn: a
        // held button let go and pressed again between two frames gives one frame of 0, then the
        // button again.
        case Step::Up: sampler.buttonReleased(static_cast<uint16_t>(s.a)); break;
        // Comes before the press it hides: the button stays out of the word until its release, and
        // the next press counts again.
        case Step::Swallow: sampler.swallowUntilReleased(static_cast<uint16_t>(s.a)); break;
        // Drops held and tapped keys, buttons, waiting motion, the pad and the touch controls, so
        // nothing stays held for want of a release. The Escape of an end request survives it.
        case Step::FocusLost: sampler.focusLost(); break;
        // Escape is then held in the frames that follow, not for a single frame as a tap would be.
        case Step::End: sampler.endRequested(); break;
        case Step::Wait: rig.nowMs += static_cast<uint32_t>(s.a); break;
        // The first pad to press a button is the one played with. While that is pad 1, buttons and
        // sticks of pad 0 give nothing, and once pad 1 is gone pad 0 needs a new press: the East
        // it pressed earlier does not count.
        case Step::PadDown: sampler.padButton(s.a, button(s.b), true); break;
        case Step::PadUp: sampler.padButton(s.a, button(s.b), false); break;
        // A held axis lets go at a lower value than it took hold at, so small shakes near the edge
        // do not make it flicker. The right trigger does nothing at 16000, takes hold at 20000, is
        // still held at 13000 and lets go at 12000.
        case Step::Axis: sampler.padAxis(s.a, static_cast<PadAxis>(s.b), s.c); break;
        case Step::PadGone: sampler.padRemoved(s.a); break;
        // Walks as a pad's left stick does, with up and left negative: both at -32767 hold W and
        // A, and 0, 0 lets go of them.
        case Step::Stick: sampler.touchStick(s.a, s.b); break;
        case Step::TouchDown: sampler.touchButton(button(s.a), true); break;
        case Step::TouchUp: sampler.touchButton(button(s.a), false); break;
        // The target is in pointer pixels, and the motion is worked out from where the pointer is:
        // 0, 0 to 100, 50 takes (200, 50). To 300, 190 it takes (478, 99), then (122, 91): there
        // are 479 units of room to the right, and the motion across is kept even. The left button
        // follows for one frame, and hand motion is dropped until the frame that shows it up
        // again.
        case Step::Tap: sampler.touchTap(static_cast<int16_t>(s.a), static_cast<int16_t>(s.b)); break;
        // Holds the right button where the pointer already is: at 100, 80 a start at 120, 90 moves
        // nothing. A pointer outside the view is brought in first, before the button goes down:
        // from 300, 190 a start at 250, 100 sends (-156, -90), which ends at 222, 100.
        case Step::TurnStart: sampler.touchTurnStarted(static_cast<int16_t>(s.a), static_cast<int16_t>(s.b)); break;
        // Motion that comes before the button's first frame is dropped: the 40 units ahead of it
        // never show, while the (64, 9) after it arrives whole.
        case Step::TurnMove: sampler.touchTurnMoved(s.a, s.b, kOneToOne); break;
        case Step::TurnEnd: sampler.touchTurnEnded(); break;
        case Step::Bind: {
            const std::vector<uint16_t> usages(s.keys.begin(), s.keys.end());
            // A refused binding leaves play at once, before the sampler is given the bindings.
            // ASSERT_TRUE can do this only because play returns void.
            ASSERT_TRUE(bindings.bind(static_cast<Action>(s.a), usages)) << c.name;
            sampler.setBindings(bindings);
            break;
        }
        // Checks where the engine's update left the pointer after the last frame; it runs no frame
        // of its own.
        case Step::PointerIs:
            EXPECT_EQ(rig.pointer.pointerX, s.a) << c.name << ", after frame " << frameNumber;
            EXPECT_EQ(rig.pointer.pointerY, s.b) << c.name << ", after frame " << frameNumber;
            break;
        case Step::Frame: {
            // A mismatch below is reported and the case plays on, so one wrong frame may bring
            // further failures after it.
            const FrameInput got = rig.runFrame();
            const std::string where = std::string(c.name) + ", frame " + std::to_string(frameNumber++);
            EXPECT_EQ(heldCodes(got.keys), heldCodes(s.keys)) << where;
            EXPECT_EQ(got.mouse.dx, s.mouse.dx) << where;
            EXPECT_EQ(got.mouse.dy, s.mouse.dy) << where;
            EXPECT_EQ(got.mouse.buttons, s.mouse.buttons) << where;
            break;
        }
        }
    }
}

constexpr uint16_t kUsageI = 12;
constexpr uint16_t kUsageK = 14;
constexpr int kFullTilt = 32767;
// With the usual dead zone of a quarter of the travel.
constexpr int kPastDeadZone = 8300;
// A quarter of 32767 is about 8192, so 8000 cannot start a walk and 8300 can. Three quarters of
// that is about 6144, so 8000 keeps a walk going and 6000 ends it.
constexpr int kInsideDeadZone = 8000;
constexpr int kBackInside = 6000;  // under three quarters of the dead zone

// Each frame, buttons or motion step states in full what its frame has to give, so whatever it
// leaves out is expected to be absent. State carries on from step to step, which makes the order
// and the empty frames matter: a closing frame({}) proves that something was let go.
const Case kCases[] = {
    // Keys.
    {"a tap between two frames is held for one frame",
     {frame({}), press(kUsageEscape), release(kUsageEscape), frame({kScanEscape}), frame({})}},
    {"a key held across frames is let go at the next frame",
     {press(kUsageW), frame({kScanW}), release(kUsageW), frame({})}},
    {"pressed again after a tap stays down",
     {press(kUsageB), release(kUsageB), press(kUsageB), frame({kScanB}), frame({kScanB})}},
    {"key repeat changes nothing", {press(kUsageW), press(kUsageW), frame({kScanW}), release(kUsageW), frame({})}},
    {"several keys at once", {press(kUsageA), press(kUsageD), frame({kScanA, kScanD})}},
    {"an extended key not bound to anything sets the entry of the key whose code it shares",
     {bind(Action::WalkForward, {kUsageW}), press(kUsageUp), frame({0x48})}},
    {"a key with no scan code of its own gives nothing", {press(kUsagePrintScreen), frame({})}},
    {"focus lost lets go of held and tapped keys",
     {press(kUsageA), frame({kScanA}), press(kUsageN), release(kUsageN), focusLost(), frame({}), frame({})}},
    {"a key pressed after the focus came back counts",
     {press(kUsageW), press(kUsageLeft), frame({kScanW, kScanQ}), focusLost(), press(kUsageD), frame({kScanD})}},
    {"closing the window holds Escape, and a focus loss cannot take it back",
     {press(kUsageW), endRequested(), focusLost(), frame({kScanEscape}), frame({kScanEscape})}},
    // Buttons.
    {"a click within one frame is down for one frame",
     {down(kLeftButtonBit), up(kLeftButtonBit), buttons(kLeftButtonBit), buttons(0), buttons(0)}},
    {"letting go and pressing again within a frame shows the gap",
     {down(kRightButtonBit), buttons(kRightButtonBit), up(kRightButtonBit), down(kRightButtonBit), buttons(0),
      buttons(kRightButtonBit)}},
    {"held buttons combine into the word",
     {down(kLeftButtonBit), down(kMiddleButtonBit), buttons(kLeftButtonBit | kMiddleButtonBit), up(kMiddleButtonBit),
      buttons(kLeftButtonBit)}},
    {"the click that takes the mouse never reaches the driver",
     {swallow(kLeftButtonBit), down(kLeftButtonBit), buttons(0), up(kLeftButtonBit), buttons(0), down(kLeftButtonBit),
      buttons(kLeftButtonBit)}},
    {"focus lost lets every button go and drops pending motion",
     {down(kLeftButtonBit), buttons(kLeftButtonBit), move(30, 0), focusLost(), frame({}, 0, 0, 0)}},
    // Motion.
    {"all motion of a frame is one motion",
     {move(3, -1), move(3, -1), move(3, -1), move(3, -1), move(3, -1), move(3, -1), move(3, -1), move(3, -1),
      move(3, -1), move(3, -1), motion(30, -10), motion(0, 0)}},
    {"motion past the driver's edge waits for the next frame",
     {move(-200, 150), motion(-160, 99), motion(-40, 51), motion(0, 0)}},
    {"at most one driver range waits",
     {move(-2000, 0), motion(-160, 0), motion(-160, 0), motion(-160, 0), motion(-160, 0), motion(-159, 0),
      motion(0, 0)}},
    {"half units add up to whole ones",
     {move(1, 0, kCanvas), motion(0, 0), move(1, 0, kCanvas), motion(1, 0), move(0, 48, kCanvas), motion(0, 10)}},
    // Rounding toward minus infinity: a step back and forth comes out even.
    {"a step back by less than a unit is a whole unit back, made good by the next",
     {move(-1, 0, kCanvas), motion(-1, 0), move(3, 0, kCanvas), motion(2, 0), move(-1, 0, kCanvas), move(1, 0, kCanvas),
      motion(0, 0)}},
    {"with no picture shown the hand moves nothing", {move(100, 100, PointerGeometry{}), motion(0, 0)}},
    {"ten steps of 4.8 units are 48, not 47",
     {move(0, 18, {1000, 750, 1000, 750, 1000, 750}), move(0, 18, {1000, 750, 1000, 750, 1000, 750}),
      move(0, 18, {1000, 750, 1000, 750, 1000, 750}), move(0, 18, {1000, 750, 1000, 750, 1000, 750}),
      move(0, 18, {1000, 750, 1000, 750, 1000, 750}), move(0, 18, {1000, 750, 1000, 750, 1000, 750}),
      move(0, 18, {1000, 750, 1000, 750, 1000, 750}), move(0, 18, {1000, 750, 1000, 750, 1000, 750}),
      move(0, 18, {1000, 750, 1000, 750, 1000, 750}), move(0, 18, {1000, 750, 1000, 750, 1000, 750}), motion(0, 48)}},
    {"a new shown size keeps the half unit gathered at the old one",
     {move(1, 0, kCanvas), move(1, 0, {640, 480, 640, 480, 640, 480}), motion(1, 0),
      move(3, 0, {1280, 480, 1280, 480, 1280, 480}), motion(2, 0)}},
    // Keys of the player's choice.
    {"the arrow keys walk and turn alongside W and Q",
     {press(kUsageUp), frame({kScanW}), press(kUsageLeft), frame({kScanW, kScanQ})}},
    {"of two keys on one action, letting go of one keeps it held",
     {press(kUsageW), press(kUsageUp), frame({kScanW}), release(kUsageUp), frame({kScanW}), release(kUsageW),
      frame({})}},
    {"a key bound elsewhere loses its own action; a key bound to nothing is itself",
     {bind(Action::WalkForward, {kUsageI}), press(kUsageW), frame({}), press(kUsageI), frame({kScanW}),
      press(kUsageK), frame({kScanW, 0x25})}},
    // Gamepads.
    {"the left stick walks once past the dead zone, and holds until well back inside",
     {axis(0, PadAxis::LeftY, -kInsideDeadZone), frame({}), axis(0, PadAxis::LeftY, -kPastDeadZone), frame({kScanW}),
      axis(0, PadAxis::LeftY, -kInsideDeadZone), frame({kScanW}), axis(0, PadAxis::LeftY, -kBackInside), frame({}),
      axis(0, PadAxis::LeftY, -kInsideDeadZone), frame({})}},
    {"the left stick steps and walks back, two ways at once",
     {axis(0, PadAxis::LeftX, kFullTilt), axis(0, PadAxis::LeftY, kFullTilt), frame({kScanS, kScanD}),
      axis(0, PadAxis::LeftX, -kFullTilt), frame({kScanS, kScanA})}},
    {"a resting stick holds nothing",
     {padDown(0, PadButton::South), padUp(0, PadButton::South), buttons(kLeftButtonBit), axis(0, PadAxis::LeftX, 3000),
      axis(0, PadAxis::LeftY, -2500), axis(0, PadAxis::RightX, 4000), frame({}), frame({})}},
    {"the shoulders and the pad's sides turn, its top and bottom walk",
     {padDown(0, PadButton::LeftShoulder), frame({kScanQ}), padUp(0, PadButton::LeftShoulder),
      padDown(0, PadButton::DpadRight), padDown(0, PadButton::DpadUp), frame({kScanE, kScanW}),
      padUp(0, PadButton::DpadRight), padUp(0, PadButton::DpadUp), padDown(0, PadButton::RightShoulder),
      padDown(0, PadButton::DpadDown), frame({kScanE, kScanS})}},
    {"south is the left button, east the right, and a quick press is down for one frame",
     {padDown(0, PadButton::South), buttons(kLeftButtonBit), padUp(0, PadButton::South), padDown(0, PadButton::East),
      buttons(kRightButtonBit), padUp(0, PadButton::East), buttons(0), padDown(0, PadButton::South),
      padUp(0, PadButton::South), buttons(kLeftButtonBit), buttons(0)}},
    {"a trigger pulled past half way holds the right button, until let back well below",
     {axis(0, PadAxis::RightTrigger, 16000), buttons(0), axis(0, PadAxis::RightTrigger, 20000), buttons(kRightButtonBit),
      axis(0, PadAxis::RightTrigger, 13000), buttons(kRightButtonBit), axis(0, PadAxis::RightTrigger, 12000),
      buttons(0)}},
    {"north switches relief off when it is on, and on when it is off",
     {padDown(0, PadButton::North), frame({kScanN}), frame({kScanN}), padUp(0, PadButton::North), frame({}),
      padDown(0, PadButton::North), padUp(0, PadButton::North), frame({kScanB}), frame({})}},
    {"Start ends the run when held a second",
     {padDown(0, PadButton::Start), frame({}), wait(900), frame({}), wait(84), frame({kScanEscape}),
      frame({kScanEscape})}},
    {"a bump on Start ends nothing",
     {padDown(0, PadButton::Start), frame({}), wait(400), padUp(0, PadButton::Start), frame({}), wait(2000),
      padDown(0, PadButton::Start), padUp(0, PadButton::Start), frame({}), wait(2000), frame({})}},
    {"the first pad to press a button is played with until it goes",
     {padDown(1, PadButton::South), buttons(kLeftButtonBit), padDown(0, PadButton::East),
      axis(0, PadAxis::LeftY, -kFullTilt), buttons(kLeftButtonBit), padGone(1), buttons(0),
      padDown(0, PadButton::East), buttons(kRightButtonBit)}},
    {"a pad that goes lets go of all it held",
     {padDown(0, PadButton::LeftShoulder), padDown(0, PadButton::South), frame({kScanQ}, 0, 0, kLeftButtonBit),
      padGone(0), frame({})}},
    {"focus lost lets go of the pad and the touch controls",
     {padDown(0, PadButton::LeftShoulder), stick(0, -kFullTilt), frame({kScanQ, kScanW}), focusLost(), frame({})}},
    // Touch.
    {"the touch stick walks and the touch buttons turn and switch relief",
     {stick(-kFullTilt, -kFullTilt), frame({kScanW, kScanA}), stick(0, 0), touchDown(PadButton::RightShoulder),
      frame({kScanE}), touchUp(PadButton::RightShoulder), touchDown(PadButton::North), frame({kScanN}),
      touchUp(PadButton::North), frame({})}},
    {"a tap brings the pointer there, then clicks",
     {tap(100, 50), motion(200, 50), pointerIs(100, 50), buttons(kLeftButtonBit), buttons(0), pointerIs(100, 50)}},
    {"a far tap takes more than one frame to reach",
     {tap(300, 190), motion(478, 99), pointerIs(239, 99), motion(122, 91), pointerIs(300, 190), buttons(kLeftButtonBit),
      buttons(0)}},
    {"a tap to the left moves by half units",
     {tap(200, 100), motion(400, 99), motion(0, 1), buttons(kLeftButtonBit), tap(30, 100), motion(-160, 0),
      pointerIs(120, 100), motion(-160, 0), motion(-20, 0), pointerIs(30, 100), buttons(kLeftButtonBit)}},
    {"two taps on one place are two clicks",
     {tap(10, 10), motion(20, 10), buttons(kLeftButtonBit), tap(10, 10), buttons(0), buttons(kLeftButtonBit),
      buttons(0)}},
    {"a tap's motion is all the pointer gets in its frames",
     {tap(10, 0), move(50, 0), motion(20, 0), buttons(kLeftButtonBit), move(5, 0), buttons(0), move(5, 0),
      motion(5, 0)}},
    {"two fingers dragged over the view turn it as the right button does",
     {tap(100, 80), motion(200, 80), buttons(kLeftButtonBit), buttons(0), turnStart(120, 90), turnMove(40, 0),
      buttons(kRightButtonBit), turnMove(64, 9), frame({}, 64, 9, kRightButtonBit), pointerIs(100, 80), turnEnd(),
      buttons(0)}},
    {"two fingers bring a pointer outside the view into it first",
     {tap(300, 190), motion(478, 99), motion(122, 91), buttons(kLeftButtonBit), buttons(0), turnStart(250, 100),
      motion(-156, -90), pointerIs(222, 100), frame({}, 0, 0, kRightButtonBit), turnMove(10, 0),
      frame({}, 10, 0, kRightButtonBit), turnEnd(), buttons(0)}},
};

class SamplerCases : public ::testing::TestWithParam<Case> {};

TEST_P(SamplerCases, GiveTheFramesTheEngineIsToSee) { play(GetParam()); }

// The test's name is built from the case's, since GoogleTest takes only letters, digits and
// underscores there: "a tap" becomes "a_tap".
INSTANTIATE_TEST_SUITE_P(InputSampler, SamplerCases, ::testing::ValuesIn(kCases), [](const auto& test) {
    std::string name;
    // The cast is needed because a plain char may be negative, and isalnum is undefined for such
    // values.
    for (const char* p = test.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// The driver's edge is measured from where it stands at the frame.
TEST(InputSampler, TheDriversEdgeIsWhereTheDriverStands) {
    // No rig here: the contexts are made up, so the driver's place can jump between two samples.
    InputSampler sampler;
    sampler.pointerMoved(600, 0, kOneToOne);
    // At 639 there is no room to the right, so all 600 units wait. From 39 the room is 639 - 39 =
    // 600, and they go out whole.
    EXPECT_EQ(sampler.sample(FrameContext{639, 100}).mouse.dx, 0);
    EXPECT_EQ(sampler.sample(FrameContext{39, 100}).mouse.dx, 600);
}

// Delivered, the frame's table becomes the keyboard layer's, through the
// bytes a keyboard would send, and the driver gets one motion.
TEST(InputSampler, DeliveryMakesTheKeyboardTableTheFrames) {
    KeyboardLayer keyboard;
    keyboard.installKeyboard();
    EmulatedMouseDriver mouse;
    mouse.reset();
    FrameInput frame;
    frame.keys[kScanW] = frame.keys[kScanQ] = 1;
    // The driver stands at 320, 100 after reset, so this motion has to end at 290, 107.
    frame.mouse = FrameMouse{-30, 7, kRightButtonBit};
    deliverFrame(frame, keyboard, mouse);
    EXPECT_EQ(keyboard.keyDown, frame.keys);
    EXPECT_EQ(mouse.read().x, 290);
    EXPECT_EQ(mouse.read().y, 107);
    EXPECT_EQ(mouse.read().buttons, kRightButtonBit);
    // W goes up, N goes down and Q stays held, so the second delivery has to send releases as well
    // as presses for the tables to match.
    frame.keys[kScanW] = 0;
    frame.keys[kScanN] = 1;
    deliverFrame(frame, keyboard, mouse);
    EXPECT_EQ(keyboard.keyDown, frame.keys);
}

}  // namespace
}  // namespace cellview

namespace cellview {
namespace {

// Driver units the right stick gives over `frames` frames of 16 ms.
FrameMouse stickMotion(int32_t x, int32_t y, int frames, PadSettings settings = {}) {
    // Works on the mapping alone, without sampler or driver, so no driver edge cuts the total.
    PadMapping pad;
    pad.axis(PadAxis::RightX, x);
    pad.axis(PadAxis::RightY, y);
    FrameMouse total;
    for (int i = 0; i < frames; ++i) {
        // The clock and the elapsed time advance together by 16 ms; the 62 frames used below are
        // 992 ms, close to a second.
        const PadFrame f = pad.sample(settings, static_cast<uint32_t>(16 * i), 16, true);
        total.dx += f.dx;
        total.dy += f.dy;
    }
    return total;
}

TEST(PadPointer, TheRightStickMovesThePointerFasterTheLongerItIsHeldAtItsEnd) {
    const FrameMouse second = stickMotion(kFullTilt, 0, 62);
    EXPECT_GT(second.dx, 480);       // more than the plain speed: it sped up
    EXPECT_LT(second.dx, 3 * 480);   // but never past three times it
    EXPECT_EQ(second.dy, 0);
    // The mirrored run has to match exactly, so fractions must be treated alike on both sides.
    const FrameMouse left = stickMotion(-kFullTilt, 0, 62);
    EXPECT_EQ(left.dx, -second.dx);  // left and right alike
    const FrameMouse down = stickMotion(0, kFullTilt, 62);
    EXPECT_EQ(down.dx, 0);
    EXPECT_EQ(down.dy, second.dx / 2);  // a pixel is one unit down, two across
}

TEST(PadPointer, ALittleTiltAimsFinely) {
    // Half way between the dead zone's edge and full tilt: 16383 + 4150 = 20533.
    const FrameMouse half = stickMotion(kFullTilt / 2 + kPastDeadZone / 2, 0, 62);
    const FrameMouse full = stickMotion(kFullTilt, 0, 62);
    EXPECT_GT(half.dx, 0);
    // Half of the live travel gives less than a third of the motion, so the speed rises faster
    // than the tilt.
    EXPECT_LT(half.dx * 3, full.dx);
}

TEST(PadPointer, DeadZoneAndSpeedAreSettings) {
    EXPECT_GT(stickMotion(16000, 0, 30).dx, 0);
    // The dead zone is in thousandths of the travel: 600 puts its edge near 19660, beyond the
    // 16000 that moved the pointer under the usual quarter.
    EXPECT_EQ(stickMotion(16000, 0, 30, PadSettings{600, 1000}).dx, 0);
    const int32_t usual = stickMotion(kFullTilt, 0, 30).dx;
    const int32_t twice = stickMotion(kFullTilt, 0, 30, PadSettings{250, 2000}).dx;
    // One unit of slack, because both totals are whole units.
    EXPECT_NEAR(twice, 2 * usual, 1);
    // A wider dead zone also holds a walking stick back.
    InputSampler sampler;
    sampler.setPadSettings(PadSettings{600, 1000});
    // The press makes pad 0 the one played with, so the 0 checked below comes from the dead zone
    // and not from a pad that is being ignored.
    sampler.padButton(0, PadButton::West, true);
    sampler.padAxis(0, PadAxis::LeftY, -16000);
    EXPECT_EQ(sampler.sample(FrameContext{}).keys[kScanW], 0);
}

}  // namespace
}  // namespace cellview
