// A bare rig for the sprite suites: heap-allocated render resources, a texture
// store over host memory that counts page fetches, identity shading and a
// background that no sprite colour matches, drawing the plain way or the
// fast way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/host_xms_driver.h"
#include "platform/texture_store.h"
#include "platform/xms.h"
#include "render/fast_path.h"
#include "render/render_context.h"
#include "render/sprite_pass.h"
#include "support/counting_xms_driver.h"

namespace cellview::testing {

inline constexpr uint8_t kUntouched = 250;  // background colour; no test page uses it

using TexelRule = std::function<uint8_t(int u, int v)>;

// The texel codes the suites draw with, so a pixel names the texel it came from.
inline uint8_t columnCode(int u, int) { return static_cast<uint8_t>(1 + u); }
inline uint8_t rowCode(int, int v) { return static_cast<uint8_t>(1 + v); }

struct SpriteRig {
    explicit SpriteRig(DrawingPath drawingPath = DrawingPath::Plain) : path(drawingPath) {
        store.init(10, kPageBytes);
        fillTextureRowOffsets(resources->textureRowOffset);
        for (int level = 0; level < kLightLevels; ++level) {
            for (int colour = 0; colour < 256; ++colour) {
                resources->tables.shadeTable[static_cast<size_t>(level * 256 + colour)] = static_cast<uint8_t>(colour);
            }
        }
        resources->backBuffer.pixels.fill(kUntouched);
    }

    void storePage(int n, const TexelRule& rule) {
        TexturePage page;
        for (int v = 0; v < kPageSide; ++v) {
            for (int u = 0; u < kPageSide; ++u) page.at(u, v) = rule(u, v);
        }
        store.storeBlock(n, page.data());
        driver.fetches = 0;
    }

    void pointAt(int x, int y) {
        view.pointerX = static_cast<int16_t>(x);
        view.pointerY = static_cast<int16_t>(y);
    }

    PassContext context() { return PassContext{*resources, store, view, path == DrawingPath::Fast ? fast.get() : nullptr}; }
    // One record, drawn as the frame's list would draw it.
    void draw(const SpriteRecord& record) {
        SpriteList& one = *single;
        one.records[0] = record;
        one.spriteCount = 1;
        PassContext ctx = context();
        picked = drawSprites(ctx, one);
    }
    void drawList() {
        PassContext ctx = context();
        picked = drawSprites(ctx, *list);
    }

    uint8_t pixel(int x, int y) const { return resources->backBuffer.at(x, y); }
    bool drawn(int x, int y) const { return pixel(x, y) != kUntouched; }
    int drawnCount() const {
        int n = 0;
        for (uint8_t p : resources->backBuffer.pixels) n += p != kUntouched;
        return n;
    }

    CountingXmsDriver driver;
    XmsLayer xms{driver};
    bool xmsPresent = true;
    XmsBlockStore store{xms, xmsPresent};
    std::unique_ptr<RenderResources> resources = std::make_unique<RenderResources>();
    std::unique_ptr<SpriteList> list = std::make_unique<SpriteList>();
    std::unique_ptr<SpriteList> single = std::make_unique<SpriteList>();
    DrawingPath path;
    std::unique_ptr<FastPath> fast = std::make_unique<FastPath>();
    FrameView view;
    int16_t picked = 0;
};

// An object's sprite as the frame loop lists it, at the given integer view
// position.
inline SpriteRecord objectSprite(int lateral, int depth, int16_t pickId = -1, uint8_t page = 4) {
    SpriteRecord record;
    record.page = page;
    record.halfWidth = 64;
    record.texHeight = 16;
    record.texLeft = 0;
    record.texTop = 64;
    record.viewLateral = lateral * 65536;
    record.viewDepth = depth * 65536;
    record.pickId = pickId;
    return record;
}

}  // namespace cellview::testing
