// What the settings file sets: every viewer option that is a preference
// (scaling, aspect, fullscreen, window size and place, mouse sensitivity,
// vsync, the gamepad's dead zone and pointer speed, the keys of each action),
// read from the file's entries and written back as the window changes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/common/key_bindings.h"
#include "host/common/pad_mapping.h"
#include "host/desktop/sdl_display.h"
#include "settings_file.h"

namespace cellview {

struct ViewerSettings {
    DisplaySettings display;
    int mouseSensitivityPerMille = 1000;
    PadSettings pad;
    KeyBindings keys = KeyBindings::defaults();
};

// $XDG_CONFIG_HOME/cellview/cellview.conf, or ~/.config/cellview/cellview.conf;
// empty when neither variable is set.
std::filesystem::path defaultSettingsPath();

// Applies the entries in order over `settings`; the first bad one is the
// error, as "line N: what", and leaves `settings` as it was.
std::optional<std::string> applySettings(const std::vector<SettingsEntry>& entries, ViewerSettings& settings);

// A commented file with every setting at its default, written when there is
// no file yet.
std::string defaultSettingsText();

// Puts the window's place into the text.
void storeWindowPlace(const WindowPlace& place, SettingsText& text);

}  // namespace cellview
