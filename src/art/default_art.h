// The pictures of the default data files, one function per picture.
// Each is made from integer arithmetic alone, so the same bytes come out on
// every run and every machine.
#pragma once

#include <cstdint>
#include <vector>

#include "render/frame_buffers.h"

namespace cellview::art {

// NORM.PAL: 256 VGA colours (components 0..63) and one unused byte.
std::vector<uint8_t> makePalette();

// Page 2: dressed stone blocks, one wall face, tiling both ways.
void drawStoneWall(TexturePage& page);
// Page 3: the height of page 2's stones (mortar low), the relief source.
void drawStoneHeights(TexturePage& page);
// Page 0: a wooden double door, the left leaf in columns 0..63.
void drawDoor(TexturePage& page);
// Page 1: flagstones covering one cell.
void drawFloor(TexturePage& page);
// Page 6: bright cloud puffs on a dark ground (the near sky layer).
void drawNearClouds(TexturePage& page);
// Page 7: a soft, wispy cloud cover (the far sky layer).
void drawFarClouds(TexturePage& page);
// Page 4: compass dial, object picture, its icon and the pointers.
void drawHudPage(TexturePage& page);
// Pages 5, 8 and 9: further wall faces over the same block layout as page 2.
void drawMossyWall(TexturePage& page);
void drawSandstoneWall(TexturePage& page);
void drawTiledWall(TexturePage& page);

// data.gfx: the display panel around the view window.
void drawPanel(ScreenBuffer& screen);

}  // namespace cellview::art
