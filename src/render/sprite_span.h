// The place of one sprite on the screen, as the sprite pass draws it: its
// rows and columns after clipping, its texture steps and shade level, and
// per column the texture column and the last row it shows in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/fixed_math.h"
#include "render/render_context.h"
#include "render/sprite_pass.h"
#include "render/view_geometry.h"

namespace cellview::sprite {

inline constexpr int kPageMask = kPageSide - 1;
inline constexpr int kPickFootRow = 40;  // only sprites whose foot lies below this row pick

inline int16_t depthKey(const SpriteRecord& record) { return intPart(record.viewDepth); }

// Rows are view rows (screen row = 84 + r), columns screen columns.
struct SpriteSpan {
    int16_t scale = 0;      // rows from the horizon to the floor line at this depth
    int shadeLevel = 0;
    int16_t top = 0;        // first view row, after clipping
    int16_t bottom = 0;     // last view row, after clipping
    int32_t first = 0;      // first and last screen column, after clipping
    int32_t last = 0;
    int16_t vStep = 0;      // unsigned 8.8 texture rows per screen row, as a 16-bit pattern
    int16_t rowStart = 0;   // unsigned 8.8 row accumulator at the top row, same
    int32_t uStep = 0;      // 16.16 texture columns per screen column
    int32_t uFirst = 0;     // 16.16 texture column of the first drawn column
};

// False when the sprite draws nothing: nearer than 64, no rows or no width,
// or too far to cover a row.
bool measureSprite(const SpriteRecord& record, SpriteSpan& span);

struct SpriteColumns {
    std::array<uint8_t, kViewLastColumn + 1> texU{};      // texture column
    std::array<int16_t, kViewLastColumn + 1> lastRow{};   // last view row shown
    bool anyCut = false;  // some column stops short of the bottom row
};
void measureColumns(const RenderResources& res, const SpriteSpan& span, SpriteColumns& columns);

// The row accumulator at view row r: it is stepped before each row is read.
inline uint16_t accumulatorAt(const SpriteSpan& span, int32_t r) {
    return static_cast<uint16_t>(span.rowStart + (r - span.top + 1) * static_cast<uint16_t>(span.vStep));
}

// Whether the sprite draws the pixel under the pointer and is near enough to
// be picked there.
bool picksPointer(const FrameView& view, const RenderResources& res, const SpriteSpan& span,
                  const SpriteColumns& columns);

}  // namespace cellview::sprite
