// Matching pictures to palettes, and the colour difference that remains.
#include "picture_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "lone_pixels.h"
#include "render/frame_buffers.h"

namespace cellview {

namespace {

// Turns pictures into texels and measures the colour difference left over. The role of a pixel,
// found from the picture's kind and the pixel's place, decides which texels it may take and
// whether it counts in the measure. joinLonePixels works on texels already filled in, so it has to
// follow the matching; the measure then compares the painted colours with what the texels show.
// This constant is the share of pixels whose difference is at or below the reported high value.
constexpr double kHighShare = 0.95;

Lab labOfPixel(const SourcePicture& p, size_t i) {
    const uint8_t* c = p.rgba.data() + i * 4;
    return labFromRgb(c[0], c[1], c[2]);
}

PixelRole roleOf(const SourcePicture& p, size_t i) {
    const auto w = static_cast<size_t>(p.width);
    return pixelRole(p.kind, static_cast<int>(i % w), static_cast<int>(i / w), p.transparent(i));
}

}  // namespace

void matchPicture(const SourcePicture& picture, ColourMatcher& matcher, uint8_t* texels) {
    for (size_t i = 0; i < picture.pixels(); ++i) {
        const PixelRole role = roleOf(picture, i);
        const uint8_t* c = picture.rgba.data() + i * 4;
        texels[i] = role.fixed ? role.texel : matcher.nearest(role.candidates, c[0], c[1], c[2]);
    }
}

// Takes the red byte alone, which in a grey picture equals the other two, and stores it without
// any matching.
void copyGreyLevels(const SourcePicture& picture, uint8_t* texels) {
    for (size_t i = 0; i < picture.pixels(); ++i) texels[i] = picture.rgba[i * 4];
}

// Changes texels in place, row by row, so later pixels are judged by neighbours already joined.
// The picture must be a full page of kPageSide squared pixels.
void joinLonePixels(const SourcePicture& picture, const ColourMatcher& matcher, uint8_t* texels) {
    for (int y = 0; y < kPageSide; ++y) {
        for (int x = 0; x < kPageSide; ++x) {
            if (!aloneInRamp(texels, x, y)) continue;
            const unsigned ramps = neighbourRamps(texels, x, y);
            const size_t i = static_cast<size_t>(y * kPageSide + x);
            const Lab painted = labOfPixel(picture, i);
            double best = std::numeric_limits<double>::max();
            for (int t = 0; t < 256; ++t) {
                // Bit r of `ramps` admits ramp r: texel 100 lies in ramp 3 and needs bit 3. With
                // no bit set the texel stays as it was.
                if ((ramps & (1u << (t / 32))) == 0) continue;
                const double d = squaredDistance(matcher.lab(static_cast<uint8_t>(t)), painted);
                if (d < best) {
                    best = d;
                    texels[i] = static_cast<uint8_t>(t);
                }
            }
        }
    }
}

ColourDifference measureDifference(const SourcePicture& picture, const uint8_t* texels, const ColourMatcher& shown) {
    ColourDifference result;
    result.name = picture.name;
    result.fromDefaults = !picture.given;
    std::vector<double> differences;
    for (size_t i = 0; i < picture.pixels(); ++i) {
        if (!roleOf(picture, i).shown) continue;
        differences.push_back(deltaE(labOfPixel(picture, i), shown.lab(shownColour(picture.kind, texels[i]))));
    }
    result.pixels = differences.size();
    // Without shown pixels the mean would divide by zero and the rank below would wrap around.
    if (differences.empty()) return result;
    double sum = 0.0;
    for (double d : differences) sum += d;
    result.mean = sum / static_cast<double>(differences.size());
    // The rank counts from zero: 50 pixels give ceil(47.5) - 1 = 47, and a single pixel gives 0.
    const auto rank = static_cast<size_t>(std::ceil(kHighShare * static_cast<double>(differences.size()))) - 1;
    // Puts the value of that rank in its place without a full sort; the order of the rest doesn't
    // matter, as the sum is already taken.
    std::nth_element(differences.begin(), differences.begin() + static_cast<long>(rank), differences.end());
    result.high = differences[rank];
    return result;
}

}  // namespace cellview
