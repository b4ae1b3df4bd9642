// Telling what a world holds, and the warnings of `world check`.
#include "world/world_report.h"

#include <map>

#include "world/doors.h"

namespace cellview {

namespace {

constexpr int kCells = kMapSize * kMapSize;
// The four sides in face order: toward -x, -y, +x, +y.
constexpr int kSideX[4] = {-1, 0, 1, 0};
// Read together with kSideX: side 2 is the step (1, 0). The order must stay that of faceTexture's
// sides and of kFaceNames.
constexpr int kSideY[4] = {0, -1, 0, 1};
constexpr const char* kFaceNames[4] = {"west", "north", "east", "south"};

std::string cellName(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// Solid cells are ruled out first, since their byte 1 is a face's page and would pass for a door
// kind.
bool isDoor(const MapCell& c) { return !c.solid() && c.doorKind() != 0; }
bool passableKind(const MapCell& c) { return c.doorKind() == 1 || c.doorKind() == 2; }
// Kinds 1 and 3 close the cell across x, so their way through runs along x.
bool wayAlongX(const MapCell& c) { return c.doorKind() == 1 || c.doorKind() == 3; }
// A door that is opening counts as open, however far it has got; one that is closing does not,
// even from fully open.
bool startsOpen(const MapCell& c) {
    return (c.doorOpening() == kDoorFullyOpen && c.doorState() == Idle) || c.doorState() == Opening;
}
// A resting door moves only when a press finds it shut or fully open.
bool stuck(const MapCell& c) {
    return c.doorState() == Idle && c.doorOpening() != 0 && c.doorOpening() != kDoorFullyOpen;
}

// Tells whether a step in direction side (an index into kSideX and kSideY) may end in this cell.
// Only entering is tested; leaving a door is decided by the next cell.
bool canEnter(const MapCell& to, int side) {
    if (to.solid()) return false;
    if (!isDoor(to)) return true;
    if (!passableKind(to) || stuck(to)) return false;
    const bool alongX = side == 0 || side == 2;
    // A shut door of kind 1 lets in a step along x (sides 0 and 2) and refuses one along y; kind 2
    // is the other way round. A door that starts open takes both.
    return startsOpen(to) || alongX == wayAlongX(to);
}

std::string plural(long n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

void reportCells(const WorldMap& map, WorldReport& r) {
    int solid = 0, open = 0;
    // An ordered map, so that the report lists the kinds in ascending order.
    std::map<int, int> doorsByKind;
    for (const MapCell& c : map.cells) {
        if (c.solid()) ++solid;
        else if (isDoor(c)) ++doorsByKind[c.doorKind()];
        else ++open;
    }
    r.lines.push_back("cells: " + std::to_string(solid) + " solid, " + std::to_string(open) + " open, " +
                      plural(kCells - solid - open, "door"));
    std::string kinds;
    for (const auto& [kind, n] : doorsByKind) kinds += (kinds.empty() ? "" : ", ") + ("kind " + std::to_string(kind) + ": " + std::to_string(n));
    if (!kinds.empty()) r.lines.push_back("doors by kind: " + kinds);
    for (int y = 0; y < kMapSize; ++y)
        for (int x = 0; x < kMapSize; ++x) {
            const MapCell& c = map.at(x, y);
            if (!isDoor(c)) continue;
            r.lines.push_back("  door " + cellName(x, y) + ": kind " + std::to_string(c.doorKind()) + ", opening " +
                              std::to_string(c.doorOpening()) + ", " +
                              (c.doorState() == Idle ? "idle" : c.doorState() == Opening ? "opening" : "closing") +
                              ", passed along " + (wayAlongX(c) ? "x" : "y"));
        }
}

// The pages on faces that can be seen: those of solid blocks beside an open cell.
void reportPages(const WorldMap& map, WorldReport& r) {
    std::map<int, int> pages[4];
    for (int y = 0; y < kMapSize; ++y)
        for (int x = 0; x < kMapSize; ++x) {
            const MapCell& c = map.at(x, y);
            if (!c.solid()) continue;
            for (int side = 0; side < 4; ++side) {
                const int nx = x + kSideX[side], ny = y + kSideY[side];
                // Faces on the map's outer edge have no neighbour and are left out. A door's cell
                // is not solid, so a face beside it counts, and a block with two open sides is
                // counted once for each side.
                if (WorldMap::inside(nx, ny) && !map.at(nx, ny).solid()) ++pages[side][c.faceTexture(side)];
            }
        }
    r.lines.push_back("pages on the faces that can be seen:");
    for (int side = 0; side < 4; ++side) {
        std::string line = std::string("  ") + kFaceNames[side] + " faces:";
        for (const auto& [page, n] : pages[side]) line += " page " + std::to_string(page) + " (" + std::to_string(n) + ")";
        if (pages[side].empty()) line += " none";
        r.lines.push_back(line);
    }
}

void warnOfDoors(const WorldMap& map, WorldReport& r) {
    for (int y = 0; y < kMapSize; ++y)
        for (int x = 0; x < kMapSize; ++x) {
            const MapCell& c = map.at(x, y);
            // The advice below pairs kinds 1 with 2 and 3 with 4, which says nothing about higher
            // numbers.
            if (!isDoor(c) || c.doorKind() > 4) continue;
            // The unit step along the way through: (1, 0) for kinds 1 and 3, (0, 1) for the
            // others.
            const int ax = wayAlongX(c) ? 1 : 0, ay = 1 - ax;
            // Both neighbours must be solid for a warning. They are read without a bounds test,
            // which relies on the solid border: a door at x = 0 would ask for x = -1.
            if (map.at(x - ax, y - ay).solid() && map.at(x + ax, y + ay).solid())
                r.warnings.push_back("door " + cellName(x, y) + ": its way through runs along " +
                                     (ax ? "x" : "y") + ", and is walled off on both sides (kind " +
                                     std::to_string(ax ? c.doorKind() + 1 : c.doorKind() - 1) +
                                     " is passed along " + (ax ? "y" : "x") + ")");
            if (stuck(c))
                r.warnings.push_back("door " + cellName(x, y) + ": at rest at opening " +
                                     std::to_string(c.doorOpening()) +
                                     ", so no press can move it (only a shut or a fully open door moves)");
        }
}

// Where a statement stands, for a world read from a file; a world made by
// a program has no lines to name.
std::string lineOf(int line) { return line > 0 ? " (line " + std::to_string(line) + ")" : std::string(); }

void warnOfUnreachable(const WorldFile& world, const WorldLayout& layout, WorldReport& r) {
    const auto reach = reachableCells(layout.map, world.start);
    for (size_t k = 0; k < world.objects.size(); ++k) {
        const ObjectPlace& p = world.objects[k].place;
        // Units become cells by whole division: 100 / 64 is cell 1.
        const int x = p.x / kObjectUnitsPerCell, y = p.y / kObjectUnitsPerCell;
        if (!reach[static_cast<size_t>(y * kMapSize + x)])
            r.warnings.push_back("object " + std::to_string(k) + lineOf(world.objects[k].line) + " stands in cell " +
                                 cellName(x, y) + ", which the start cannot reach");
    }
    // Regions of open cells the start cannot reach. Doors are where regions
    // meet, not places people mean to go, so they belong to none.
    const auto unreached = [&](int cell) {
        const MapCell& c = layout.map.cells[static_cast<size_t>(cell)];
        return !reach[static_cast<size_t>(cell)] && !c.solid() && !isDoor(c);
    };
    // Shared by all the fills below, so a region is reported once.
    std::array<bool, kCells> seen{};
    // Cells are scanned row by row, so the cell named in the warning is the leftmost one in the
    // region's top row.
    for (int i = 0; i < kCells; ++i) {
        if (seen[static_cast<size_t>(i)] || !unreached(i)) continue;
        std::vector<int> todo{i};
        seen[static_cast<size_t>(i)] = true;
        int size = 0, objects = 0;
        while (!todo.empty()) {
            const int cell = todo.back();
            todo.pop_back();
            ++size;
            // This counts every object in the layout, those placed at random as well as the listed
            // ones. The comparison yields 0 or 1, which is added.
            for (const WorldObject& o : layout.objects)
                objects += (o.y / kObjectUnitsPerCell) * kMapSize + o.x / kObjectUnitsPerCell == cell;
            for (int side = 0; side < 4; ++side) {
                // Stepping on the index has no bounds test and would wrap from one row to the next
                // at an edge. The solid border prevents that: an open cell lies at 1 to 62 both
                // ways, so its neighbours are on the map.
                const int n = cell + kSideY[side] * kMapSize + kSideX[side];
                if (seen[static_cast<size_t>(n)] || !unreached(n)) continue;
                // Marked when pushed, not when taken out; otherwise two neighbours could push the
                // same cell and it would be counted twice.
                seen[static_cast<size_t>(n)] = true;
                todo.push_back(n);
            }
        }
        r.warnings.push_back("a region of " + plural(size, "open cell") + " around " +
                             cellName(i % kMapSize, i / kMapSize) + " that the start cannot reach" +
                             (objects > 0 ? ", holding " + plural(objects, "object") : std::string()));
    }
}

}  // namespace

// Floods outward from the start, with canEnter judging each step. The start cell is marked without
// a test, so it must lie on the map.
std::array<bool, kMapSize * kMapSize> reachableCells(const WorldMap& map, const WorldStart& start) {
    std::array<bool, kCells> reach{};
    std::vector<int> todo{start.y * kMapSize + start.x};
    reach[static_cast<size_t>(todo.front())] = true;
    while (!todo.empty()) {
        const int cell = todo.back();
        todo.pop_back();
        // The index is split back into coordinates, 130 into x = 2, y = 2, so that a step past
        // column 63 is seen as leaving the map.
        const int x = cell % kMapSize, y = cell / kMapSize;
        for (int side = 0; side < 4; ++side) {
            const int nx = x + kSideX[side], ny = y + kSideY[side];
            // The inside test has to come first, as it guards the index into reach.
            if (!WorldMap::inside(nx, ny) || reach[static_cast<size_t>(ny * kMapSize + nx)]) continue;
            // A refused cell stays unmarked, because a door refused from one side may still be
            // entered from another.
            if (!canEnter(map.at(nx, ny), side)) continue;
            reach[static_cast<size_t>(ny * kMapSize + nx)] = true;
            todo.push_back(ny * kMapSize + nx);
        }
    }
    return reach;
}

// The cells, doors and reach are judged on the laid out map, while the objects' own warnings use
// the listed ones, which have line numbers.
WorldReport reportWorld(const WorldFile& world) {
    WorldReport r;
    const WorldLayout layout = layOutWorld(&world);
    reportCells(layout.map, r);
    reportPages(layout.map, r);
    // The subtraction below needs a list no longer than kObjectCount, a limit readObject keeps for
    // worlds read from a file.
    const size_t listed = world.objects.size();
    r.lines.push_back("objects: " + std::to_string(listed) + " listed, " +
                      std::to_string(kObjectCount - static_cast<int>(listed)) + " placed at random open cells");
    r.lines.push_back("start: cell " + cellName(world.start.x, world.start.y) + ", facing " +
                      facingName(world.start.facing));
    warnOfDoors(layout.map, r);
    warnOfUnreachable(world, layout, r);
    return r;
}

}  // namespace cellview
