// Keeps the window's size, place and fullscreen in the settings file as the
// user changes them: saved once the window has held still for a moment (a
// drag of its edge makes many sizes) and when the run ends. A file that
// cannot be saved is said once, and the run goes on.
#pragma once

#include <cstdint>
#include <string>

#include "host/desktop/sdl_display.h"
#include "settings_file.h"

namespace cellview {

class SettingsKeeper {
public:
    static constexpr uint32_t kSettleMs = 500;

    // `path` empty: nothing is ever saved.
    SettingsKeeper(std::string path, SettingsText text) : path_(std::move(path)), text_(std::move(text)) {}

    // After every frame, with the window as it is and a steady clock.
    void frameShown(const WindowPlace& place, uint32_t nowMs);
    // At the end of the run.
    void finish();

private:
    void save();

    std::string path_;
    SettingsText text_;
    bool seen_ = false;  // the first place is where the window opened: no change yet
    WindowPlace saved_{};
    WindowPlace latest_{};
    bool pending_ = false;
    uint32_t changedAtMs_ = 0;
    bool failed_ = false;
};

}  // namespace cellview
