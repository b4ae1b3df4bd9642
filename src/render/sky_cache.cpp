// Preparing the sky layers and their colour tables.
#include "render/sky_cache.h"

namespace cellview {

namespace {

bool sameTag(const PageTag& a, const PageTag& b) { return a.block == b.block && a.storeGeneration == b.storeGeneration; }

}  // namespace

void SkyCache::prepare(const RenderResources& resources) {
    if (!sameTag(farTag_, resources.skyFarPageTag) || farTag_.block < 0) {
        for (size_t i = 0; i < farShares_.size(); ++i)
            farShares_[i] = static_cast<uint8_t>((resources.skyFarPage.texels[i] % 32) / 2);
        farTag_ = resources.skyFarPageTag;
    }
    if (!sameTag(nearTag_, resources.skyNearPageTag) || nearTag_.block < 0) {
        for (size_t i = 0; i < nearShares_.size(); ++i)
            nearShares_[i] = static_cast<uint8_t>(resources.skyNearPage.texels[i] % 32);
        nearTag_ = resources.skyNearPageTag;
    }
    if (coloursBuilt_) return;
    // Both shaded values come from ramp 0; the brighter one, moved by -32
    // modulo 256, lands in ramp 7.
    const LightingTables& t = resources.tables;
    for (int i = 1; i < static_cast<int>(colours_.size()); ++i) {
        for (int far = 0; far < 16; ++far) {
            for (int near = 0; near < 32; ++near) {
                const uint8_t s1 = t.shade(i, far);
                const uint8_t s2 = t.brightShade(i, near);
                colours_[static_cast<size_t>(i)][static_cast<size_t>(near * 16 + far)] =
                    static_cast<uint8_t>((s1 > s2 ? s1 : s2) - 32);
            }
        }
    }
    coloursBuilt_ = true;
}

}  // namespace cellview
