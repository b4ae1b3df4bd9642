// The default data files, made procedurally: the same bytes on every run and
// every machine, so the viewer, the replay tool and the tests share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cellview {

struct DataFiles {
    std::vector<uint8_t> texturePages;  // block.gfx, 10 x 16384 bytes
    std::vector<uint8_t> palette;       // NORM.PAL, 769 bytes
    std::vector<uint8_t> background;    // data.gfx, 64001 bytes
};

DataFiles generateDefaultData();

// The three files' paths in `folder`, under their fixed names.
std::vector<std::filesystem::path> dataFilePaths(const std::filesystem::path& folder);

// Writes the three files into `folder` as a set: all three are written whole
// under temporary names before the first takes its place, so a failure
// while writing leaves the old set whole, and a reader never sees half a
// file. On failure returns false with `error` naming the file and the reason.
bool writeDataFiles(const DataFiles& files, const std::filesystem::path& folder, std::string& error);

}  // namespace cellview
