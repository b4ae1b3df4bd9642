// The three data files, read from one folder by their fixed names: ten
// texture pages, the palette and the background screen. Each is a raw array
// of fixed-size records; a shorter file is an error, a longer one is fine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "assets/runtime_error.h"
#include "render/frame_buffers.h"

namespace cellview {

class XmsBlockStore;

inline constexpr const char* kTexturePagesFile = "block.gfx";
inline constexpr const char* kPaletteFile = "NORM.PAL";
inline constexpr const char* kBackgroundFile = "data.gfx";

inline constexpr int kTexturePageCount = 10;
inline constexpr int kReliefSourcePage = 3;
inline constexpr size_t kPaletteRecordBytes = 769;
inline constexpr size_t kBackgroundRecordBytes = 64001;

using PaletteBuffer = std::array<uint8_t, kPaletteRecordBytes>;

// Reads the ten pages one by one into texturePage and stores each as the
// block of the same number; page 3 goes through the relief filter first, so
// block 3 holds the relief map. Pages before a failure stay stored.
std::optional<RuntimeError> loadTexturePages(const std::filesystem::path& folder, TexturePage& texturePage,
                                             TexturePage& reliefMap, XmsBlockStore& store);
std::optional<RuntimeError> loadPalette(const std::filesystem::path& folder, PaletteBuffer& palette);
std::optional<RuntimeError> loadBackground(const std::filesystem::path& folder, ScreenBuffer& background);

}  // namespace cellview
