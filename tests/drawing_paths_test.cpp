// The two drawing paths, pass by pass, on the default data: a walk of views
// through the generated world is drawn twice, the plain way and the fast
// way, each pass over the frame the passes before it left; the first pass
// and pixel where the two part is named.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/cell_order.h"
#include "render/compass_pass.h"
#include "render/fast_path.h"
#include "render/floor_pass.h"
#include "render/icon_pass.h"
#include "render/sprite_pass.h"
#include "render/view_geometry.h"
#include "render/wall_pass.h"
#include "support/test_support.h"

namespace cellview {
namespace {

constexpr double kPi = std::numbers::pi;

// One drawing path's own frame, limits, world and caches; the texture store
// and the tables it starts from are the started engine's.
struct Lane {
    Lane(const Engine& engine, DrawingPath path)
        : resources(std::make_unique<RenderResources>(engine.render())),
          map(std::make_unique<WorldMap>(engine.state().map)),
          fast(path == DrawingPath::Fast ? std::make_unique<FastPath>() : nullptr) {}
    std::unique_ptr<RenderResources> resources;
    std::unique_ptr<WorldMap> map;
    std::unique_ptr<FastPath> fast;
    std::unique_ptr<SpriteList> sprites = std::make_unique<SpriteList>();
    std::optional<FloorPick> floorPick;
    int16_t spritePick = 0;
    bool iconHit = false;
};

struct View {
    const char* what;
    int16_t cellX, cellY, posX, posY;
    double angle;
    bool relief;
    int16_t pointerX, pointerY;
    bool leftButton;
    uint8_t doorOpening;  // of the start room's door at (4, 4)
};

// The start room and its door, seen from several places, at angles that
// are and are not multiples of a quarter turn, relief on and off, with the
// pointer over walls, floor, door leaves and objects.
const View kViews[] = {
    {"start, looking +x", 2, 2, 1024, 1024, 0.0, true, 112, 84, false, 0},
    {"start, relief off", 2, 2, 1024, 1024, 0.0, false, 112, 84, false, 0},
    {"start, turned a little", 2, 2, 1024, 1024, 0.3, true, 60, 130, true, 0},
    {"start, same view again", 2, 2, 1024, 1024, 0.3, true, 60, 130, true, 0},
    {"middle of the room", 3, 2, 2048, 2048, 2.5, true, 200, 40, false, 0},
    {"towards the door", 4, 3, 2048, 1024, 3 * kPi / 2, true, 112, 100, true, 0},
    {"the door half open", 4, 3, 2048, 1024, 3 * kPi / 2 + 0.2, true, 100, 90, true, 30},
    {"the door open, relief off", 4, 3, 2048, 3000, 3 * kPi / 2, false, 112, 150, true, 63},
    {"through the door", 4, 5, 2048, 600, 4.0, true, 150, 120, false, 63},
    {"back into the room", 4, 5, 2048, 2048, kPi / 2, true, 112, 84, true, 63},
    {"a corner", 2, 3, 3500, 3500, 5.5, true, 30, 160, true, 0},
    {"a full turn less a little", 2, 2, 1024, 1024, 2 * kPi - 0.01, true, 223, 167, false, 0},
};

FrameView frameViewOf(const View& v) {
    const ViewRotation rotation = viewRotationFor(v.angle);
    return FrameView{.cellX = v.cellX,
                     .cellY = v.cellY,
                     .posX = v.posX,
                     .posY = v.posY,
                     .viewAngle = v.angle,
                     .viewSin = rotation.viewSin,
                     .viewCos = rotation.viewCos,
                     .reliefEnabled = v.relief,
                     .pointerX = v.pointerX,
                     .pointerY = v.pointerY,
                     .leftButton = v.leftButton};
}

// A few objects straight ahead and to the sides, one to three cells out, so
// they overlap one another and the walls.
std::vector<SpriteRequest> objectsAhead(const View& v) {
    std::vector<SpriteRequest> requests;
    const double x = v.cellX * 64 + v.posX / 64.0;
    const double y = v.cellY * 64 + v.posY / 64.0;
    for (int k = 0; k < 9; ++k) {
        const double ahead = 40 + 20 * (k / 3);
        const double side = 18.0 * (k % 3 - 1);
        const auto wx = static_cast<int16_t>(x + ahead * std::cos(v.angle) + side * std::sin(v.angle));
        const auto wy = static_cast<int16_t>(y - ahead * std::sin(v.angle) + side * std::cos(v.angle));
        requests.push_back(SpriteRequest{.pickId = static_cast<int16_t>(-(k + 1)),
                                         .page = kHudPage,
                                         .worldX = wx,
                                         .worldY = wy,
                                         .halfWidth = kObjectSprite.width,
                                         .texHeight = kObjectSprite.height,
                                         .texLeft = kObjectSprite.left,
                                         .texTop = kObjectSprite.top});
    }
    return requests;
}

// The passes in frame order, each a step both lanes take before they are compared.
struct Pass {
    const char* name;
    void (*draw)(PassContext& ctx, Lane& lane, const View& view);
};

const Pass kPasses[] = {
    {"walls",
     [](PassContext& ctx, Lane& lane, const View&) {
         forEachOffsetAround(8, [&](int dx, int dy) {
             drawWallCell(ctx, *lane.map, static_cast<int16_t>(dx), static_cast<int16_t>(dy));
         });
     }},
    {"ceiling",
     [](PassContext& ctx, Lane&, const View& v) {
         drawCeiling(ctx, static_cast<int16_t>(v.cellX * 32 + v.posX / 128 - 77), static_cast<int16_t>(v.cellY * 32 + v.posY / 128));
     }},
    {"floor", [](PassContext& ctx, Lane& lane, const View&) { lane.floorPick = drawFloor(ctx); }},
    {"sprites",
     [](PassContext& ctx, Lane& lane, const View& v) {
         lane.sprites->release();
         for (const SpriteRequest& request : objectsAhead(v)) addSprite(*lane.sprites, ctx.view, request);
         lane.spritePick = drawSprites(ctx, *lane.sprites);
     }},
    {"compass",
     [](PassContext& ctx, Lane&, const View& v) {
         const ViewRotation needle = viewRotationFor(v.angle + kPi);
         drawCompass(ctx, needle.viewSin, needle.viewCos);
     }},
    {"icons",
     [](PassContext& ctx, Lane& lane, const View& v) {
         lane.iconHit = drawIcon(ctx, hudIcon(kObjectIcon, 250, 40, Opaque, 1));
         drawIcon(ctx, hudIcon(kArrowPointer, v.pointerX, v.pointerY, Opaque));
     }},
};

// Where the two lanes first differ, or nothing.
std::optional<std::string> firstDifference(const Lane& plain, const Lane& fast) {
    std::ostringstream out;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const int a = plain.resources->backBuffer.at(x, y);
            const int b = fast.resources->backBuffer.at(x, y);
            if (a == b) continue;
            out << "pixel (" << x << ", " << y << "): plain " << a << ", fast " << b;
            return out.str();
        }
    const ColumnLimits& la = plain.resources->limits;
    const ColumnLimits& lb = fast.resources->limits;
    for (size_t col = 0; col < la.floorLimit.size(); ++col) {
        if (la.floorLimit[col] == lb.floorLimit[col] && la.ceilingLimit[col] == lb.ceilingLimit[col]) continue;
        out << "limits of column " << col;
        return out.str();
    }
    if (std::memcmp(plain.map.get(), fast.map.get(), sizeof(WorldMap)) != 0) return "the doors";
    const auto pickX = [](const Lane& lane) { return lane.floorPick ? lane.floorPick->floorPickX : kNoFloorPick; };
    const auto pickY = [](const Lane& lane) { return lane.floorPick ? lane.floorPick->floorPickY : int16_t{0}; };
    if (pickX(plain) != pickX(fast) || pickY(plain) != pickY(fast)) return "the floor pick";
    if (plain.spritePick != fast.spritePick) return "the sprite pick";
    if (plain.iconHit != fast.iconHit) return "the icon pick";
    return std::nullopt;
}

TEST(DrawingPaths, AgreePassByPassOnTheDefaultData) {
    testing::HeadlessRun run("");
    ASSERT_TRUE(run.engine().start());
    Engine& engine = run.engine();
    Lane plain(engine, DrawingPath::Plain);
    Lane fast(engine, DrawingPath::Fast);
    for (const View& v : kViews) {
        SCOPED_TRACE(v.what);
        const FrameView view = frameViewOf(v);
        for (Lane* lane : {&plain, &fast}) {
            lane->resources->limits.clear();
            lane->resources->backBuffer = lane->resources->background;
            lane->map->at(4, 4).setDoorOpening(v.doorOpening);
            lane->map->at(4, 4).setDoorState(Idle);
        }
        for (const Pass& pass : kPasses) {
            for (Lane* lane : {&plain, &fast}) {
                PassContext ctx{*lane->resources, engine.textureStore(), view, lane->fast.get()};
                pass.draw(ctx, *lane, v);
            }
            const std::optional<std::string> difference = firstDifference(plain, fast);
            ASSERT_FALSE(difference) << "the " << pass.name << " pass first differs at " << *difference;
        }
    }
}

}  // namespace
}  // namespace cellview
