// Pages 6 and 7, the two ceiling layers of the default sky.
// Only a texel's intensity counts there; the texels are kept in the sky ramp
// so the pages look like sky when viewed as pictures.
#include "art/art_common.h"
#include "art/default_art.h"

namespace cellview::art {

namespace {

constexpr uint32_t kFarSeed = 0x5C1Eu;
constexpr uint32_t kNearSeed = 0xC10Du;

}  // namespace

void drawFarClouds(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) {
            // A soft haze, and thin filaments where a second, gently warped
            // noise crosses its middle value.
            const int haze = (fractalNoise(u, v, 32, 32, kFarSeed) - 128) / 12;
            const int warp = (tiledNoise(u, v, 32, 32, kFarSeed + 2) - 128) / 8;
            const int n = fractalNoise(u + warp, v - warp, 64, 32, kFarSeed + 1);
            const int ridge = clampTo(255 - 3 * (n > 128 ? n - 128 : 128 - n), 0, 255);
            page.at(u, v) = colour(kSky, 18 + haze + ridge * ridge / 5780);
        }
}

void drawNearClouds(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) {
            // Rounded heaps: the finest octaves are left out, and the edge
            // ramps up over a wide band of noise values.
            const int n = fractalNoise(u, v, 32, 32, kNearSeed, 4);
            const int puff = clampTo((n - 134) * 4, 0, 255);
            page.at(u, v) = colour(kSky, 2 + puff * 28 / 255);
        }
}

}  // namespace cellview::art
