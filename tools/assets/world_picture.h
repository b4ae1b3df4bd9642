// A world seen from above: one square per cell, each block's visible faces
// edged in the colour of their texture page, doors with their leaves and
// their way through, the objects, the start and, if given, a replay's route.
#pragma once

#include <filesystem>
#include <string>

#include "world/world_file.h"

namespace cellview {

inline constexpr int kPicturePixelsPerCell = 12;

// `dataFolder` empty: the page colours of the default data. `route` empty:
// no route. False with `error` set when an input cannot be read or the
// picture cannot be written; `writeFailed` tells the two apart.
bool drawWorldPicture(const WorldFile& world, const std::filesystem::path& dataFolder,
                      const std::filesystem::path& route, const std::filesystem::path& out, std::string& error,
                      bool& writeFailed);

}  // namespace cellview
