// Wall cells and faces: visible block faces, door leaves, and the cut of a face into spans.
#include "render/wall_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "common/fixed_math.h"
#include "platform/texture_store.h"
#include "render/fast_path.h"
#include "render/page_fetch.h"
#include "render/view_geometry.h"
#include "render/wall_light.h"
#include "world/doors.h"

namespace cellview {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int16_t kSide = kWorldUnitsPerCell;  // a cell side in world units
constexpr int16_t kHalfSide = kSide / 2;
constexpr int16_t kLeafReach = 32;             // a leaf's length in world units
constexpr int16_t kSpanColumns = 32;

// A neighbour outside the grid counts as solid, so no face is drawn toward it.
bool openAt(const WorldMap& map, int x, int y) { return WorldMap::inside(x, y) && !map.at(x, y).solid(); }

// Each face of a block is drawn only from its own side of the block's row or
// column and only where it borders an open cell.
void drawSolidFaces(PassContext& ctx, const WorldMap& map, int x, int y, int16_t dx, int16_t dy) {
    const MapCell cell = map.at(x, y);
    const int16_t x0 = mul16(kSide, dx);
    const int16_t y0 = mul16(kSide, dy);
    const int16_t x1 = add16(x0, kSide);
    const int16_t y1 = add16(y0, kSide);
    auto face = [&](FaceSide side, PlanePoint p1, PlanePoint p2) {
        const auto texture = cell.faceTexture(static_cast<int>(side));
        drawWallFace(ctx, FaceHalf::Whole, texture, p1, p2, solidFaceLight(side));
    };
    if (dx >= 0 && openAt(map, x - 1, y)) face(FaceSide::West, {x0, y0}, {x0, y1});
    if (dy >= 0 && openAt(map, x, y - 1)) face(FaceSide::North, {x1, y0}, {x0, y0});
    if (dx <= 0 && openAt(map, x + 1, y)) face(FaceSide::East, {x1, y1}, {x1, y0});
    if (dy <= 0 && openAt(map, x, y + 1)) face(FaceSide::South, {x0, y1}, {x1, y1});
}

struct LeafFace {
    FaceHalf half;
    PlanePoint p1;
    PlanePoint p2;
    double faceAngle;
};
using LeafFaces = std::array<LeafFace, 4>;

// Each leaf has one face per side with opposite point order, so from either
// side the back-face rule keeps one of them: the left half of the door page
// on the left leaf, the right half on the right one.
LeafFaces leafFaces(uint8_t kind, int16_t x0, int16_t y0, double phi) {
    const auto sa = static_cast<int16_t>(roundHalfEven(kLeafReach * std::sin(phi)));
    const auto ca = static_cast<int16_t>(roundHalfEven(kLeafReach * std::cos(phi)));
    auto at = [&](int dxOffset, int dyOffset) {
        return PlanePoint{add16(x0, wrap16(dxOffset)), add16(y0, wrap16(dyOffset))};
    };
    if (opensAlongX(kind)) {
        // Hinged at the middles of the -y and +y edges, swinging toward +x.
        return LeafFaces{{
            {FaceHalf::RightHalf, at(kHalfSide + ca, kSide + sa), at(kHalfSide, kSide), 0.0},
            {FaceHalf::LeftHalf, at(kHalfSide, 0), at(kHalfSide + ca, -sa), 0.0},
            {FaceHalf::RightHalf, at(kHalfSide + ca, -sa), at(kHalfSide, 0), 0.0},
            {FaceHalf::LeftHalf, at(kHalfSide, kSide), at(kHalfSide + ca, kSide + sa), 0.0},
        }};
    }
    // Hinged at the middles of the -x and +x edges, swinging toward +y.
    return LeafFaces{{
        {FaceHalf::RightHalf, at(kSide + sa, kHalfSide + ca), at(kSide, kHalfSide), -phi - kPi / 2},
        {FaceHalf::LeftHalf, at(0, kHalfSide), at(-sa, kHalfSide + ca), phi + kPi / 2},
        {FaceHalf::RightHalf, at(-sa, kHalfSide + ca), at(0, kHalfSide), phi + 3 * kPi / 2},
        {FaceHalf::LeftHalf, at(kSide, kHalfSide), at(kSide + sa, kHalfSide + ca), kPi / 2 - phi},
    }};
}

// Draws both leaves; a drawn leaf pixel under the pointer with the left
// button down works the door, but only a door at rest.
void drawDoor(PassContext& ctx, MapCell& cell, int16_t dx, int16_t dy) {
    const int opening = std::min<int>(cell.doorOpening(), kDoorFullyOpen);
    const double phi = opening / 128.0 * kPi - kPi / 2;
    bool pointerHit = false;
    for (const LeafFace& face : leafFaces(cell.doorKind(), mul16(kSide, dx), mul16(kSide, dy), phi)) {
        if (drawWallFace(ctx, face.half, kDoorPage, face.p1, face.p2, doorLeafLight(face.faceAngle))) pointerHit = true;
    }
    if (pointerHit && ctx.view.leftButton && cell.doorState() == Idle) triggerDoor(cell);
}

}  // namespace

void drawWallCell(PassContext& ctx, WorldMap& map, int16_t dx, int16_t dy) {
    const int x = ctx.view.cellX + dx;
    const int y = ctx.view.cellY + dy;
    if (!WorldMap::inside(x, y)) return;
    MapCell& cell = map.at(x, y);
    if (cell.solid()) {
        drawSolidFaces(ctx, map, x, y, dx, dy);
        return;
    }
    if (isDoor(cell.doorKind())) drawDoor(ctx, cell, dx, dy);
}

bool drawWallFace(PassContext& ctx, FaceHalf half, uint8_t page, PlanePoint p1, PlanePoint p2, FaceLight light) {
    // The store refuses page numbers above 9 and leaves the page fetched last
    // in the buffer; such a face is drawn with that page.
    if (ctx.fastPath) ctx.fastPath->walls.select(ctx.textureStore, page);
    else fetchPage(ctx.textureStore, page, ctx.resources.wallPage, ctx.resources.wallPageTag);
    const PlanePoint q0{mul16(4, p1.x), mul16(4, p1.y)};
    const PlanePoint d{mul16(4, sub16(p2.x, p1.x)), mul16(4, sub16(p2.y, p1.y))};
    const int16_t parts = half == FaceHalf::Whole ? 4 : 2;
    // The two divisors spelled out, so that neither is a division at run time.
    auto divided = [&](int16_t v) { return parts == 4 ? divTrunc16(v, 4) : divTrunc16(v, 2); };
    auto divisionPoint = [&](int16_t t) {
        return PlanePoint{add16(q0.x, divided(mul16(t, d.x))), add16(q0.y, divided(mul16(t, d.y)))};
    };
    const int16_t firstBase = half == FaceHalf::RightHalf ? 2 * kSpanColumns : 0;
    bool pointerHit = false;
    const uint32_t columnsBefore = ctx.resources.counters.columnsDrawn;
    for (int16_t t = 0; t < parts; ++t) {
        const auto base = static_cast<int16_t>(firstBase + t * kSpanColumns);
        if (drawWallSpan(ctx, divisionPoint(t), divisionPoint(static_cast<int16_t>(t + 1)), base, light)) {
            pointerHit = true;
        }
    }
    if (ctx.resources.counters.columnsDrawn != columnsBefore) {
        ++ctx.resources.counters.facesDrawn;
        if (page < 32) ctx.resources.counters.pagesDrawn |= 1u << page;
    }
    return pointerHit;
}

}  // namespace cellview
