// The fuzz targets' shared harness: a per-process data folder and short
// headless engine runs over it, drawn both ways and compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "host/common/replay_script.h"
#include "world/world_file.h"

namespace cellview::fuzz {

// A fresh folder under $TMPDIR holding the default data files, removed again
// when the process ends normally. A target overwrites the one file it fuzzes.
class DataFolder {
public:
    DataFolder();
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(const char* name, const uint8_t* data, size_t size) const;

private:
    std::filesystem::path path_;
};

// A few frames that walk, turn by keys and by the mouse, take up an object,
// drop it, and switch the relief lighting, with one object standing ahead
// and one parked on the panel, so every pass draws.
const ReplayScript& tourScript();

// Starts the engine on `folder` and runs at most `maxFrames` frames of
// `script`, once on the fast drawing path and once on the plain one; aborts
// when the two runs show different screens or colours, which they never may.
// A start-up that stops (a short data file) is a normal outcome. With a
// world, every frame must leave the player inside the border ring and out of
// blocking cells (but for a door shut around them). With a snapshot, both
// engines restore it right after start-up; aborts too when the two restores
// do not end alike. Returns whether it was restored.
bool runBothWays(const std::filesystem::path& folder, const ReplayScript& script, int maxFrames,
                 const std::shared_ptr<const WorldFile>& world = nullptr, std::span<const uint8_t> snapshot = {});

// The snapshot of an engine on `folder` after the first `frames` frames of
// `script`.
std::vector<uint8_t> snapshotAfter(const std::filesystem::path& folder, const ReplayScript& script, int frames);

}  // namespace cellview::fuzz
