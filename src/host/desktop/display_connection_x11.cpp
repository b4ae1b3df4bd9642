// Watching the X11 connection under SDL's window.
#include "host/desktop/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace cellview {

namespace {

// Xlib's own message would come before ours, in two lines and in its words.
int saySomethingElse(Display*) { return 0; }

// Called inside the Xlib call that found the connection gone. Returning,
// instead of ending the process as Xlib otherwise does, leaves every later
// call on that connection failing at once.
void connectionLost(Display*, void* connection) { static_cast<DisplayConnection*>(connection)->markLost(); }

}  // namespace

void DisplayConnection::watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSetIOErrorHandler(saySomethingElse);
    XSetIOErrorExitHandler(info.info.x11.display, connectionLost, this);
}

}  // namespace cellview
