// A bare rig for one drawing pass: heap resources and a texture store of
// synthetic pages, drawing the plain way or the fast way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/host_xms_driver.h"
#include "platform/texture_store.h"
#include "platform/xms.h"
#include "render/fast_path.h"
#include "render/lighting_tables.h"
#include "render/render_context.h"
#include "render/view_geometry.h"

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
    explicit PassRig(DrawingPath path = DrawingPath::Plain) : path_(path) { store_.init(10, kPageBytes); }
    PassRig(const PassRig&) = delete;
    PassRig& operator=(const PassRig&) = delete;

    RenderResources& resources() { return *resources_; }
    ScreenBuffer& screen() { return resources_->backBuffer; }
    DrawingPath path() const { return path_; }
    PassContext context() { return PassContext{*resources_, store_, view, fastPath()}; }
    bool storeReady() const { return store_.allocated(); }
    XmsBlockStore& store() { return store_; }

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

    // The view angle with viewSin and viewCos as the frame loop forms them.
    void face(double angle) {
        view.viewAngle = angle;
        const ViewRotation rotation = viewRotationFor(angle);
        view.viewSin = rotation.viewSin;
        view.viewCos = rotation.viewCos;
    }

    FrameView view;

private:
    // The fast path builds from the tables and the relief map once and keeps
    // what it built, as the engine, which never changes them after start-up,
    // may. A fixture changes them between draws, so a change starts afresh.
    FastPath* fastPath() {
        if (path_ != DrawingPath::Fast) return nullptr;
        const bool changed = std::memcmp(&builtFrom_->tables, &resources_->tables, sizeof(LightingTables)) != 0 ||
                             builtFrom_->reliefMap != resources_->reliefMap;
        if (!fast_ || changed) {
            fast_ = std::make_unique<FastPath>();
            builtFrom_->tables = resources_->tables;
            builtFrom_->reliefMap = resources_->reliefMap;
        }
        return fast_.get();
    }
    struct Tables {
        LightingTables tables;
        TexturePage reliefMap;
    };

    DrawingPath path_;
    HostXmsDriver driver_;
    XmsLayer xms_{driver_};
    bool xmsPresent_ = true;
    XmsBlockStore store_{xms_, xmsPresent_};
    std::unique_ptr<RenderResources> resources_ = std::make_unique<RenderResources>();
    std::unique_ptr<FastPath> fast_;
    std::unique_ptr<Tables> builtFrom_ = std::make_unique<Tables>();
};

}  // namespace cellview::testing
