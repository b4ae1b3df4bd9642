// Reading a world file named by a host: the whole file, parsed and checked,
// or the one line that says why it cannot be used.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "world/world_file.h"

namespace cellview {

struct LoadedWorld {
    std::shared_ptr<const WorldFile> world;  // null when it cannot be used
    std::string text;                       // the bytes as read
    int status = 0;                         // kWorldRefusedStatus, or 64 when unreadable
    // "NAME:LINE: what is wrong" for a refused world, printed as it is;
    // "cannot read the world file NAME (why)" for an unreadable one.
    std::string problem;
};

// `shownName` names the file in the refusal; empty: the path as given.
LoadedWorld loadWorldFile(const std::filesystem::path& path, const std::string& shownName = {});

// Prints why a world cannot be used on standard error: a refusal exactly as
// it is, an unreadable file after the program's name.
void reportWorldProblem(const LoadedWorld& loaded, const char* program);

// The same for a world file's text already in memory.
LoadedWorld loadWorldText(std::string text, const std::string& shownName);

}  // namespace cellview
