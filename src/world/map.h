// The 64 x 64 grid of five-byte cells, its generation and the blocking test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "world/random.h"

namespace cellview {

inline constexpr int kMapSize = 64;

enum DoorState : uint8_t { Idle = 0, Opening = 1, Closing = 2 };

// What byte 1 of an open cell holds. The way through a door runs along x or
// along y; its shut leaves close the cell across that way. A swing door opens
// to 63 and stays open; a rattle door rises to 7, falls shut by itself and
// never lets the player through. Any other value is no door.
enum DoorKind : uint8_t { NoDoor = 0, SwingDoorX = 1, SwingDoorY = 2, RattleDoorX = 3, RattleDoorY = 4 };
constexpr bool isDoor(uint8_t kind) { return kind >= SwingDoorX && kind <= RattleDoorY; }
constexpr bool opensAlongX(uint8_t kind) { return kind == SwingDoorX || kind == RattleDoorX; }
constexpr bool isSwingDoor(uint8_t kind) { return kind == SwingDoorX || kind == SwingDoorY; }
constexpr bool isRattleDoor(uint8_t kind) { return kind == RattleDoorX || kind == RattleDoorY; }
// The highest opening of a swing door and of a rattle door.
inline constexpr uint8_t kDoorFullyOpen = 63;
inline constexpr uint8_t kRattleDoorTop = 7;

// Five raw bytes whose meaning depends on byte 0: non-zero marks a solid block
// and names its -x face texture; zero is an open cell that may hold a door.
struct MapCell {
    std::array<uint8_t, 5> bytes{};

    bool solid() const { return bytes[0] != 0; }
    // Face textures of a solid cell, in the order -x, -y, +x, +y.
    uint8_t faceTexture(int side) const { return bytes[static_cast<size_t>(side)]; }
    // Door fields of an open cell.
    uint8_t doorKind() const { return bytes[1]; }
    uint8_t doorOpening() const { return bytes[3]; }
    uint8_t doorState() const { return bytes[4]; }
    void setDoorOpening(uint8_t v) { bytes[3] = v; }
    void setDoorState(uint8_t v) { bytes[4] = v; }
};
static_assert(sizeof(MapCell) == 5, "cells are packed five-byte records");

// Row-major by y; the cell at (x, y) is cells[y * 64 + x].
struct WorldMap {
    std::array<MapCell, kMapSize * kMapSize> cells{};

    MapCell& at(int x, int y) { return cells[static_cast<size_t>(y * kMapSize + x)]; }
    const MapCell& at(int x, int y) const { return cells[static_cast<size_t>(y * kMapSize + x)]; }
    static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kMapSize && y < kMapSize; }
};
static_assert(sizeof(WorldMap) == 20480);

// Entry i = i * 64: the cell index of the first cell of row i.
using MapRowOffsets = std::array<uint16_t, kMapSize>;
void fillMapRowOffsets(MapRowOffsets& offsets);

// Fills the grid from the generator, which must hold the world seed with no
// draw made since: one draw per cell, column by column, then the fixed cells
// that close the start room with its door at (4, 4).
void generateMap(WorldMap& map, RandomGenerator& rng);

// Whether the cell keeps the player out: solid cells and shut doors do; a door
// of kind 1 or 2 lets the player through only when fully open.
bool cellBlocks(MapCell cell);

}  // namespace cellview
