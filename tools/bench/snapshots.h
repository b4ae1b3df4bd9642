// A scene's last frame written as a picture, where the build has a PNG
// writer (the browser build has none).
#pragma once

#include <filesystem>
#include <string>

#include "scene.h"

namespace cellview::bench {

// Writes folder/NAME.png; false with the reason in `error`.
bool writeSnapshot(const std::filesystem::path& folder, const std::string& name, const SceneDigest& digest,
                   std::string& error);

}  // namespace cellview::bench
