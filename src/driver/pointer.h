// The software pointer and the rules that move objects between the world,
// the pointer and the display panel. The frame loop runs each rule at its
// fixed point of the frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/floor_pass.h"
#include "render/icon_pass.h"
#include "world/objects.h"

namespace cellview {

class MouseLayer;
struct PlayerState;

struct PointerState {
    int16_t pointerX = 0;  // screen pixels, 0..319
    int16_t pointerY = 0;  // 0..199
    int16_t savedPointerX = 0;
    int16_t savedPointerY = 0;
    bool leftButton = false;
    bool rightButton = false;
    // The left button before the latest update; every rule that uses a press
    // sets it too, so that one press acts once.
    bool leftWasDown = false;
    int16_t heldObject = 0;
    // Reports of the drawing passes for the pointer position they drew with.
    int16_t pickedSpriteId = 0;  // -(k + 1) for object k's sprite, 0 none
    int16_t pickedIconId = 0;    // k + 1 for object k's panel icon, 0 none
    int16_t hoveredIconId = 0;   // pickedIconId right after the panel icons
    FloorPick floorPick{};

    bool press() const { return leftButton && !leftWasDown; }
};

bool holding(const PointerState& pointer, const ObjectTable& objects);

// Reads the mouse, moves the pointer by half the horizontal and all the
// vertical driver motion (the odd half unit stays in the driver), clamps it
// to the screen and takes the buttons; puts the mouse back near (160, 100).
void updatePointer(PointerState& pointer, MouseLayer& mouse);

// A press on the floor while carrying puts the object down at the floor point.
void applyDropRule(PointerState& pointer, ObjectTable& objects);
// A press outside the view while carrying parks the object on the panel.
void applyParkRule(PointerState& pointer, ObjectTable& objects);
// The right button freezes the pointer and, over the view, turns the view;
// returns the pointer image to draw.
IconBlit applyTurningAndChooseImage(PointerState& pointer, PlayerState& player, const ObjectTable& objects);
// A press on a panel icon, else on a sprite, takes that object up.
void applyPickRules(PointerState& pointer, ObjectTable& objects);

}  // namespace cellview
