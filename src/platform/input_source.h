// Where a frame's input comes from: the one interface every host's devices
// reach the engine through.
#pragma once

#include "platform/keyboard.h"

namespace cellview {

// Called by the frame loop once at the start of every frame, before anything
// reads a key: a window drains its events into the keyboard layer and the
// mouse driver, a script sets the frame's keys.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void sampleFrameInput(KeyboardLayer& keyboard) = 0;
};

}  // namespace cellview
