// Engine snapshots: everything a later frame depends on (world, objects,
// player, pointer, frame loop, timer, key table, mouse driver) as a compact,
// versioned byte string with a checksum, which Engine::restoreSnapshot puts
// back into an engine started on the same data files and world.
//
// Layout (little-endian): 8 magic bytes "cvsnap" 1A 0A; the format version
// (u16); the payload's length (u32); the FNV-1a 64 hash of the payload (u64);
// the payload. The payload opens with fingerprints of the data files as
// loaded and of the world's fixed cells, so a snapshot restored elsewhere is
// refused instead of drawing another world's frames. The working page
// buffers and prepared textures are not in it: every pass fetches its page
// before it reads one, so they follow from the data files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cellview {

inline constexpr uint16_t kSnapshotVersion = 1;
inline constexpr size_t kSnapshotHeaderBytes = 8 + 2 + 4 + 8;

// What a restore found. Anything but Restored leaves the engine untouched.
enum class SnapshotStatus : int {
    Restored = 0,
    NotASnapshot,    // the magic bytes are not there
    Truncated,       // shorter than its header or its stated length
    UnknownVersion,  // made by a newer (or unknown) format version
    Corrupted,       // checksum wrong, bytes left over, or values no run reaches
    OtherData,       // made on other data files
    OtherWorld,      // made in another world
    NotRunning,      // the engine has not started, or has ended
};

// One sentence for a message line, e.g. "is truncated".
const char* snapshotStatusText(SnapshotStatus status);

}  // namespace cellview
