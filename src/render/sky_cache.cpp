// Preparing the sky layers and their colour tables.
#include "render/sky_cache.h"

#include "render/sky_colour.h"

namespace cellview {

namespace {

bool sameTag(const PageTag& a, const PageTag& b) { return a.block == b.block && a.storeGeneration == b.storeGeneration; }

}  // namespace

// The sky pages must be fetched and the shade tables built before this runs, as both are read
// here.
void SkyCache::prepare(const RenderResources& resources) {
    // A negative block means unknown content, so even equal tags force a rebuild.
    if (!sameTag(farTag_, resources.skyFarPageTag) || farTag_.block < 0) {
        for (size_t i = 0; i < farShares_.size(); ++i) farShares_[i] = farSkyIntensity(resources.skyFarPage.texels[i]);
        farTag_ = resources.skyFarPageTag;
    }
    if (!sameTag(nearTag_, resources.skyNearPageTag) || nearTag_.block < 0) {
        for (size_t i = 0; i < nearShares_.size(); ++i) nearShares_[i] = nearSkyIntensity(resources.skyNearPage.texels[i]);
        nearTag_ = resources.skyNearPageTag;
    }
    // The colours depend on the shade tables alone, so a page change never rebuilds them.
    if (coloursBuilt_) return;
    // Row 0 stays zero. Near 3 with far 5 lands at index 3 * 16 + 5 = 53.
    for (int i = 1; i < static_cast<int>(colours_.size()); ++i)
        for (int far = 0; far < 16; ++far)
            for (int near = 0; near < 32; ++near)
                colours_[static_cast<size_t>(i)][static_cast<size_t>(near * 16 + far)] =
                    skyColour(resources.tables, i, static_cast<uint8_t>(far), static_cast<uint8_t>(near));
    coloursBuilt_ = true;
}

}  // namespace cellview
