// The pointer update and the drop, park, turning and pick rules.
#include "driver/pointer.h"

#include <numbers>

#include "common/fixed_math.h"
#include "driver/player.h"
#include "platform/mouse.h"
#include "render/frame_buffers.h"
#include "render/hud_page.h"
#include "render/icon_pass.h"

namespace cellview {

namespace {

// The view window for turning, and the edge beyond which a press parks; the
// band between them does nothing, so a press near the view's edge is not
// taken as either.
constexpr int kTurnAreaWidth = 224;
constexpr int kTurnAreaHeight = 168;
constexpr int kParkBeyondX = 233;
constexpr int kParkBeyondY = 177;

// Where the mouse is put back after each reading (bar the odd half unit of
// x, which stays), so that its position is the motion since the last one.
constexpr int16_t kMouseRestX = 160;
constexpr int16_t kMouseRestY = 100;

// The carried object's icon and the turning arrows are centred on the
// pointer, and an object parks where its carried icon was; the hand's
// fingertip is two rows below its top.
constexpr int16_t kCentredImageOffset = 8;
constexpr int kHandTipRow = 2;

IconBlit pointerImage(const PagePicture& picture, int dstX, int dstY, uint8_t mode) {
    return hudIcon(picture, wrap16(dstX), wrap16(dstY), mode);
}

}  // namespace

bool holding(const PointerState& pointer, const ObjectTable& objects) {
    return objects[static_cast<size_t>(pointer.heldObject)].state == ObjectState::Held;
}

void updatePointer(PointerState& pointer, MouseLayer& mouse) {
    const MouseReading reading = mouse.readMouse();
    const int16_t moveX = divTrunc16(sub16(reading.x, kMouseRestX), 2);
    const int16_t moveY = sub16(reading.y, kMouseRestY);
    pointer.pointerX = add16(pointer.pointerX, moveX);
    pointer.pointerY = add16(pointer.pointerY, moveY);
    if (pointer.pointerX < 0) pointer.pointerX = 0;
    if (pointer.pointerY < 0) pointer.pointerY = 0;
    if (pointer.pointerX > kScreenWidth - 1) pointer.pointerX = kScreenWidth - 1;
    if (pointer.pointerY > kScreenHeight - 1) pointer.pointerY = kScreenHeight - 1;
    pointer.leftWasDown = pointer.leftButton;
    // The word is compared whole: with the middle bit set it is neither button.
    pointer.leftButton = reading.buttons == 1 || reading.buttons == 3;
    pointer.rightButton = reading.buttons == 2 || reading.buttons == 3;
    mouse.setMousePosition(sub16(reading.x, mul16(2, moveX)), sub16(reading.y, moveY));
}

void applyDropRule(PointerState& pointer, ObjectTable& objects) {
    if (pointer.floorPick.floorPickX != kNoFloorPick && holding(pointer, objects) && pointer.press()) {
        WorldObject& object = objects[static_cast<size_t>(pointer.heldObject)];
        object.x = pointer.floorPick.floorPickX;
        object.y = pointer.floorPick.floorPickY;
        object.state = ObjectState::InWorld;
        pointer.leftWasDown = true;
    }
}

void applyParkRule(PointerState& pointer, ObjectTable& objects) {
    if ((pointer.pointerX > kParkBeyondX || pointer.pointerY > kParkBeyondY) && pointer.press() &&
        holding(pointer, objects)) {
        WorldObject& object = objects[static_cast<size_t>(pointer.heldObject)];
        object.state = ObjectState::OnPanel;
        object.x = sub16(pointer.pointerX, kCentredImageOffset);
        object.y = sub16(pointer.pointerY, kCentredImageOffset);
        pointer.leftWasDown = true;
    }
}

IconBlit applyTurningAndChooseImage(PointerState& pointer, PlayerState& player, const ObjectTable& objects) {
    if (pointer.rightButton) {
        if (pointer.savedPointerX < kTurnAreaWidth && pointer.savedPointerY < kTurnAreaHeight) {
            // Vertical motion is dropped; moving right turns right.
            const double turn = static_cast<double>(pointer.pointerX - pointer.savedPointerX) / 100.0;
            player.viewAngle = player.viewAngle - turn;
            player.compassTarget = player.compassTarget - turn;
            if (player.viewAngle < 0) player.viewAngle += 2 * std::numbers::pi;
        }
        pointer.pointerX = pointer.savedPointerX;
        pointer.pointerY = pointer.savedPointerY;
    }
    const int x = pointer.pointerX;
    const int y = pointer.pointerY;
    if (holding(pointer, objects)) return pointerImage(kObjectIcon, x - kCentredImageOffset, y - kCentredImageOffset, Blend);
    if (pointer.rightButton) return pointerImage(kTurnPointer, x - kCentredImageOffset, y - kCentredImageOffset, Blend);
    if (pointer.pickedSpriteId != 0 || pointer.hoveredIconId != 0) return pointerImage(kHandPointer, x, y - kHandTipRow, Opaque);
    return pointerImage(kArrowPointer, x, y, Opaque);
}

void applyPickRules(PointerState& pointer, ObjectTable& objects) {
    if (pointer.hoveredIconId > 0 && pointer.press() && !holding(pointer, objects)) {
        const int k = pointer.hoveredIconId - 1;
        objects[static_cast<size_t>(k)].state = ObjectState::Held;
        pointer.leftWasDown = true;
        pointer.heldObject = static_cast<int16_t>(k);
    }
    if (pointer.pickedSpriteId < 0 && pointer.press() && !holding(pointer, objects)) {
        const int k = -pointer.pickedSpriteId - 1;
        objects[static_cast<size_t>(k)].state = ObjectState::Held;
        pointer.heldObject = static_cast<int16_t>(k);
        pointer.leftWasDown = true;
    }
}

}  // namespace cellview
