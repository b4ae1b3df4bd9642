// The buffers every drawing pass shares: the frame being composed, the panel
// image it starts from, the per-column occlusion limits and the page buffers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/video.h"

namespace cellview {

// 320 x 200 palette indices, row-major, plus one byte that is never shown
// (data.gfx holds one record of this size).
struct alignas(64) ScreenBuffer {
    std::array<uint8_t, kScreenBytes + 1> pixels{};
    uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y * kScreenWidth + x)]; }
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * kScreenWidth + x)]; }
};

inline constexpr int kPageSide = 128;
inline constexpr int kPageBytes = kPageSide * kPageSide;

// 128 x 128 palette indices; texel (u, v) is byte v * 128 + u.
struct alignas(64) TexturePage {
    std::array<uint8_t, kPageBytes> texels{};
    uint8_t& at(int u, int v) { return texels[static_cast<size_t>(v * kPageSide + u)]; }
    uint8_t at(int u, int v) const { return texels[static_cast<size_t>(v * kPageSide + u)]; }
    uint8_t* data() { return texels.data(); }
    const uint8_t* data() const { return texels.data(); }
    bool operator==(const TexturePage&) const = default;
};

// Entry i = i * 128: texture rows are addressed through this table.
using TextureRowOffsets = std::array<uint16_t, kPageSide>;
void fillTextureRowOffsets(TextureRowOffsets& offsets);

// Per screen column, the tallest wall drawn so far this frame: floorLimit is
// its height h below the horizon, ceilingLimit (2h) div 3 above. Entries
// 1..223 are used; the frame loop zeroes them before the wall pass.
struct ColumnLimits {
    std::array<uint16_t, 321> floorLimit{};
    std::array<uint16_t, 321> ceilingLimit{};
    void clear() {
        floorLimit.fill(0);
        ceilingLimit.fill(0);
    }
};

}  // namespace cellview
