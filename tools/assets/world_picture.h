// The world from above as a PNG picture, over the page colours of a data
// folder and, if given, with a replay's route.
#pragma once

#include <filesystem>
#include <string>

#include "world/world_file.h"

namespace cellview {

// `dataFolder` empty: the page colours of the default data. `route` empty:
// no route. False with `error` set when an input cannot be read or the
// picture cannot be written; `writeFailed` tells the two apart.
bool drawWorldPicture(const WorldFile& world, const std::filesystem::path& dataFolder,
                      const std::filesystem::path& route, const std::filesystem::path& out, std::string& error,
                      bool& writeFailed);

}  // namespace cellview
