// Bringing SDL up and down.
#include "host/desktop/sdl_host.h"

#include <cstdlib>
#include <string_view>

#include <SDL.h>

namespace cellview {

namespace {

// Drivers that make no visible window: a run on them could never be seen or
// ended. Used only when the user names one.
bool windowless(std::string_view driver) { return driver == "offscreen" || driver == "dummy" || driver == "evdev"; }

// The Wayland client library cannot connect without a runtime folder (or an
// absolute socket path) and complains on standard error when it tries.
bool waylandReachable() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    return (runtime && *runtime) || (socket && socket[0] == '/');
}

// The video drivers worth trying, in SDL's order, as SDL's comma list. An
// SDL_VIDEODRIVER set in the environment still takes precedence.
std::string windowingDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        if (windowless(driver) || (driver == "wayland" && !waylandReachable())) continue;
        if (!list.empty()) list += ',';
        list += driver;
    }
    return list;
}

}  // namespace

SdlHost::Library::~Library() {
    // Closing a connection that has gone would wait on it.
    if (!connection.lost()) SDL_Quit();
}

std::unique_ptr<SdlHost> SdlHost::open(const DisplaySettings& display, int mouseSensitivityPerMille,
                                       std::string& error) {
    const std::string drivers = windowingDrivers();
    if (drivers.empty() && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display to open a window on";
        return nullptr;
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
    // The click that brings the window back is the one that takes the mouse
    // again; SDL would drop it on some systems when it comes with the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        SDL_Quit();
        return nullptr;
    }
    // Without a controller subsystem (no device access) the viewer still runs
    // on the keyboard and the mouse.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    std::unique_ptr<SdlHost> host(new SdlHost());
    host->display_ = SdlDisplay::create(display, host->connection_, error);
    if (!host->display_) return nullptr;
    host->input_ = std::make_unique<SdlInput>(*host->display_, host->mouse_, mouseSensitivityPerMille);
    return host;
}

}  // namespace cellview
