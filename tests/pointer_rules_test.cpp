// The pointer update and the rules that move objects between world, pointer
// and panel, on hand-made states.
#include <gtest/gtest.h>

#include <numbers>

#include "driver/player.h"
#include "driver/pointer.h"
#include "platform/mouse.h"

namespace cellview {
namespace {

// Puts a pointer, a player and an object table into chosen states and checks the rules on them one
// by one. updatePointer turns mouse motion and buttons into pointer state; the pick, drop and park
// rules then move objects between world, hand and panel, and the last step turns the view and
// chooses the pointer image. Mouse motion is measured from 160, 100, where the rig leaves the
// driver. Tests about fresh presses go through update frame by frame, while others set the pointer
// fields directly.
struct Rig {
    EmulatedMouseDriver driver;
    MouseLayer mouse{driver};
    PointerState pointer;
    PlayerState player;
    ObjectTable objects{};
    Rig() {
        driver.reset();
        driver.setPosition(160, 100);
        for (WorldObject& o : objects) o.state = ObjectState::InWorld;
    }
    // The mouse position is absolute: 163 means 3 units right of the centre. The old pointer
    // position is saved before updatePointer moves it, so it is still known when a later rule has
    // to hold the pointer still.
    void update(int mouseX, int mouseY, uint16_t buttons) {
        driver.setPosition(static_cast<int16_t>(mouseX), static_cast<int16_t>(mouseY));
        driver.setButtons(buttons);
        pointer.savedPointerX = pointer.pointerX;
        pointer.savedPointerY = pointer.pointerY;
        updatePointer(pointer, mouse);
    }
};

TEST(UpdatePointer, HalvesHorizontalMotionAndKeepsTheRemainder) {
    // 163 is 3 units right: one pixel, with one unit left over, so the driver is put back to 161
    // and not 160. Halving goes towards zero, so 157 gives -1 and 159. Slow motion therefore adds
    // up over frames instead of being lost. Vertical motion is taken whole: 107 moves 7 and y
    // returns to 100.
    const struct {
        int mouseX, moveX, backX;
    } cases[] = {{163, 1, 161}, {157, -1, 159}, {161, 0, 161}, {159, 0, 159}, {170, 5, 160}};
    for (const auto& c : cases) {
        Rig rig;
        rig.pointer.pointerX = 100;
        rig.update(c.mouseX, 107, 0);
        EXPECT_EQ(rig.pointer.pointerX, 100 + c.moveX) << c.mouseX;
        EXPECT_EQ(rig.pointer.pointerY, 7);
        EXPECT_EQ(rig.driver.read().x, c.backX) << c.mouseX;
        EXPECT_EQ(rig.driver.read().y, 100);
    }
}

TEST(UpdatePointer, ClampsToTheScreen) {
    Rig rig;
    rig.update(0, 0, 0);  // -80, -100
    EXPECT_EQ(rig.pointer.pointerX, 0);
    EXPECT_EQ(rig.pointer.pointerY, 0);
    rig.pointer.pointerX = 300;
    rig.pointer.pointerY = 190;
    // 479 units right are 239 pixels, and 300 + 239 is held to 319; 190 + 99 is held to 199.
    rig.update(639, 199, 0);
    EXPECT_EQ(rig.pointer.pointerX, 319);
    EXPECT_EQ(rig.pointer.pointerY, 199);
}

TEST(UpdatePointer, ButtonWordIsComparedWhole) {
    // Only the words 1, 2 and 3 count as buttons. 5, 7 and 9 contain the left bit but press
    // nothing, so testing single bits would break these rows.
    const struct {
        uint16_t word;
        bool left, right;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true},
                 {4, false, false}, {5, false, false}, {7, false, false}, {9, false, false}};
    for (const auto& c : cases) {
        Rig rig;
        rig.update(160, 100, c.word);
        EXPECT_EQ(rig.pointer.leftButton, c.left) << c.word;
        EXPECT_EQ(rig.pointer.rightButton, c.right) << c.word;
    }
}

TEST(UpdatePointer, ThePreviousLeftButtonBecomesLeftWasDown) {
    Rig rig;
    rig.update(160, 100, 1);
    EXPECT_TRUE(rig.pointer.press());
    // The button is still down, but press holds only in the frame in which it went down.
    rig.update(160, 100, 1);
    EXPECT_FALSE(rig.pointer.press());
    EXPECT_TRUE(rig.pointer.leftWasDown);
}

TEST(PointerRules, PickThenDropNeedsANewPress) {
    Rig rig;
    rig.update(160, 100, 1);
    // Object n has the sprite id -(n + 1), so -6 is object 5.
    rig.pointer.pickedSpriteId = -6;
    applyPickRules(rig.pointer, rig.objects);
    EXPECT_EQ(rig.pointer.heldObject, 5);
    EXPECT_EQ(rig.objects[5].state, ObjectState::Held);
    // Still the same press next frame: the floor point does not take it.
    rig.update(160, 100, 1);
    rig.pointer.floorPick = FloorPick{700, 900};
    applyDropRule(rig.pointer, rig.objects);
    EXPECT_EQ(rig.objects[5].state, ObjectState::Held);
    // A frame with the button up has to come between, or the next update would not count as a
    // press.
    rig.update(160, 100, 0);
    rig.update(160, 100, 1);
    applyDropRule(rig.pointer, rig.objects);
    EXPECT_EQ(rig.objects[5].state, ObjectState::InWorld);
    EXPECT_EQ(rig.objects[5].x, 700);
    EXPECT_EQ(rig.objects[5].y, 900);
    // The button was up the frame before, so it is the drop that sets this flag, which ends the
    // press for the rules that follow.
    EXPECT_TRUE(rig.pointer.leftWasDown);
    // The drop used the press: nothing is taken up again in the same frame.
    rig.pointer.pickedSpriteId = -6;
    applyPickRules(rig.pointer, rig.objects);
    EXPECT_EQ(rig.objects[5].state, ObjectState::InWorld);
}

TEST(PointerRules, ParkOnlyOutsideTheViewAndTheBand) {
    // The rows pin both edges: at y 100 an x of 233 keeps the object in hand and 234 parks it, and
    // at x 100 a y of 177 keeps it and 178 parks it. Passing one edge is enough.
    const struct {
        int x, y;
        bool parks;
    } cases[] = {{228, 100, false}, {233, 100, false}, {234, 100, true}, {100, 177, false},
                 {100, 178, true},  {230, 175, false}, {300, 10, true}};
    for (const auto& c : cases) {
        Rig rig;
        rig.objects[3].state = ObjectState::Held;
        rig.pointer.heldObject = 3;
        rig.pointer.pointerX = static_cast<int16_t>(c.x);
        rig.pointer.pointerY = static_cast<int16_t>(c.y);
        rig.pointer.leftButton = true;
        applyParkRule(rig.pointer, rig.objects);
        EXPECT_EQ(rig.objects[3].state == ObjectState::OnPanel, c.parks) << c.x << "," << c.y;
        if (c.parks) {
            // The stored point lies 8 pixels left of and above the pointer: 234, 100 is kept as
            // 226, 92.
            EXPECT_EQ(rig.objects[3].x, c.x - 8);
            EXPECT_EQ(rig.objects[3].y, c.y - 8);
        }
    }
}

TEST(PointerRules, PanelPickComesBeforeTheWorldPick) {
    Rig rig;
    rig.objects[7].state = ObjectState::OnPanel;
    rig.pointer.leftButton = true;
    // Icon ids count up from 1, so 8 is object 7. The same press also offers object 1 through
    // sprite -2, which must stay in the world.
    rig.pointer.hoveredIconId = 8;
    rig.pointer.pickedSpriteId = -2;
    applyPickRules(rig.pointer, rig.objects);
    EXPECT_EQ(rig.pointer.heldObject, 7);
    EXPECT_EQ(rig.objects[7].state, ObjectState::Held);
    EXPECT_EQ(rig.objects[1].state, ObjectState::InWorld);
}

TEST(PointerRules, RightButtonTurnsOverTheViewAndFreezesThePointer) {
    Rig rig;
    rig.pointer.pointerX = 100;
    rig.pointer.pointerY = 80;
    rig.player.viewAngle = 1.0;
    rig.player.compassTarget = 1.0 + std::numbers::pi;
    rig.update(180, 104, 2);  // 20 units right: 10 pixels
    const IconBlit image = applyTurningAndChooseImage(rig.pointer, rig.player, rig.objects);
    // Each pixel turns the view by 0.01, and motion to the right lowers the angle. The compass
    // target moves by the same 0.1, which keeps the half turn between the two.
    EXPECT_DOUBLE_EQ(rig.player.viewAngle, 1.0 - 0.1);
    EXPECT_DOUBLE_EQ(rig.player.compassTarget, 1.0 + std::numbers::pi - 0.1);
    // update had moved the pointer to 110, 84; turning puts it back where it was.
    EXPECT_EQ(rig.pointer.pointerX, 100);
    EXPECT_EQ(rig.pointer.pointerY, 80);
    EXPECT_EQ(image.srcX, 64);
    EXPECT_EQ(image.srcY, 32);
    EXPECT_EQ(image.dstX, 92);
    EXPECT_EQ(image.mode, Blend);

    // Outside the view the pointer freezes but the view does not turn.
    Rig outside;
    outside.pointer.pointerX = 250;
    outside.pointer.pointerY = 80;
    outside.update(180, 100, 2);
    applyTurningAndChooseImage(outside.pointer, outside.player, outside.objects);
    EXPECT_EQ(outside.player.viewAngle, 0.0);
    EXPECT_EQ(outside.pointer.pointerX, 250);
}

TEST(PointerRules, TurningBelowZeroWraps) {
    Rig rig;
    rig.pointer.pointerX = 100;
    rig.update(162, 100, 2);  // one pixel right: -0.01
    applyTurningAndChooseImage(rig.pointer, rig.player, rig.objects);
    // The view starts at 0, so -0.01 gets a full turn added to stay in range.
    EXPECT_DOUBLE_EQ(rig.player.viewAngle, -0.01 + 2 * std::numbers::pi);
}

TEST(PointerRules, PointerImages) {
    Rig rig;
    rig.pointer.pointerX = 50;
    rig.pointer.pointerY = 60;
    IconBlit image = applyTurningAndChooseImage(rig.pointer, rig.player, rig.objects);
    EXPECT_EQ(std::make_tuple(image.srcX, image.srcY, image.dstX, image.dstY, image.mode),
              std::make_tuple(int16_t{64}, int16_t{0}, int16_t{50}, int16_t{60}, uint8_t{Opaque}));
    rig.pointer.hoveredIconId = 3;
    image = applyTurningAndChooseImage(rig.pointer, rig.player, rig.objects);
    EXPECT_EQ(std::make_tuple(image.srcX, image.srcY, image.dstX, image.dstY, image.mode),
              std::make_tuple(int16_t{64}, int16_t{16}, int16_t{50}, int16_t{58}, uint8_t{Opaque}));
    // The hovered icon is still set, so this also shows that a held object's image wins over it.
    // That image is drawn 8 pixels left of and above the pointer: 50, 60 gives 42, 52.
    rig.objects[0].state = ObjectState::Held;
    image = applyTurningAndChooseImage(rig.pointer, rig.player, rig.objects);
    EXPECT_EQ(std::make_tuple(image.srcX, image.srcY, image.dstX, image.dstY, image.mode),
              std::make_tuple(int16_t{0}, int16_t{80}, int16_t{42}, int16_t{52}, uint8_t{Blend}));
    EXPECT_EQ(image.pickId, 0);
}

}  // namespace
}  // namespace cellview
