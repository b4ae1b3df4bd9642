// SDL's game controllers, plugged in and out while the viewer runs, as pads
// of the input sampler (named by SDL's instance ids).
#pragma once

#include <map>

union SDL_Event;
struct _SDL_GameController;

namespace cellview {

class InputSampler;

class SdlGamepads {
public:
    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // True when the event was a controller's.
    bool handle(const SDL_Event& event, InputSampler& sampler);

private:
    std::map<int, _SDL_GameController*> open_;
};

}  // namespace cellview
