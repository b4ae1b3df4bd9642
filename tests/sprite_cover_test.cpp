// Drawing sprites nearest first over a coverage mask must leave exactly the
// picture and the pick of the farthest-first order, overlaps, transparent
// texels, walls and lifted sprites included.
#include <gtest/gtest.h>

#include <random>

#include "render/sprite_cover.h"
#include "support/sprite_rig.h"

namespace cellview {
namespace {

using testing::SpriteRig;

// A picture with holes: colour 0 on a checker of 3 x 2 texel blocks.
uint8_t holed(int u, int v) { return ((u / 3 + v / 2) % 2) ? 0 : static_cast<uint8_t>(1 + (u * 7 + v) % 200); }

struct Scene {
    std::vector<SpriteRecord> sprites;
    std::vector<std::pair<int, uint16_t>> walls;  // column, height
    int pointerX, pointerY;
};

Scene randomScene(std::mt19937& rng) {
    Scene scene;
    std::uniform_int_distribution<int> lateral(-300, 300), depth(40, 900), lift(-100, 300), count(1, 40);
    const int n = count(rng);
    for (int k = 0; k < n; ++k) {
        SpriteRecord r = testing::objectSprite(lateral(rng), depth(rng), static_cast<int16_t>(-(k + 1)));
        r.lift = static_cast<int16_t>(lift(rng));
        r.viewDepth += static_cast<int32_t>(rng() % 65536);  // fractions do not change the key
        scene.sprites.push_back(r);
    }
    std::uniform_int_distribution<int> column(1, 223), height(0, 200);
    for (int k = 0; k < 30; ++k) scene.walls.push_back({column(rng), static_cast<uint16_t>(height(rng))});
    scene.pointerX = column(rng);
    scene.pointerY = std::uniform_int_distribution<int>(84, 167)(rng);
    return scene;
}

struct Outcome {
    std::vector<uint8_t> pixels;
    int16_t picked;
};

Outcome draw(const Scene& scene, DrawingPath path) {
    SpriteRig rig(path);
    rig.storePage(4, holed);
    for (auto [col, h] : scene.walls) {
        rig.resources->limits.floorLimit[static_cast<size_t>(col)] = h;
        rig.resources->limits.ceilingLimit[static_cast<size_t>(col)] = static_cast<uint16_t>(2 * h / 3);
    }
    for (const SpriteRecord& r : scene.sprites) rig.list->records[static_cast<size_t>(rig.list->spriteCount++)] = r;
    rig.pointAt(scene.pointerX, scene.pointerY);
    rig.drawList();
    return {std::vector<uint8_t>(rig.resources->backBuffer.pixels.begin(), rig.resources->backBuffer.pixels.end()),
            rig.picked};
}

TEST(SpriteCover, NearestFirstDrawsWhatFarthestFirstLeaves) {
    std::mt19937 rng(12345);
    int picks = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const Scene scene = randomScene(rng);
        const Outcome farthest = draw(scene, DrawingPath::Plain);
        const Outcome nearest = draw(scene, DrawingPath::Fast);
        ASSERT_EQ(nearest.pixels, farthest.pixels) << "trial " << trial;
        ASSERT_EQ(nearest.picked, farthest.picked) << "trial " << trial;
        picks += farthest.picked != 0;
    }
    EXPECT_GT(picks, 20);  // the pointer lay on sprites in a fair share of the trials
}

TEST(SpriteCover, MixedPagesKeepTheFarthestFirstOrder) {
    SpriteRig rig(DrawingPath::Fast);
    SpriteRecord a = testing::objectSprite(0, 256, -1, 4);
    SpriteRecord b = testing::objectSprite(0, 300, -2, 5);
    rig.list->records[0] = a;
    rig.list->records[1] = b;
    rig.list->spriteCount = 2;
    PassContext ctx = rig.context();
    EXPECT_FALSE(drawSpritesNearestFirst(ctx, *rig.list));
    EXPECT_EQ(rig.drawnCount(), 0);
}

}  // namespace
}  // namespace cellview
