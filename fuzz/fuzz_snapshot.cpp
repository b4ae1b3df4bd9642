// Fuzz target: the input is an engine snapshot to restore before a few frames of the tour. With the
// first byte odd, the rest is the payload after the data and world fingerprints, wrapped with the right
// fingerprints and a header whose checksum fits, so the fuzzer reaches the field checks and the frames
// drawn from whatever they let through; with it even, the rest is the whole snapshot as it would be read.
#include <cstring>
#include <vector>

#include "common/fnv_hash.h"
#include "driver/snapshot.h"
#include "engine_run.h"

namespace {

constexpr size_t kFingerprintBytes = 16;

std::vector<uint8_t> wrapped(const std::vector<uint8_t>& real, const uint8_t* data, size_t size) {
    std::vector<uint8_t> payload(real.begin() + cellview::kSnapshotHeaderBytes,
                                 real.begin() + cellview::kSnapshotHeaderBytes + kFingerprintBytes);
    payload.insert(payload.end(), data, data + size);
    std::vector<uint8_t> snapshot(real.begin(), real.begin() + 10);
    const auto put = [&snapshot](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) snapshot.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(payload.size(), 4);
    put(cellview::fnv1a(payload.data(), payload.size()), 8);
    snapshot.insert(snapshot.end(), payload.begin(), payload.end());
    return snapshot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const cellview::fuzz::DataFolder folder;
    static const std::vector<uint8_t> real = cellview::fuzz::snapshotAfter(folder.path(), cellview::fuzz::tourScript(), 4);
    if (size == 0) return 0;
    const std::vector<uint8_t> snapshot =
        (data[0] & 1) ? wrapped(real, data + 1, size - 1) : std::vector<uint8_t>(data + 1, data + size);
    cellview::fuzz::runBothWays(folder.path(), cellview::fuzz::tourScript(), 6, nullptr, snapshot);
    return 0;
}
