// Pages 5, 8 and 9: wall faces a custom map may name.
#include "assets/default_art/art_common.h"
#include "assets/default_art/default_art.h"
#include "assets/default_art/stone_layout.h"

namespace cellview::art {

// Each of the three painters sets every texel of its page to level 16 of a single ramp (moss,
// brick or wood), so the faces come out flat and nothing drawn on the page earlier survives.
void drawMossyWall(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) page.at(u, v) = colour(kMoss, 16);
}

void drawSandstoneWall(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) page.at(u, v) = colour(kBrick, 16);
}

void drawPanelledWall(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) page.at(u, v) = colour(kWood, 16);
}

}  // namespace cellview::art
