// Everything the desktop viewer takes from SDL, brought up together and
// taken down in reverse order: the library, the window, the input and the
// mouse driver it feeds.
#pragma once

#include <memory>
#include <string>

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

private:
    struct Library {
        ~Library();
    };
    SdlHost() = default;

    Library library_;  // first in, last out
    EmulatedMouseDriver mouse_;
    std::unique_ptr<SdlDisplay> display_;
    std::unique_ptr<SdlInput> input_;
};

}  // namespace cellview
