// A world seen from above, as the asset tool's picture and the page's map
// editor both show it: one square per cell, each block's visible faces edged
// in the colour of their texture page, doors with their leaves and their way
// through, the objects and the start.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "assets/asset_files.h"
#include "host/common/world_canvas.h"
#include "world/world_file.h"

namespace cellview {

inline constexpr int kMapPixelsPerCell = 12;
inline constexpr int kMapPictureSide = kMapSize * kMapPixelsPerCell;
using PageColours = std::array<Rgb, kTexturePageCount>;

// Each page's mean colour through the palette: how the page reads from afar.
// `texturePages`: the ten 128 x 128 pages of block.gfx; `sixBitPalette`: the
// 768 colour components at the start of NORM.PAL.
PageColours pageColours(const uint8_t* texturePages, const uint8_t* sixBitPalette);

// The whole map. `underMarks` draws over the cells and under the objects and
// the start arrow (a replay's route, say).
Canvas drawWorldMap(const WorldFile& world, const PageColours& pages,
                    const std::function<void(Canvas&)>& underMarks = {});

}  // namespace cellview
