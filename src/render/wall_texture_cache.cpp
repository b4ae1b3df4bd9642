// Column-major and pre-lit wall pages.
#include "render/wall_texture_cache.h"

#include "common/fixed_math.h"
#include "platform/texture_store.h"
#include "render/wall_light.h"

namespace cellview {

// Turns wall pages on their side and lights single columns on demand. A face must call select
// before asking for columns, since both column look-ups read the page it leaves selected; until a
// first page is accepted that is the zero-filled blank one. Lit columns belong to their page and
// go when it is refilled, while the remembered light factors outlast a change of page and go when
// the view angle changes.
WallTextureCache::WallTextureCache() : selected_(&blank_) {}

void WallTextureCache::select(XmsBlockStore& store, int32_t n) {
    if (!store.allocated() || n < 0 || n >= store.blockCount() || n >= static_cast<int32_t>(pages_.size())) return;
    std::unique_ptr<Page>& slot = pages_[static_cast<size_t>(n)];
    // Both must match: a changed store generation makes the same block number stale and forces a
    // refill.
    if (slot && slot->tag.block == n && slot->tag.storeGeneration == store.generation()) {
        selected_ = slot.get();
        return;
    }
    if (!slot) slot = std::make_unique<Page>();
    TexturePage stored;
    store.loadBlock(n, stored.data());
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) slot->upright.texels[static_cast<size_t>(u * kPageSide + v)] = stored.at(u, v);
    // These were lit from the texels just replaced, so each must be built again.
    for (auto& lit : slot->lit) lit.reset();
    slot->tag = PageTag{n, store.generation()};
    selected_ = slot.get();
}

const uint8_t* WallTextureCache::litColumn(int u, int factor, const RenderResources& resources) {
    std::unique_ptr<LitPage>& lit = selected_->lit[static_cast<size_t>(factor + 32)];
    if (!lit) lit = std::make_unique<LitPage>();
    uint8_t* column = lit->texels.data() + u * kPageSide;
    // Column 70 has its flag in word 1, bit 6.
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

int WallTextureCache::lightFactor(double viewAngle, int col, FaceLight light) {
    // The memo has rows for the four block sides only, so a leaf's factor is worked out on every
    // call.
    if (light.side == FaceSide::DoorLeaf) return wallLightFactor(viewAngle, col, light.angle);
    // Angles that compare equal give the same factors (no column has a ray
    // offset of zero, so even -0 and +0 do).
    if (!memoValid_ || memoAngle_ != viewAngle) {
        // Clearing the flags is enough: an old factor is not read until it has been rewritten.
        for (auto& k : known_) k.fill(false);
        memoAngle_ = viewAngle;
        memoValid_ = true;
    }
    const auto side = static_cast<size_t>(light.side);
    auto& known = known_[side][static_cast<size_t>(col)];
    int8_t& factor = factors_[side][static_cast<size_t>(col)];
    if (!known) {
        factor = static_cast<int8_t>(wallLightFactor(viewAngle, col, light.angle));
        known = true;
    }
    return factor;
}

}  // namespace cellview
