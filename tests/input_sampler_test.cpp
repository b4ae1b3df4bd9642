// Device events in, one frame's keys, mouse motion and buttons out: every
// host's input goes through this table of cases.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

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

constexpr uint16_t kUsageUp = 82;
constexpr uint16_t kUsageLeft = 80;
constexpr uint16_t kUsagePrintScreen = 70;

struct Step {
    enum Kind { Press, Release, Move, Down, Up, Swallow, FocusLost, End, Frame } kind = Frame;
    int32_t a = 0;
    int32_t b = 0;
    PointerGeometry shown{};
    // For Frame: what the engine is to get.
    std::vector<int> keys;
    FrameMouse mouse{};
};

Step event(Step::Kind kind, int32_t a = 0, int32_t b = 0, PointerGeometry shown = {}) {
    Step s{};
    s.kind = kind;
    s.a = a;
    s.b = b;
    s.shown = shown;
    return s;
}
Step press(uint16_t usage) { return event(Step::Press, usage); }
Step release(uint16_t usage) { return event(Step::Release, usage); }
Step move(int32_t dx, int32_t dy, PointerGeometry shown = kOneToOne) { return event(Step::Move, dx, dy, shown); }
Step down(uint16_t bit) { return event(Step::Down, bit); }
Step up(uint16_t bit) { return event(Step::Up, bit); }
Step swallow(uint16_t bit) { return event(Step::Swallow, bit); }
Step focusLost() { return event(Step::FocusLost); }
Step endRequested() { return event(Step::End); }
// A frame with the driver at (160, 100), where the pointer update leaves it.
Step frame(std::vector<int> keys, int32_t dx = 0, int32_t dy = 0, uint16_t buttons = 0) {
    Step s = event(Step::Frame);
    s.keys = std::move(keys);
    s.mouse = FrameMouse{dx, dy, buttons};
    return s;
}
Step buttons(uint16_t word) { return frame({}, 0, 0, word); }
Step motion(int32_t dx, int32_t dy) { return frame({}, dx, dy, 0); }

struct Case {
    const char* name;
    std::vector<Step> steps;
};

std::string heldCodes(const KeyTable& keys) {
    std::string text;
    for (size_t code = 0; code < keys.size(); ++code)
        if (keys[code]) text += (text.empty() ? "" : ",") + std::to_string(code);
    return text;
}

std::string heldCodes(const std::vector<int>& codes) {
    KeyTable keys{};
    for (int code : codes) keys[static_cast<size_t>(code)] = 1;
    return heldCodes(keys);
}

void play(const Case& c) {
    InputSampler sampler;
    int frameNumber = 0;
    for (const Step& s : c.steps) {
        switch (s.kind) {
        case Step::Press: sampler.keyPressed(static_cast<uint16_t>(s.a)); break;
        case Step::Release: sampler.keyReleased(static_cast<uint16_t>(s.a)); break;
        case Step::Move: sampler.pointerMoved(s.a, s.b, s.shown); break;
        case Step::Down: sampler.buttonPressed(static_cast<uint16_t>(s.a)); break;
        case Step::Up: sampler.buttonReleased(static_cast<uint16_t>(s.a)); break;
        case Step::Swallow: sampler.swallowUntilReleased(static_cast<uint16_t>(s.a)); break;
        case Step::FocusLost: sampler.focusLost(); break;
        case Step::End: sampler.endRequested(); break;
        case Step::Frame: {
            const FrameInput got = sampler.sample(FrameContext{160, 100});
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
    {"an extended key sets the entry of the key whose code it shares", {press(kUsageUp), frame({0x48})}},
    {"a key with no scan code of its own gives nothing", {press(kUsagePrintScreen), frame({})}},
    {"focus lost lets go of held and tapped keys",
     {press(kUsageA), frame({kScanA}), press(kUsageN), release(kUsageN), focusLost(), frame({}), frame({})}},
    {"a key pressed after the focus came back counts",
     {press(kUsageW), press(kUsageLeft), frame({kScanW, 0x4B}), focusLost(), press(kUsageD), frame({kScanD})}},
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
};

class SamplerCases : public ::testing::TestWithParam<Case> {};

TEST_P(SamplerCases, GiveTheFramesTheEngineIsToSee) { play(GetParam()); }

INSTANTIATE_TEST_SUITE_P(InputSampler, SamplerCases, ::testing::ValuesIn(kCases), [](const auto& test) {
    std::string name;
    for (const char* p = test.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// The driver's edge is measured from where it stands at the frame.
TEST(InputSampler, TheDriversEdgeIsWhereTheDriverStands) {
    InputSampler sampler;
    sampler.pointerMoved(600, 0, kOneToOne);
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
    frame.mouse = FrameMouse{-30, 7, kRightButtonBit};
    deliverFrame(frame, keyboard, mouse);
    EXPECT_EQ(keyboard.keyDown, frame.keys);
    EXPECT_EQ(mouse.read().x, 290);
    EXPECT_EQ(mouse.read().y, 107);
    EXPECT_EQ(mouse.read().buttons, kRightButtonBit);
    frame.keys[kScanW] = 0;
    frame.keys[kScanN] = 1;
    deliverFrame(frame, keyboard, mouse);
    EXPECT_EQ(keyboard.keyDown, frame.keys);
}

}  // namespace
}  // namespace cellview
