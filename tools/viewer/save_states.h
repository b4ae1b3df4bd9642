// F5 and F9 in the viewer: F5 saves the engine's state to the next free
// cellview-state-NNNN.cvstate in the current folder, F9 loads the newest
// one there. Both act between two frames, where a snapshot belongs. While
// a session is being recorded a load is refused: the recording could not
// replay across it (a session recorded from a state starts with
// --load-state instead, and its recording names that state).
#pragma once

#include <filesystem>

#include "driver/engine.h"
#include "host/common/screenshot_names.h"

namespace cellview {

class SaveStates {
public:
    SaveStates(std::filesystem::path folder, bool recording);

    // A key pressed in play: F5 and F9 are noted for the next gap between frames.
    void keyPressed(uint16_t usage);
    // Does what was asked since the last call; each outcome is one line on
    // standard error.
    void actOn(Engine& engine);

    void save(Engine& engine);
    // True when a state was loaded.
    bool load(Engine& engine);
    // False, after saying why, while loading is refused.
    bool mayLoad() const;

private:
    std::filesystem::path folder_;
    ScreenshotNamer namer_;
    bool recording_;
    bool saveAsked_ = false;
    bool loadAsked_ = false;
};

}  // namespace cellview
