// The sky prepared for drawing: both layers' pages reduced to the intensity
// each contributes, and per row level a table of the composed colour for
// every pair of intensities, so a sky pixel costs two texel reads and one
// look-up. Built from the same pages and shade tables the sky pass reads.
#pragma once

#include <array>
#include <cstdint>

#include "render/render_context.h"

namespace cellview {

class SkyCache {
public:
    // Brings the prepared pages up to date with what the sky buffers hold
    // (their tags say), and the colour tables with the shade tables, which
    // must not change once used here.
    void prepare(const RenderResources& resources);

    // farSkyIntensity and nearSkyIntensity of every texel. One byte each,
    // so both pages together stay within the first-level cache.
    const uint8_t* farShares() const { return farShares_.data(); }
    const uint8_t* nearShares() const { return nearShares_.data(); }
    // For row offset i (1..83): the ceiling colour for index near * 16 + far.
    const uint8_t* colours(int i) const { return colours_[static_cast<size_t>(i)].data(); }

private:
    PageTag farTag_{-2, 0};
    PageTag nearTag_{-2, 0};
    bool coloursBuilt_ = false;
    std::array<uint8_t, kPageBytes> farShares_{};
    std::array<uint8_t, kPageBytes> nearShares_{};
    std::array<std::array<uint8_t, 16 * 32>, 84> colours_{};
};

}  // namespace cellview
