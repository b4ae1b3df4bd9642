// The viewer's command line.
#pragma once

#include <cstdint>
#include <string>

#include "common/command_line.h"
#include "host/desktop/sdl_display.h"

namespace cellview {

struct ViewerOptions {
    std::string data = ".";
    uint32_t xmsKiB = 0;
    std::string record;
    std::string frames;
    std::string state;
    std::string world;
    DisplaySettings display;
    int mouseSensitivityPerMille = 0;
};

// Fills `options`; returns -1 to run, or the status to exit with at once
// (0 after --help, kUsageError after a one-line message on standard error).
int parseViewerOptions(int argc, char** argv, ViewerOptions& options);

}  // namespace cellview
