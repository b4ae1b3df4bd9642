// A scene's last frame written as a picture, where the build has a PNG
// writer (the browser build has none).
#pragma once

#include <string>

#include "platform/files/output_folder.h"
#include "scene.h"

namespace cellview::bench {

// Writes NAME.png into `folder`; false once anything failed, with the
// reason in folder.failure().
bool writeSnapshot(OutputFolder& folder, const std::string& name, const SceneDigest& digest);

}  // namespace cellview::bench
