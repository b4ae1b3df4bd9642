// Wall pages prepared for drawing by columns: each page turned on its side
// (column-major), and for relief lighting pre-lit for every light factor, so
// a wall pixel costs one texel read and one shade look-up whether relief is
// on or off. Built lazily from the texture store; the pictures are the same
// bytes the three-table look-up gives.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "render/render_context.h"
#include "render/wall_light.h"

namespace cellview {

class WallTextureCache {
public:
    WallTextureCache();

    // The page a face draws with, fetched as the wall pass would fetch it: a
    // page the store refuses leaves the page selected last.
    void select(XmsBlockStore& store, int32_t n);

    // Column u (0..127) of the selected page, 128 texels top to bottom: as
    // stored, or relief-lit with light factor `factor` (-32..+32) through the
    // relief map and the tables, which must not change once used here.
    const uint8_t* column(int u) const { return selected_->upright.data() + u * kPageSide; }
    const uint8_t* litColumn(int u, int factor, const RenderResources& resources);

    // wallLightFactor of the column, remembered for the four sides of solid
    // blocks while the view angle stays the same; the wall pass says which
    // side a face is.
    int lightFactor(double viewAngle, int col, FaceLight light);

private:
    // A page lit with one factor, column-major, built a column at a time as
    // the walls ask for them: a turning view meets many factors, each on
    // only a few columns.
    struct LitPage {
        TexturePage texels;
        std::array<uint64_t, 2> built{};  // one bit per column
    };
    struct Page {
        PageTag tag;
        TexturePage upright;  // column-major: texel (u, v) at u * 128 + v
        std::array<std::unique_ptr<LitPage>, 65> lit;  // by factor + 32
    };

    std::array<std::unique_ptr<Page>, 16> pages_;
    Page* selected_;
    Page blank_;  // what a buffer held before any page reached it: zeros

    double memoAngle_ = 0.0;
    bool memoValid_ = false;
    std::array<std::array<int8_t, 224>, 4> factors_{};
    std::array<std::array<bool, 224>, 4> known_{};
};

}  // namespace cellview
