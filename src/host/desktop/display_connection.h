// Whether the connection to the display the window is on still stands. When
// the window system goes away mid-run (the X server ends), its client library
// would end the process on the spot and the session's recording and state
// would be lost; told to report it instead, it lets the session end as if
// the window had been closed, with its outputs written. Once the connection
// is gone nothing may call into the window system again: its calls would
// wait forever on a server that cannot answer.
#pragma once

struct SDL_Window;

namespace cellview {

class DisplayConnection {
public:
    DisplayConnection() = default;
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // Watches the connection `window` is shown over, where the window system
    // can tell (X11); elsewhere nothing changes. The object must outlive
    // every call into the window system.
    void watch(SDL_Window* window);
    bool lost() const { return lost_; }

    // For the window system's client library: the connection has gone.
    void markLost() { lost_ = true; }

private:
    bool lost_ = false;
};

}  // namespace cellview
