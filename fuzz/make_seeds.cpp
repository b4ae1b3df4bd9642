// Writes the seeds that are too big to keep with the sources (the default block.gfx and data.gfx) or
// that follow from them (a snapshot of the tour, whole and as the payload the target wraps).
#include <cstdio>
#include <filesystem>
#include <string>

#include "art/default_data.h"
#include "platform/files/safe_write.h"
#include "driver/snapshot.h"
#include "engine_run.h"

namespace {

// The target's two forms of input: 0 and the whole snapshot, 1 and the
// payload after its fingerprints.
bool writeSnapshotSeeds(const std::filesystem::path& folder, std::string& error) {
    const cellview::fuzz::DataFolder data;
    const std::vector<uint8_t> snapshot = cellview::fuzz::snapshotAfter(data.path(), cellview::fuzz::tourScript(), 4);
    std::vector<uint8_t> whole{0};
    whole.insert(whole.end(), snapshot.begin(), snapshot.end());
    std::vector<uint8_t> payload{1};
    payload.insert(payload.end(), snapshot.begin() + cellview::kSnapshotHeaderBytes + 16, snapshot.end());
    return cellview::replaceFile(folder / "whole", whole, error) &&
           cellview::replaceFile(folder / "payload", payload, error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 64;
    }
    const std::filesystem::path corpus = argv[1];
    const cellview::DataFiles data = cellview::generateDefaultData();
    std::string error;
    if (!cellview::replaceFile(corpus / "texture_pages" / "default", data.texturePages, error) ||
        !cellview::replaceFile(corpus / "background" / "default", data.background, error) ||
        !writeSnapshotSeeds(corpus / "snapshot", error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 74;
    }
    return 0;
}
