// Snapshots through the tools' PNG writer.
#include "snapshots.h"

#include "common/png_io.h"

namespace cellview::bench {

bool writeSnapshot(const std::filesystem::path& folder, const std::string& name, const SceneDigest& digest,
                   std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return writeRgbPngFromIndices(folder / (name + ".png"), 320, 200, digest.lastFrame.data(),
                                  widenColourTable(digest.colours.data()), error);
}

}  // namespace cellview::bench
