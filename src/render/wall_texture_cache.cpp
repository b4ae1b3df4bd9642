// Column-major and pre-lit wall pages.
#include "render/wall_texture_cache.h"

#include <cmath>
#include <numbers>

#include "common/fixed_math.h"
#include "platform/texture_store.h"
#include "render/view_geometry.h"

namespace cellview {

namespace {

// The face angles of solid blocks, in the order west, north, east, south.
int solidFaceIndex(double faceAngle) {
    constexpr double pi = std::numbers::pi;
    if (faceAngle == pi / 2) return 0;
    if (faceAngle == pi) return 1;
    if (faceAngle == 3 * pi / 2) return 2;
    if (faceAngle == 0.0) return 3;
    return -1;
}

int computeLightFactor(double viewAngle, int col, double faceAngle) {
    return roundHalfEven(32.0 * std::cos(viewAngle - (col - kRayCentreColumn) / kViewFocal + faceAngle));
}

}  // namespace

WallTextureCache::WallTextureCache() : selected_(&blank_) {}

void WallTextureCache::select(XmsBlockStore& store, int32_t n) {
    if (!store.allocated() || n < 0 || n >= store.blockCount() || n >= static_cast<int32_t>(pages_.size())) return;
    std::unique_ptr<Page>& slot = pages_[static_cast<size_t>(n)];
    if (slot && slot->tag.block == n && slot->tag.storeGeneration == store.generation()) {
        selected_ = slot.get();
        return;
    }
    if (!slot) slot = std::make_unique<Page>();
    TexturePage stored;
    store.loadBlock(n, stored.data());
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) slot->upright.texels[static_cast<size_t>(u * kPageSide + v)] = stored.at(u, v);
    for (auto& lit : slot->lit) lit.reset();
    slot->tag = PageTag{n, store.generation()};
    selected_ = slot.get();
}

const uint8_t* WallTextureCache::litColumn(int u, int factor, const RenderResources& resources) {
    std::unique_ptr<LitPage>& lit = selected_->lit[static_cast<size_t>(factor + 32)];
    if (!lit) lit = std::make_unique<LitPage>();
    uint8_t* column = lit->texels.data() + u * kPageSide;
    uint64_t& builtWord = lit->built[static_cast<size_t>(u >> 6)];
    const uint64_t bit = uint64_t{1} << (u & 63);
    if (!(builtWord & bit)) {
        const LightingTables& tables = resources.tables;
        const uint8_t* upright = selected_->upright.data() + u * kPageSide;
        for (int v = 0; v < kPageSide; ++v) {
            const int delta = tables.reliefLight(resources.reliefMap.at(u, v), factor);
            column[v] = tables.rampOffset(upright[v], delta);
        }
        builtWord |= bit;
    }
    return column;
}

int WallTextureCache::lightFactor(double viewAngle, int col, double faceAngle) {
    const int face = solidFaceIndex(faceAngle);
    if (face < 0) return computeLightFactor(viewAngle, col, faceAngle);
    // Angles that compare equal give the same factors (no column has a ray
    // offset of zero, so even -0 and +0 do).
    if (!memoValid_ || memoAngle_ != viewAngle) {
        for (auto& k : known_) k.fill(false);
        memoAngle_ = viewAngle;
        memoValid_ = true;
    }
    auto& known = known_[static_cast<size_t>(face)][static_cast<size_t>(col)];
    int8_t& factor = factors_[static_cast<size_t>(face)][static_cast<size_t>(col)];
    if (!known) {
        factor = static_cast<int8_t>(computeLightFactor(viewAngle, col, faceAngle));
        known = true;
    }
    return factor;
}

}  // namespace cellview
