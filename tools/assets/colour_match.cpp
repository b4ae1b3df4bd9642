// Nearest-colour matching for imported paintings.
#include "colour_match.h"

#include <cstdlib>
#include <limits>

#include "common/colour_components.h"

namespace cellview {

// Matches painted 8-bit colours to palette texels by trying every candidate and keeping the
// closest. The constructor works out the OKLab form of all 256 palette colours once, for the
// perceptual metric. nearest() then answers from a per-set memory where it can, else searches that
// set's candidates and remembers the result.
uint8_t narrowComponent(uint8_t eightBit) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int c = 0; c < 64; ++c) {
        const int distance = std::abs(widenComponent(static_cast<uint8_t>(c)) - eightBit);
        if (distance < bestDistance) {
            best = c;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

ColourMatcher::ColourMatcher(const RgbPalette& palette, ColourMetric metric) : palette_(palette), metric_(metric) {
    for (size_t i = 0; i < 256; ++i) lab_[i] = labFromRgb(palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]);
}

uint8_t ColourMatcher::nearest(Candidates set, uint8_t red, uint8_t green, uint8_t blue) {
    // The set's value indexes known_, so it must stay below 6.
    auto& known = known_[static_cast<size_t>(set)];
    const uint32_t key = (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
    // Remembered answers stay right because nothing changes palette_ or metric_ after
    // construction.
    if (const auto found = known.find(key); found != known.end()) return found->second;
    const Lab painted = labFromRgb(red, green, blue);
    uint8_t best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (const Candidate& c : candidateList(set)) {
        double distance = 0.0;
        if (metric_ == ColourMetric::Rgb) {
            // Distance is measured to the colour the candidate shows, while the answer is its
            // texel number; the two can differ.
            const size_t at = static_cast<size_t>(c.shows) * 3;
            const int dr = palette_[at] - red;
            const int dg = palette_[at + 1] - green;
            const int db = palette_[at + 2] - blue;
            distance = dr * dr + dg * dg + db * db;
        } else {
            distance = squaredDistance(lab_[c.shows], painted);
        }
        if (distance < bestDistance) {
            best = c.texel;
            bestDistance = distance;
        }
    }
    known.emplace(key, best);
    return best;
}

}  // namespace cellview
