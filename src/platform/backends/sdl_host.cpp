// Bringing SDL up and down.
#include "platform/backends/sdl_host.h"

#include <SDL.h>

namespace cellview {

// Starts SDL's video, then builds the display and the input that works on it, and shuts SDL down
// again.
SdlHost::Library::~Library() { SDL_Quit(); }

std::unique_ptr<SdlHost> SdlHost::open(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<SdlHost> host(new SdlHost());
    host->display_ = SdlDisplay::create(error);
    if (!host->display_) return nullptr;
    // The input keeps references to both, so they must outlive it.
    host->input_ = std::make_unique<SdlInput>(*host->display_, host->mouse_);
    return host;
}

}  // namespace cellview
