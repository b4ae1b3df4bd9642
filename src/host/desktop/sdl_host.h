// Everything the desktop viewer takes from SDL, brought up together and
// taken down in reverse order: the library, the window, the input and the
// mouse driver it feeds.
#pragma once

#include <memory>
#include <string>

#include "host/desktop/display_connection.h"
#include "host/desktop/sdl_display.h"
#include "host/desktop/sdl_input.h"
#include "platform/mouse.h"

namespace cellview {

class SdlHost {
public:
    // Null with `error` set (one line, no line end) when there is no display
    // to open a window on.
    static std::unique_ptr<SdlHost> open(const DisplaySettings& display, int mouseSensitivityPerMille,
                                         std::string& error);

    SdlDisplay& display() { return *display_; }
    SdlInput& input() { return *input_; }
    EmulatedMouseDriver& mouse() { return mouse_; }
    // The display went away mid-run; the session ended as if closed.
    bool displayLost() const { return connection_.lost(); }

private:
    struct Library {
        const DisplayConnection& connection;
        ~Library();
    };
    SdlHost() = default;

    // The window system may report to it until the library is down.
    DisplayConnection connection_;
    Library library_{connection_};  // in before everything that uses it, out after
    EmulatedMouseDriver mouse_;
    std::unique_ptr<SdlDisplay> display_;
    std::unique_ptr<SdlInput> input_;
};

}  // namespace cellview
