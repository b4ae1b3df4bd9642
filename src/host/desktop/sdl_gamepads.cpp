// Controller events to the sampler's pad buttons and axes.
#include "host/desktop/sdl_gamepads.h"

#include <optional>

#include <SDL.h>

#include "host/common/input_sampler.h"

namespace cellview {

namespace {

// SDL names the face buttons by the positions of one maker's pad: A south,
// B east, X west, Y north.
std::optional<PadButton> padButton(uint8_t button) {
    // Buttons without a counterpart here, such as paddles or a touchpad, give nullopt, and
    // handle() then passes nothing to the sampler.
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
    }
}

// Picks the axis alone; its value goes to the sampler unscaled.
std::optional<PadAxis> padAxis(uint8_t axis) {
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
    default: return std::nullopt;
    }
}

}  // namespace

// Closes the controllers still plugged in at the end. SDL's controller subsystem must still be up
// at this point.
SdlGamepads::~SdlGamepads() {
    for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
}

// The result says whose event it was, not whether it had an effect: a controller that fails to
// open or an unmapped button still returns true.
bool SdlGamepads::handle(const SDL_Event& event, InputSampler& sampler) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // The event names a device index; everything after it, an instance id.
        if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
            // The map is keyed by instance id because removal, button and axis events carry that
            // id, while device indices shift as pads come and go.
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            // A second open of the same pad raises SDL's count to 2; closing it once brings that
            // back to 1, matched by the single close on removal or in the destructor.
            if (open_.count(id)) SDL_GameControllerClose(controller);  // opened twice: SDL counts references
            else open_[id] = controller;
        }
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        // A pad that never opened has no entry to close. Erasing the entry keeps the destructor
        // from closing the same controller again.
        if (auto it = open_.find(event.cdevice.which); it != open_.end()) {
            SDL_GameControllerClose(it->second);
            open_.erase(it);
        }
        // The sampler is told even when no entry was found.
        sampler.padRemoved(event.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const auto button = padButton(event.cbutton.button))
            sampler.padButton(event.cbutton.which, *button, event.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        // SDL reports sticks from -32768 to 32767 and triggers from 0 to 32767, and the value is
        // passed on as it came.
        if (const auto axis = padAxis(event.caxis.axis)) sampler.padAxis(event.caxis.which, *axis, event.caxis.value);
        return true;
    default:
        return false;
    }
}

}  // namespace cellview
