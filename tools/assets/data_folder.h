// The files of a picture folder, and reading the data files of a data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "art/default_data.h"
#include "platform/files/bounded_read.h"

namespace cellview {

inline constexpr const char* kBackgroundPicture = "background.png";
inline constexpr const char* kPaletteSwatch = "palette.png";
inline constexpr const char* kPaletteListing = "palette.txt";
inline constexpr const char* kReliefPicture = "relief.png";
inline constexpr int kSwatchSide = 16;

// "1 colour", "2 colours".
std::string countOf(long count, const std::string& noun);

// page_0.png ... page_9.png
std::string pagePictureName(int page);

// False with `error` naming `folder` when it is missing or not a folder.
bool requireFolder(const std::filesystem::path& folder, std::string& error);

// True when something stands at `path`, also a link that leads nowhere, so
// such a link counts as an unreadable input rather than a missing one.
bool isPresent(const std::filesystem::path& path);

// Larger than any text or picture the tools take.
inline constexpr size_t kLargestWholeFile = size_t{64} << 20;

// The whole file; false with `error` naming the file when it cannot be read,
// is shorter than `atLeast` bytes or larger than kLargestWholeFile.
bool readWholeFile(const std::filesystem::path& path, size_t atLeast, std::vector<uint8_t>& bytes,
                   std::string& error);

// The records the engine reads from block.gfx, NORM.PAL and data.gfx of
// `folder` (anything after them is never read), each whole.
bool readDataFiles(const std::filesystem::path& folder, DataFiles& files, std::string& error);

}  // namespace cellview
