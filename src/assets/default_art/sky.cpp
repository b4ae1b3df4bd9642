// Pages 6 and 7, the two ceiling layers. Only a texel's intensity counts
// there; the texels are kept in the sky ramp so the pages look like sky.
#include "assets/default_art/art_common.h"
#include "assets/default_art/default_art.h"

namespace cellview::art {

namespace {

constexpr uint32_t kFarSeed = 0x5C1Eu;
constexpr uint32_t kNearSeed = 0xC10Du;

}  // namespace

void drawFarClouds(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) {
            // Streaks four times longer than wide: high, thin cloud.
            const int n = fractalNoise(u, v, 64, 16, kFarSeed);
            const int wisp = clampInt((n - 110) * 3, 0, 255);
            page.at(u, v) = colour(kSky, 13 + wisp * 18 / 255);
        }
}

void drawNearClouds(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) {
            const int n = fractalNoise(u, v, 32, 32, kNearSeed);
            const int puff = clampInt((n - 136) * 5, 0, 255);
            page.at(u, v) = colour(kSky, 2 + puff * 29 / 255);
        }
}

}  // namespace cellview::art
