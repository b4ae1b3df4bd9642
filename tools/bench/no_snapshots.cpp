// The browser build's bench has no PNG writer.
#include "snapshots.h"

namespace cellview::bench {

bool writeSnapshot(const std::filesystem::path&, const std::string&, const SceneDigest&, std::string& error) {
    error = "snapshots need the native build (this one writes no PNG files)";
    return false;
}

}  // namespace cellview::bench
