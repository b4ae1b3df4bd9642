// Save states: an engine snapshot in a file of its own, named
// cellview-state-NNNN.cvstate under the next free number (never over an
// existing file), and read back whole. A session that starts from one names
// its SHA-256 in its recording, so the replay can insist on the same state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "driver/snapshot.h"
#include "host/common/screenshot_names.h"

namespace cellview {

// A state file that cannot be used, or one that is not the recording's:
// bad input data, in the usual numbering (an unreadable one is 64).
inline constexpr int kStateRefusedStatus = 65;

inline constexpr const char* kStateFileStem = "cellview-state-";
inline constexpr const char* kStateFileExtension = ".cvstate";

// Names for new state files in `folder`.
ScreenshotNamer stateFileNamer(const std::filesystem::path& folder);

struct StateFile {
    std::filesystem::path path;
    std::vector<uint8_t> bytes;
    std::string sha256;
};

// The file whole; nothing, with "cannot read the state file PATH (why)" in
// `error`, when it cannot be read.
std::optional<StateFile> readStateFile(const std::filesystem::path& path, std::string& error);

// "PATH is truncated" and the like, for a restore that was refused.
std::string stateRefusal(const std::filesystem::path& path, SnapshotStatus status);

// Writes the snapshot under the next free name: whole, or not at all (a
// failed write leaves no file). The path written, or nothing with `error`.
std::optional<std::filesystem::path> writeStateFile(ScreenshotNamer& namer, std::span<const uint8_t> snapshot,
                                                    std::string& error);

// The state file with the highest number in `folder`; nothing when none.
std::optional<std::filesystem::path> newestStateFile(const std::filesystem::path& folder);

// Why a recording and the state given for it do not go together (one line,
// no line end); empty when they do. `recorded` is the state the recording
// names, `given` the one given (either may be absent).
std::string stateMismatch(const std::string& recording, const std::optional<std::string>& recorded,
                          const StateFile* given);

}  // namespace cellview
