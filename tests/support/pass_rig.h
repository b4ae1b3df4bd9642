// A bare rig for one drawing pass: heap resources and a texture store of synthetic pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/host_xms_driver.h"
#include "platform/texture_store.h"
#include "platform/xms.h"
#include "render/lighting_tables.h"
#include "render/render_context.h"

namespace cellview::testing {

// A page whose texel (u, v) is texelAt(u, v).
template <typename TexelAt>
TexturePage pageOf(TexelAt texelAt) {
    TexturePage page;
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) page.at(u, v) = static_cast<uint8_t>(texelAt(u, v));
    return page;
}

class PassRig {
public:
    PassRig() { store_.init(10, kPageBytes); }
    PassRig(const PassRig&) = delete;
    PassRig& operator=(const PassRig&) = delete;

    RenderResources& resources() { return *resources_; }
    ScreenBuffer& screen() { return resources_->backBuffer; }
    PassContext context() { return PassContext{*resources_, store_, view}; }
    bool storeReady() const { return store_.allocated(); }

    void storePage(int n, const TexturePage& page) { store_.storeBlock(n, page.data()); }
    template <typename TexelAt>
    void storePage(int n, TexelAt texelAt) {
        storePage(n, pageOf(texelAt));
    }

    // Both shade tables pass every colour through, so a pixel shows its texel.
    void useIdentityShading() {
        for (int level = 0; level < kLightLevels; ++level)
            for (int colour = 0; colour < 256; ++colour) {
                const auto at = static_cast<size_t>(level * 256 + colour);
                resources_->tables.shadeTable[at] = static_cast<uint8_t>(colour);
                resources_->tables.brightShadeTable[at] = static_cast<uint8_t>(colour);
            }
    }
    void useEngineShading() { buildShadeTables(resources_->tables, kShadeDivisor); }

    void fillScreen(uint8_t colour) { resources_->backBuffer.pixels.fill(colour); }

    FrameView view;

private:
    HostXmsDriver driver_;
    XmsLayer xms_{driver_};
    bool xmsPresent_ = true;
    XmsBlockStore store_{xms_, xmsPresent_};
    std::unique_ptr<RenderResources> resources_ = std::make_unique<RenderResources>();
};

}  // namespace cellview::testing
