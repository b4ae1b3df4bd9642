// Map generation and the blocking test.
#include "world/map.h"

namespace cellview {

void fillMapRowOffsets(MapRowOffsets& offsets) {
    for (int i = 0; i < kMapSize; ++i) offsets[static_cast<size_t>(i)] = static_cast<uint16_t>(i * kMapSize);
}

namespace {

void makeSolid(MapCell& cell) {
    for (int b = 0; b < 4; ++b) cell.bytes[static_cast<size_t>(b)] = 2;
}

}  // namespace

void generateMap(WorldMap& map, RandomGenerator& rng) {
    for (int x = 0; x < kMapSize; ++x) {
        for (int y = 0; y < kMapSize; ++y) {
            MapCell& cell = map.at(x, y);
            cell.bytes[0] = static_cast<uint8_t>(rng.random(4) / 3);
            cell.bytes[1] = cell.bytes[2] = cell.bytes[3] = cell.bytes[4] = 2;
            if (x == 0 || y == 0 || x == kMapSize - 1 || y == kMapSize - 1) cell.bytes[0] = 1;
            if (cell.bytes[0] == 1) {
                makeSolid(cell);
            } else {
                cell.bytes[1] = 0;
            }
        }
    }
    // The fixed walls write bytes 0 and 1 only: whatever the random pass left in
    // bytes 2 and 3 was already 2, so each becomes a block of page 2 all round.
    static constexpr int kFixedWalls[][2] = {{1, 4}, {2, 4}, {3, 4}, {5, 4}, {6, 4}, {6, 1}, {6, 2}, {6, 3}};
    for (const auto& w : kFixedWalls) {
        MapCell& cell = map.at(w[0], w[1]);
        cell.bytes[0] = 2;
        cell.bytes[1] = 2;
    }
    // Byte 1 only: an open cell becomes a swing door along y left at opening 2
    // and closing (bytes 3 and 4 were 2 already); a solid cell stays solid.
    map.at(4, 4).bytes[1] = SwingDoorY;
}

bool cellBlocks(MapCell cell) {
    if (cell.bytes[0] != 0) return true;
    const uint8_t kind = cell.doorKind();
    if (kind == NoDoor) return false;
    if (isSwingDoor(kind)) return cell.doorOpening() != kDoorFullyOpen;
    return true;
}

}  // namespace cellview
