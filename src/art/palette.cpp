// The default palette: eight ramps of 32 colours from near black to bright.
// Every shading table moves a colour along its own ramp, so each ramp only
// ever gets brighter.
#include "art/default_art.h"

#include <array>

#include "art/art_common.h"

namespace cellview::art {

namespace {

// A colour at one intensity of a ramp, in VGA components 0..63.
struct Anchor {
    int intensity;
    int red;
    int green;
    int blue;
};

// Anchors of each ramp in rising intensity, components never falling, so
// the ramp's brightness never falls either. The first anchor is at 0 and the
// last at 31; between anchors the components are interpolated.
constexpr std::array<std::array<Anchor, 4>, 8> kRamps = {{
    // grey, a little cool: shadows, iron, flagstones, the text line
    {{{0, 0, 0, 0}, {10, 16, 16, 18}, {20, 36, 37, 40}, {31, 59, 60, 63}}},
    // stone, a warm limestone grey
    {{{0, 2, 2, 1}, {10, 17, 15, 12}, {20, 37, 34, 28}, {31, 59, 56, 48}}},
    // moss, a dusty green
    {{{0, 1, 2, 0}, {10, 10, 16, 5}, {20, 24, 34, 14}, {31, 46, 56, 32}}},
    // wood, oak brown
    {{{0, 2, 1, 0}, {10, 19, 10, 4}, {20, 39, 24, 11}, {31, 60, 45, 26}}},
    // brick, a red sandstone
    {{{0, 2, 0, 0}, {10, 23, 8, 5}, {20, 44, 20, 13}, {31, 62, 41, 31}}},
    // steel, a blued grey for the panel
    {{{0, 1, 1, 2}, {10, 11, 13, 17}, {20, 27, 31, 38}, {31, 52, 57, 63}}},
    // brass
    {{{0, 2, 1, 0}, {10, 22, 14, 3}, {20, 46, 34, 10}, {31, 63, 59, 32}}},
    // sky: deep blue rising through clear blue to cloud white
    {{{0, 2, 6, 20}, {8, 10, 21, 45}, {15, 22, 37, 59}, {31, 60, 62, 63}}},
}};

// a + (b - a) * num / den, rounded to nearest; b >= a.
int interpolate(int a, int b, int num, int den) { return a + ((b - a) * num * 2 + den) / (2 * den); }

}  // namespace

std::vector<uint8_t> makePalette() {
    std::vector<uint8_t> palette(769, 0);
    for (int ramp = 0; ramp < 8; ++ramp) {
        const auto& anchors = kRamps[static_cast<size_t>(ramp)];
        for (int i = 0; i < 32; ++i) {
            size_t k = 0;
            while (k + 2 < anchors.size() && anchors[k + 1].intensity <= i) ++k;
            const Anchor& lo = anchors[k];
            const Anchor& hi = anchors[k + 1];
            const int num = i - lo.intensity;
            const int den = hi.intensity - lo.intensity;
            const size_t at = static_cast<size_t>((ramp * 32 + i) * 3);
            palette[at] = static_cast<uint8_t>(interpolate(lo.red, hi.red, num, den));
            palette[at + 1] = static_cast<uint8_t>(interpolate(lo.green, hi.green, num, den));
            palette[at + 2] = static_cast<uint8_t>(interpolate(lo.blue, hi.blue, num, den));
        }
    }
    return palette;
}

}  // namespace cellview::art
