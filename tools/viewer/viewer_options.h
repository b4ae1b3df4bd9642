// The viewer's command line.
#pragma once

#include <cstdint>
#include <string>

#include "common/exit_statuses.h"
#include "host/desktop/sdl_display.h"
#include "viewer_settings.h"

namespace cellview {

struct ViewerOptions {
    std::string data = ".";
    uint32_t xmsKiB = 0;
    std::string record;
    std::string frames;
    std::string state;
    std::string world;
    std::string play;
    std::string loadState;
    DisplaySettings display;
    int mouseSensitivityPerMille = 0;
    PadSettings pad;
    KeyBindings keys = KeyBindings::defaults();
    // The settings file the window's changes go to (empty: none), and its
    // text as read (or the default text when there is no file yet).
    std::string settingsPath;
    SettingsText settingsText;
};

// Fills `options` from the settings file, then the command line over it;
// returns -1 to run, or the status to exit with at once (0 after --help,
// kUsageError after a one-line message on standard error). A settings file
// that cannot be used is one line on standard error, and the run goes on
// without it.
int parseViewerOptions(int argc, char** argv, ViewerOptions& options);

}  // namespace cellview
