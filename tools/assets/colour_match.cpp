// Nearest-colour matching for imported paintings.
#include "colour_match.h"

#include <cstdlib>
#include <limits>

#include "common/colour_components.h"

namespace cellview {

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

ColourMatcher::ColourMatcher(const RgbPalette& palette, int first) : palette_(palette), first_(first) {}

uint8_t ColourMatcher::nearest(uint8_t red, uint8_t green, uint8_t blue) {
    const uint32_t key = (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
    if (const auto found = known_.find(key); found != known_.end()) return found->second;
    int best = first_;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = first_; i < 256; ++i) {
        const size_t at = static_cast<size_t>(i) * 3;
        const int dr = palette_[at] - red;
        const int dg = palette_[at + 1] - green;
        const int db = palette_[at + 2] - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    known_.emplace(key, static_cast<uint8_t>(best));
    return static_cast<uint8_t>(best);
}

}  // namespace cellview
