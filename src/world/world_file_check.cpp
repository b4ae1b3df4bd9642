// What a world's legend words mean as cell bytes, and the rules every world
// keeps so that the engine can rely on them.
#include <numbers>

#include "world/world_legend.h"

namespace cellview {

// Builds cell bytes from legend meanings, converts facings and door states to and from their
// words, and checks a finished world. checkWorld goes from the legend's characters to the grid,
// then to the start and the objects, and returns at the first broken rule. The order matters: the
// grid pass proves that each character has a meaning, and only then is the map built that the
// later tests read.
MapCell solidCell(const int pages[4]) {
    MapCell cell;
    for (size_t b = 0; b < 4; ++b) cell.bytes[b] = static_cast<uint8_t>(pages[b]);
    cell.bytes[4] = 2;
    return cell;
}

// The same five bytes generateMap leaves in an open cell without a door.
MapCell openCell() { return MapCell{{0, 0, 2, 2, 2}}; }

// Kind 2, opening 2 and Closing give 0, 2, 2, 2, 2, the bytes of the swing door that generateMap
// makes.
MapCell doorCell(int kind, int opening, DoorState state) {
    return MapCell{{0, static_cast<uint8_t>(kind), 2, static_cast<uint8_t>(opening), static_cast<uint8_t>(state)}};
}

// Built on the first call and kept until the program ends, so the reference stays good.
const std::vector<LegendEntry>& builtInLegend() {
    static const int kPageTwo[4] = {2, 2, 2, 2};
    static const std::vector<LegendEntry> legend = {{'#', solidCell(kPageTwo), 0}, {'.', openCell(), 0}};
    return legend;
}

bool isLegendKind(std::string_view word) { return word == "solid" || word == "open" || word == "door"; }

namespace {

// Indexed by the value of Facing, so the order must follow that enum.
constexpr const char* kFacingNames[] = {"east", "north", "west", "south"};
// Indexed by the value of DoorState: idle 0, opening 1, closing 2.
constexpr const char* kDoorStateNames[] = {"idle", "opening", "closing"};

std::string cellName(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
std::string rowPlace(int x, int y) { return "row " + std::to_string(y) + ", column " + std::to_string(x); }

}  // namespace

std::optional<Facing> facingNamed(std::string_view word) {
    for (int f = 0; f < 4; ++f)
        if (word == kFacingNames[f]) return static_cast<Facing>(f);
    return std::nullopt;
}

const char* facingName(Facing facing) { return kFacingNames[static_cast<int>(facing)]; }

// Each expression in double as written, with pi the double nearest to it.
double facingAngle(Facing facing) {
    constexpr double pi = std::numbers::pi;
    switch (facing) {
        case Facing::North: return pi / 2;
        case Facing::West: return pi;
        case Facing::South: return 3 * pi / 2;
        case Facing::East: break;
    }
    return 0.0;
}

std::optional<DoorState> doorStateNamed(std::string_view word) {
    for (int s = 0; s < 3; ++s)
        if (word == kDoorStateNames[s]) return static_cast<DoorState>(s);
    return std::nullopt;
}

// Takes a raw cell byte, which may exceed 2, so the range is tested before the table is read.
const char* doorStateName(uint8_t state) { return state < 3 ? kDoorStateNames[state] : "?"; }

// The pointer leads into the legend vector and holds only until that vector changes.
const LegendEntry* WorldFile::meaningOf(char symbol) const {
    for (const LegendEntry& e : legend)
        if (e.symbol == symbol) return &e;
    return nullptr;
}

WorldMap WorldFile::cells() const {
    // One table look-up per cell replaces a legend search for each of the 4096 cells. The unsigned
    // cast keeps characters above 127 from giving a negative index.
    std::array<const LegendEntry*, 256> bySymbol{};
    for (const LegendEntry& e : legend) bySymbol[static_cast<unsigned char>(e.symbol)] = &e;
    WorldMap map;
    for (size_t i = 0; i < grid.size(); ++i) {
        const LegendEntry* e = bySymbol[static_cast<unsigned char>(grid[i])];
        if (e) map.cells[i] = e->cell;
    }
    return map;
}

// Keeps the order, so that place k becomes object k in placeObjects.
std::vector<ObjectPlace> WorldFile::listedPlaces() const {
    std::vector<ObjectPlace> places;
    for (const ListedObject& o : objects) places.push_back(o.place);
    return places;
}

std::optional<WorldError> checkWorld(const WorldFile& world) {
    const auto rowLine = [&](int y) { return world.gridLine + 1 + y; };
    // A world put together by a program rather than read from text keeps
    // the text's rule too, so that it can always be written out.
    for (const LegendEntry& e : world.legend) {
        // Compared as unsigned, so bytes from 128 up fail the upper bound where char is signed.
        // The space, 0x20, is refused too.
        const auto c = static_cast<unsigned char>(e.symbol);
        if (c < 0x21 || c > 0x7E)
            return WorldError{e.line, "legend: byte " + std::to_string(c) + " is not a grid character"};
    }
    for (int y = 0; y < kMapSize; ++y)
        for (int x = 0; x < kMapSize; ++x) {
            const char c = world.symbolAt(x, y);
            const LegendEntry* e = world.meaningOf(c);
            if (!e) return WorldError{rowLine(y), rowPlace(x, y) + ": '" + std::string(1, c) + "' has no legend"};
            const bool border = x == 0 || y == 0 || x == kMapSize - 1 || y == kMapSize - 1;
            if (border && !e->cell.solid())
                return WorldError{rowLine(y), rowPlace(x, y) + " is on the border, which must be solid, but '" +
                                                  std::string(1, c) + "' is not"};
        }
    const WorldMap map = world.cells();
    const WorldStart& s = world.start;
    // Must precede the map access below, which does no range check of its own.
    if (!WorldMap::inside(s.x, s.y)) return WorldError{s.line, "start: the cell is outside the grid"};
    if (!plainOpen(map.at(s.x, s.y))) {
        const std::string what = map.at(s.x, s.y).solid() ? "is solid" : "holds a door";
        const std::string start = s.line > 0 ? "start: cell " : "the default start cell ";
        return WorldError{s.line > 0 ? s.line : rowLine(s.y),
                          start + cellName(s.x, s.y) + " " + what + "; the player starts in an open cell without a door"};
    }
    // Index 101 is the 102nd object, the first one too many.
    if (world.objects.size() > static_cast<size_t>(kObjectCount))
        return WorldError{world.objects[kObjectCount].line, "more than " + std::to_string(kObjectCount) + " objects"};
    for (const ListedObject& o : world.objects) {
        const int x = o.place.x / kObjectUnitsPerCell;
        const int y = o.place.y / kObjectUnitsPerCell;
        // The signs are tested on the raw place because division truncates towards zero: -5 / 64
        // is 0 and would pass as cell 0.
        if (o.place.x < 0 || o.place.y < 0 || !WorldMap::inside(x, y))
            return WorldError{o.line, "object: the place is outside the grid"};
        // Only solid cells are refused, so an object may stand in a door's cell.
        if (map.at(x, y).solid())
            return WorldError{o.line, "object: cell " + cellName(x, y) + " is solid; objects stand in open cells"};
    }
    return std::nullopt;
}

}  // namespace cellview
