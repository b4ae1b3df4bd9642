// The browser build's bench has no PNG writer.
#include "snapshots.h"

namespace cellview::bench {

bool writeSnapshot(OutputFolder& folder, const std::string& name, const SceneDigest&) {
    folder.fail(name + ".png", "snapshots need the native build (this one writes no PNG files)");
    return false;
}

}  // namespace cellview::bench
