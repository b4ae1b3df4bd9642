// Drawing a world from above.
#include "host/common/world_map_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/colour_components.h"
#include "world/doors.h"
#include "world/world_start.h"

namespace cellview {

namespace {

constexpr int kCell = kMapPixelsPerCell;
constexpr int kFaceBand = 3;  // pixels of a face's edge drawn in its page's colour
constexpr Rgb kBlockFill{34, 34, 40};
constexpr Rgb kStartArrow{255, 255, 255};
constexpr Rgb kOutline{0, 0, 0};
constexpr Rgb kListedObject{255, 214, 40};
constexpr Rgb kRandomObject{240, 140, 30};
constexpr Rgb kWayThrough{90, 230, 110};
constexpr Rgb kNoWayThrough{235, 60, 50};

// The whole cell is filled first and the face bands go over it. Bands meet in the cell's corners,
// where the side drawn later wins: with north and east both open, the top right corner takes
// east's colour.
void drawBlock(Canvas& canvas, const WorldMap& map, int x, int y, const PageColours& pages) {
    canvas.fillRect(x * kCell, y * kCell, kCell, kCell, kBlockFill);
    const MapCell& c = map.at(x, y);
    // West, north, east, south, drawn only where an open neighbour shows them.
    const int sideX[4] = {-1, 0, 1, 0}, sideY[4] = {0, -1, 0, 1};
    for (int side = 0; side < 4; ++side) {
        const int nx = x + sideX[side], ny = y + sideY[side];
        // The bounds test must come first, as it keeps map.at from being asked for a cell off the
        // map. Faces on the map's rim that look outward get no band; a face beside a door cell
        // does, since doors are not solid.
        if (!WorldMap::inside(nx, ny) || map.at(nx, ny).solid()) continue;
        const uint8_t page = c.faceTexture(side);
        // A page number past the table is shown in magenta instead of indexing beyond the end of
        // pages.
        const Rgb colour = page < kTexturePageCount ? pages[page] : Rgb{255, 0, 255};
        // West and north bands start at the cell's own origin; east and south are pushed to the
        // far edge. With 12 pixels to a cell and a band of 3 they start at 9 and cover pixels 9 to
        // 11.
        const int left = side == 2 ? kCell - kFaceBand : 0, top = side == 3 ? kCell - kFaceBand : 0;
        const bool across = side == 1 || side == 3;
        canvas.fillRect(x * kCell + left, y * kCell + top, across ? kCell : kFaceBand, across ? kFaceBand : kCell,
                        colour);
    }
}

// The leaves at their starting opening, hinged as the renderer hinges them
// (in cell units: kinds 1 and 3 at the middles of the -y and +y edges,
// swinging toward +x; kinds 2 and 4 at the middles of the -x and +x edges,
// swinging toward +y), and marks on the edges the way through crosses.
void drawDoor(Canvas& canvas, const MapCell& c, int x, int y, Rgb floor, const PageColours& pages) {
    canvas.fillRect(x * kCell, y * kCell, kCell, kCell, floor);
    // An opening of 0 gives phi = -90 degrees, so s = -0.5 and k = 0: both tips land at (0.5, 0.5)
    // and the leaves meet in the middle of the cell. At phi = 0 they stand at right angles to
    // that, with their tips on two corners of the cell.
    const double phi = std::min<int>(c.doorOpening(), kDoorFullyOpen) / 128.0 * std::numbers::pi - std::numbers::pi / 2;
    const double s = std::sin(phi) / 2, k = std::cos(phi) / 2;
    const bool alongX = opensAlongX(c.doorKind());
    const bool passable = isSwingDoor(c.doorKind());
    // Turns a position in cell units into canvas pixels. In cell column 2, u = 0.5 gives 30;
    // values outside 0 to 1 are allowed, as an open leaf reaches into the neighbouring cell.
    const auto at = [&](double u, double v, double& px, double& py) {
        px = (x + u) * kCell;
        py = (y + v) * kCell;
    };
    const Rgb leaf = passable ? mixed(pages[0], Rgb{255, 255, 255}, 0.25) : kNoWayThrough;
    double hinges[2][2], tips[2][2];
    if (alongX) {
        at(0.5, 1, hinges[0][0], hinges[0][1]);
        at(0.5 + k, 1 + s, tips[0][0], tips[0][1]);
        at(0.5, 0, hinges[1][0], hinges[1][1]);
        at(0.5 + k, -s, tips[1][0], tips[1][1]);
    } else {
        at(1, 0.5, hinges[0][0], hinges[0][1]);
        at(1 + s, 0.5 + k, tips[0][0], tips[0][1]);
        at(0, 0.5, hinges[1][0], hinges[1][1]);
        at(-s, 0.5 + k, tips[1][0], tips[1][1]);
    }
    for (int i = 0; i < 2; ++i) canvas.line(hinges[i][0], hinges[i][1], tips[i][0], tips[i][1], 2.5, leaf);
    const Rgb mark = passable ? kWayThrough : kNoWayThrough;
    // A stroke 4 pixels long, centred on the middle of both edges the way through crosses and
    // lying along the edge: upright for a door passed along x, level otherwise.
    for (double end : {0.0, 1.0}) {
        double px = 0, py = 0;
        if (alongX) at(end, 0.5, px, py);
        else at(0.5, end, px, py);
        canvas.line(px - (alongX ? 0 : 2), py - (alongX ? 2 : 0), px + (alongX ? 0 : 2), py + (alongX ? 2 : 0), 2.5,
                    mark);
    }
}

void drawStart(Canvas& canvas, const WorldStart& start) {
    const double cx = (start.x + 0.5) * kCell, cy = (start.y + 0.5) * kCell;
    const double a = facingAngle(start.facing);
    // The view direction is (cos, -sin): north is up the picture.
    const double fx = std::cos(a), fy = -std::sin(a);
    // The larger black triangle has to go first so that the white one leaves a rim of it showing.
    // Their radii are 6.64 and 5.04 pixels.
    for (const auto& [grow, colour] : {std::pair{1.6, kOutline}, std::pair{0.0, kStartArrow}}) {
        const double r = 0.42 * kCell + grow;
        // The tip lies r ahead of the centre; the two rear corners lie 0.7 r back and 0.7 r to
        // either side, which puts them about r from the centre as well.
        const double xs[3] = {cx + fx * r, cx - fx * r * 0.7 + fy * r * 0.7, cx - fx * r * 0.7 - fy * r * 0.7};
        const double ys[3] = {cy + fy * r, cy - fy * r * 0.7 - fx * r * 0.7, cy - fy * r * 0.7 + fx * r * 0.7};
        canvas.triangle(xs, ys, colour);
    }
}

// The first `listed` entries of the table are taken to be the world file's own objects and the
// rest to be placed at random; the colour rests on that order alone.
void drawObjects(Canvas& canvas, const ObjectTable& objects, size_t listed) {
    // The cast keeps the fraction that an integer division would drop.
    const double scale = static_cast<double>(kCell) / kObjectUnitsPerCell;
    for (size_t k = 0; k < objects.size(); ++k) {
        const double x = objects[k].x * scale, y = objects[k].y * scale;
        canvas.disc(x, y, 2.6, kOutline);
        canvas.disc(x, y, 1.6, k < listed ? kListedObject : kRandomObject);
    }
}

}  // namespace

PageColours pageColours(const uint8_t* texturePages, const uint8_t* sixBitPalette) {
    const RgbPalette rgb = widenColourTable(sixBitPalette);
    PageColours colours{};
    for (int p = 0; p < kTexturePageCount; ++p) {
        uint64_t sum[3] = {};
        for (size_t i = 0; i < kPageBytes; ++i) {
            const uint8_t index = texturePages[static_cast<size_t>(p) * kPageBytes + i];
            // Three components to a colour: index 255 reads entries 765 to 767, the last of the
            // 768.
            for (int k = 0; k < 3; ++k) sum[k] += rgb[index * 3u + static_cast<size_t>(k)];
        }
        colours[static_cast<size_t>(p)] = Rgb{static_cast<uint8_t>(sum[0] / kPageBytes),
                                              static_cast<uint8_t>(sum[1] / kPageBytes),
                                              static_cast<uint8_t>(sum[2] / kPageBytes)};
    }
    return colours;
}

Canvas drawWorldMap(const WorldFile& world, const PageColours& pages, const std::function<void(Canvas&)>& underMarks) {
    const Rgb floor = mixed(pages[1], Rgb{255, 255, 255}, 0.35);
    // The layout's object table may be longer than the file's list, so the file's own count is
    // passed to drawObjects below to tell the two apart.
    const WorldLayout layout = layOutWorld(&world);
    // The canvas starts as floor throughout, so open cells without a door need no drawing of their
    // own.
    Canvas canvas(kMapPictureSide, kMapPictureSide, floor);
    for (int y = 0; y < kMapSize; ++y)
        for (int x = 0; x < kMapSize; ++x) {
            const MapCell& c = layout.map.at(x, y);
            if (c.solid()) drawBlock(canvas, layout.map, x, y, pages);
            else if (c.doorKind() != 0) drawDoor(canvas, c, x, y, floor, pages);
        }
    // Calling an empty std::function would throw, so the default argument is skipped here.
    if (underMarks) underMarks(canvas);
    drawObjects(canvas, layout.objects, world.objects.size());
    drawStart(canvas, world.start);
    return canvas;
}

}  // namespace cellview
