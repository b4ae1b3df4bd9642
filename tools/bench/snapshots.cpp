// Snapshots through the tools' PNG writer.
#include "snapshots.h"

#include "common/png_io.h"

namespace cellview::bench {

bool writeSnapshot(OutputFolder& folder, const std::string& name, const SceneDigest& digest) {
    return writeScreenPng(folder, name + ".png", digest.lastFrame.data(), digest.colours.data());
}

}  // namespace cellview::bench
