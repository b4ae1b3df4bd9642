// Carrying an object through the whole engine: taken up from the world,
// parked on the panel, taken back and put down on the floor, frame by frame.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace cellview {
namespace {

const std::filesystem::path kCarry = std::filesystem::path(CELLVIEW_TEST_SOURCE_DIR) / "regression" / "carry.txt";

// The frame numbers of the recorded session (see the script's comments).
constexpr int kChestInView = 397;
constexpr int kPressOnChest = 399;
constexpr int kPressOnPanel = 402;
constexpr int kPressOnIcon = 405;
constexpr int kPressOnFloor = 409;

class Carry : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.engine().start());
        run.keepFrames = true;
    }
    void runTo(int frame) {
        while (frames < frame + 1) {
            run.engine().runFrame();
            ++frames;
        }
    }
    const WorldObject& chest() { return run.engine().state().objects[22]; }
    const PointerState& pointer() { return run.engine().state().pointer; }

    testing::HeadlessRun run{testing::readTextFile(kCarry)};
    int frames = 0;
};

TEST_F(Carry, TakeParkTakeBackAndPutDown) {
    runTo(kChestInView);
    EXPECT_EQ(chest().state, ObjectState::InWorld);
    runTo(kPressOnChest);  // the press is seen by the pick rules of the same frame
    EXPECT_EQ(pointer().pickedSpriteId, -23);  // drawn under the pointer
    EXPECT_EQ(chest().state, ObjectState::Held);
    EXPECT_EQ(pointer().heldObject, 22);
    runTo(kPressOnChest + 1);
    EXPECT_EQ(pointer().pickedSpriteId, 0);  // no longer listed as a sprite
    EXPECT_EQ(chest().state, ObjectState::Held);  // holding the button does not drop it

    runTo(kPressOnPanel);
    EXPECT_EQ(chest().state, ObjectState::Held);  // parking waits for the next frame
    runTo(kPressOnPanel + 1);
    EXPECT_EQ(chest().state, ObjectState::OnPanel);
    EXPECT_EQ(chest().x, pointer().pointerX - 8);
    EXPECT_EQ(chest().y, pointer().pointerY - 8);
    // Its icon is drawn where the carried image was.
    const VideoMemory& panel = run.frames.back();
    EXPECT_NE(panel[static_cast<size_t>(100 * 320 + 262 + 5)], run.engine().render().background.at(262 + 5, 100));

    runTo(kPressOnIcon);
    EXPECT_EQ(chest().state, ObjectState::Held);  // taken back from the panel

    runTo(kPressOnFloor);
    EXPECT_EQ(chest().state, ObjectState::Held);
    runTo(kPressOnFloor + 1);  // put down one frame later, where the floor was picked
    EXPECT_EQ(chest().state, ObjectState::InWorld);
    EXPECT_EQ(chest().x, pointer().floorPick.floorPickX);
    EXPECT_EQ(chest().y, pointer().floorPick.floorPickY);
}

TEST_F(Carry, CarriedImageFollowsThePointer) {
    runTo(kPressOnChest + 2);  // held, pointer moved to (270, 100)
    const VideoMemory& frame = run.frames.back();
    const ScreenBuffer& panel = run.engine().render().background;
    int changed = 0;
    for (int y = 92; y < 108; ++y)
        for (int x = 262; x < 278; ++x) changed += frame[static_cast<size_t>(y * 320 + x)] != panel.at(x, y);
    EXPECT_GT(changed, 40);
}

TEST_F(Carry, APressInTheBandBesideTheViewDoesNothing) {
    runTo(kPressOnChest + 1);
    // Move the pointer from (115, 160) to (228, 100) and press there.
    EngineState& s = run.engine().state();
    s.pointer.pointerX = 228;
    s.pointer.pointerY = 100;
    s.pointer.leftButton = true;
    s.pointer.leftWasDown = false;
    run.engine().runFrame();
    EXPECT_EQ(chest().state, ObjectState::Held);
}

}  // namespace
}  // namespace cellview
