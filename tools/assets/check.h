// Whether a folder's data files are usable by the engine, and what in them
// probably does not look as meant.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cellview {

struct CheckReport {
    std::vector<std::string> errors;    // the engine would stop
    std::vector<std::string> warnings;  // it runs, but something looks wrong
    bool usable() const { return errors.empty(); }
};

CheckReport checkDataFolder(const std::filesystem::path& dir);

}  // namespace cellview
